#pragma once

#include "Form.h"
#include "FormLayout.h"
#include "PaintBox.h"
#include "SpinButtons.h"
#include "WindowTimer.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace windows {

// The main window: the drawing area above a panel with the size, corner count and speed
// fields, the corner path check box, the start/stop button and the reset button, built from
// the form's table with the system's own controls. Each event runs the form's handler; the
// window shows what the handler returns and keeps no rule of its own.
class TForm1 {
    // Declared first: the drawing area shows its frame.
    form::Form m_form;

public:
    // What the window needs of the process before it is built, once: COM for the drawing area's
    // accessible description, the common controls and the window classes.
    static void PrepareProcess(HINSTANCE instance);

    // Builds the window hidden, at the size and place it opens with, then runs FormCreate.
    explicit TForm1(HINSTANCE instance);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    HWND Handle() const { return m_window; }

    // Shows the window as the launcher asked, with the focus in the first field and its text
    // selected.
    void Show(int showCommand);

    // Tab, the arrow keys and Enter move the focus and press buttons as in the Qt window;
    // true when the key was taken. The message loop asks before the dialog manager.
    bool TakeNavigationKey(const MSG& message);

    HWND Panel1 = nullptr;
    PaintBox PaintBox1;
    HWND UpDown1 = nullptr;
    HWND Edit1 = nullptr;
    HWND Label1 = nullptr;
    HWND UpDown2 = nullptr;
    HWND Edit2 = nullptr;
    HWND Label2 = nullptr;
    HWND UpDown3 = nullptr;
    HWND Edit3 = nullptr;
    HWND Label3 = nullptr;
    HWND CheckBox1 = nullptr;
    HWND Button1 = nullptr;
    std::optional<WindowTimer> Timer1;
    HWND Button2 = nullptr;

    double CurrentSpeed() const { return m_form.Speed(); }

    void PaintBox1Paint();
    void Button1Click();
    void Timer1Timer();
    void FormCreate();
    void Edit3Change();
    void Button2Click();

private:
    struct BuiltControl {
        const form::Control* Row;
        HWND Window;
    };
    // Spin buttons: the up-down control, the field it steps and the shared rule.
    struct Spin {
        HWND UpDown;
        HWND Field;
        form::SpinButtons Rule;
    };
    using Handler = void (TForm1::*)();
    struct Wiring {
        std::string_view Control;
        WORD Notification;
        Handler Run;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void BuildControls(HINSTANCE instance);
    HWND BuildControl(const form::Control& row, int id, HINSTANCE instance);
    HWND Built(std::string_view name) const;
    const form::Control* RowOf(HWND control) const;
    HFONT FontOf(const form::Control& row);
    void SetTabOrder();
    void ApplyDpi(UINT dpi);
    void PlaceWindow();
    void Layout();
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(m_dpi), USER_DEFAULT_SCREEN_DPI); }

    void OnCommand(WORD id, WORD notification);
    LRESULT OnNotify(const NMHDR& header);
    void MoveFocus(bool previous);
    void Run(Handler handler);

    form::ControlReadings Readings();
    void Show(const form::Repaint& repaint);

    HWND m_window = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    // The fonts made at the current density, one per family and height.
    std::vector<std::pair<form::PixelFont, HFONT>> m_fonts;
    HBRUSH m_panelBrush = nullptr;
    std::vector<BuiltControl> m_controls;
    std::vector<Spin> m_spins;
    // The control that had the focus when the window was last active.
    HWND m_focus = nullptr;
    bool m_created = false;
    // The three fields' texts as the handlers read them. Invariant: each equals its field's
    // text; it is taken anew at each EN_CHANGE, which a field sends for every change of its
    // text. Asking the fields at every tick would cost more than the redraw under Wine.
    std::array<std::wstring, 3> m_fieldTexts;

    static const Wiring Wirings[];
};

} // namespace windows
