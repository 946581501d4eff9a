#pragma once

#include "form/Form.h"
#include "form/SpinButtons.h"
#include "form/TimerSwitch.h"
#include "windows/BaseWindow.h"
#include "windows/FormControls.h"
#include "windows/PaintBox.h"
#include "windows/Panel.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace windows {

// The main window: the drawing area above a panel with the size, corner count and speed
// fields, the corner path check box, the start/stop button and the reset button, built from
// the form's table with the system's own controls. It passes each control's notifications and
// the keys on to the form as its events, and applies what changed; it keeps no rule of its own.
class TForm1 : public BaseWindow<TForm1>, private Panel::Events {
    // Declared first: the drawing area shows its frame.
    form::Form m_form;

public:
    // Makes the animation's tick source, which sends the window WM_TIMER with the id given.
    using TimerMaker = std::function<std::unique_ptr<form::TimerSwitch>(HWND window, UINT_PTR id)>;

    // What the window needs of the process before it is built, once: COM for the drawing area's
    // accessible description, the common controls and the window classes.
    static void PrepareProcess(HINSTANCE instance);

    // Builds the window hidden, at the size and place it opens with, then runs FormCreate. The
    // ticks come from the window's own timer unless makeTimer makes another source.
    explicit TForm1(HINSTANCE instance, const TimerMaker& makeTimer = {});
    ~TForm1();

    // Shows the window as the launcher asked, with the focus on the first control in tab order
    // and its text selected.
    void Show(int showCommand);

    // The keys of the form's keyboard table that the dialog manager would not do as it says;
    // true when the key was taken. The message loop asks before the dialog manager.
    bool TakeNavigationKey(const MSG& message);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    Panel Panel1;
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
    std::unique_ptr<form::TimerSwitch> Timer1;
    HWND Button2 = nullptr;

    void PaintBox1Paint();
    void Button1Click();
    void Timer1Timer();
    void FormCreate();
    void Edit3Change();
    void Button2Click();

private:
    // Spin buttons: the up-down control, the field it steps and the shared rule.
    struct Spin {
        HWND UpDown;
        HWND Field;
        form::SpinButtons Rule;
    };

    void OnCommand(WORD id, WORD notification) override;
    LRESULT OnNotify(const NMHDR& header) override;
    void Step(Spin& spin, int direction);
    void Dispatch(std::string_view part, form::Event event);
    void Apply(const form::Changes& changes);

    form::ControlReadings Readings();

    FormControls m_controls;
    std::vector<Spin> m_spins;
    // The control that had the focus when the window was last active.
    HWND m_focus = nullptr;
    bool m_created = false;
    // The three fields' texts as the handlers read them. Invariant: each equals its field's
    // text; it is taken anew at each EN_CHANGE, which a field sends for every change of its
    // text. Asking the fields at every tick would cost more than the redraw under Wine.
    std::array<std::wstring, 3> m_fieldTexts;
};

} // namespace windows
