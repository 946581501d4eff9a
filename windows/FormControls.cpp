#include "windows/FormControls.h"

#include "form/Focus.h"
#include "windows/PaintBox.h"
#include "windows/Panel.h"
#include "windows/WideText.h"

#include <commctrl.h>

#include <algorithm>

namespace windows {

namespace {

int ScaledTo(UINT dpi, int pixels)
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

} // namespace

SIZE FormWindowSize(UINT dpi)
{
    RECT frame{0, 0, ScaledTo(dpi, form::Window.ClientWidth), ScaledTo(dpi, form::Window.ClientHeight)};
    AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void PlaceFormWindow(HWND form, UINT dpi)
{
    const SIZE size = FormWindowSize(dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    SetWindowPos(form, nullptr, screen.left + (screen.right - screen.left - size.cx) / 2,
                 screen.top + (screen.bottom - screen.top - size.cy) / 2, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormControls::Build(HWND form, Panel& panel, PaintBox& paintBox, HINSTANCE instance)
{
    const auto rows = form::Controls();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const form::Control& row = rows[index];
        const int id = FirstControlId + static_cast<int>(index);
        m_controls.push_back({&row, BuildControl(row, form, id, panel, paintBox, instance)});
    }
    for (const Built& control : m_controls)
        if (control.Row->Kind == form::ControlKind::UpDown)
            SendMessageW(control.Window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Named(control.Row->Buddy)), 0);
    SetTabOrder();
}

HWND FormControls::BuildControl(const form::Control& row, HWND form, int id, Panel& panel, PaintBox& paintBox,
                                HINSTANCE instance)
{
    const HWND built = Named(row.Parent);
    const HWND parent = built ? built : form;
    const std::wstring text = Wide(row.Text.empty() ? row.AccessibleName : row.Text);
    const DWORD tabStop = row.TabOrder >= 0 ? WS_TABSTOP : 0;
    const auto make = [&](DWORD exStyle, const wchar_t* className, DWORD style) {
        return CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                               0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    switch (row.Kind) {
    case form::ControlKind::Panel:
        return panel.Create(parent, id, text.c_str(), instance);
    case form::ControlKind::PaintBox:
        return paintBox.Create(parent, id, text.c_str(), instance);
    case form::ControlKind::Label:
        return make(0, WC_STATICW, SS_LEFT | SS_NOPREFIX);
    case form::ControlKind::Edit: {
        const HWND field = make(WS_EX_CLIENTEDGE, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | tabStop);
        // Any text of any length; reading clamps it.
        SendMessageW(field, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
        return field;
    }
    case form::ControlKind::UpDown: {
        // No UDS_SETBUDDYINT: the shared spin rule writes the field, once per step. No
        // UDS_ARROWKEYS: the arrow keys in a field are the keyboard table's.
        const HWND upDown = make(0, UPDOWN_CLASSW, UDS_NOTHOUSANDS);
        // The control never moves its own position (each step is refused and done by the shared
        // rule), so a range around it that no step reaches keeps it from ever refusing a step.
        SendMessageW(upDown, UDM_SETRANGE32, static_cast<WPARAM>(UD_MINVAL), UD_MAXVAL);
        SendMessageW(upDown, UDM_SETPOS32, 0, 0);
        return upDown;
    }
    case form::ControlKind::CheckBox:
        return make(0, WC_BUTTONW, BS_AUTOCHECKBOX | tabStop);
    case form::ControlKind::Button:
        return make(0, WC_BUTTONW, BS_PUSHBUTTON | tabStop);
    }
    return nullptr;
}

void FormControls::SetTabOrder()
{
    // The dialog manager moves the focus in the order of the windows; a label right before its
    // field names it for screen readers.
    for (const form::Control* row : form::FocusOrder())
        SetWindowPos(Named(row->Name), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND FormControls::Named(std::string_view name) const
{
    const auto found =
        std::find_if(m_controls.begin(), m_controls.end(), [name](const Built& control) { return control.Row->Name == name; });
    return found == m_controls.end() ? nullptr : found->Window;
}

const form::Control* FormControls::RowOf(HWND window) const
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [window](const Built& control) { return control.Window == window; });
    return found == m_controls.end() ? nullptr : found->Row;
}

const form::Control* FormControls::RowWithId(WORD id) const
{
    // Ids below the first control's are the dialog manager's own commands.
    if (id < FirstControlId || id - FirstControlId >= static_cast<int>(m_controls.size()))
        return nullptr;
    return m_controls[id - FirstControlId].Row;
}

int FormControls::Scaled(int pixels) const
{
    return ScaledTo(m_dpi, pixels);
}

HFONT FormControls::FontOf(const form::Control& row)
{
    // A control without a font of its own takes its parent's, and the form's at the top.
    form::PixelFont font = form::Window.Font;
    for (const form::Control* control = &row; control; control = RowOf(Named(control->Parent))) {
        if (!control->Font.Family.empty()) {
            font = control->Font;
            break;
        }
    }
    const auto made = std::find_if(m_fonts.begin(), m_fonts.end(), [&font](const auto& entry) {
        return entry.first.Family == font.Family && entry.first.PixelHeight == font.PixelHeight;
    });
    if (made != m_fonts.end())
        return made->second.get();
    // A negative height asks for the character height, without the internal leading.
    FontObject handle(CreateFontW(-Scaled(font.PixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                  Wide(font.Family).c_str()));
    return m_fonts.emplace_back(font, std::move(handle)).second.get();
}

void FormControls::ApplyDpi(UINT dpi)
{
    m_dpi = dpi;
    // The controls let go of the old fonts before they are deleted.
    const auto oldFonts = std::move(m_fonts);
    m_fonts.clear();
    for (const Built& control : m_controls)
        SendMessageW(control.Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*control.Row)), FALSE);
}

void FormControls::Layout(HWND form)
{
    const HWND panel = Named("Panel1");
    const HWND paintBox = Named("PaintBox1");
    // The window is sized once while it is created, before its controls are.
    if (!panel)
        return;
    RECT client{};
    GetClientRect(form, &client);
    // The panel takes the full width along the bottom edge, the drawing area the rest.
    const int panelHeight = Scaled(form::ControlNamed("Panel1").Bounds.Height);
    const int paintBoxHeight = std::max(0L, client.bottom - panelHeight);
    MoveWindow(panel, 0, paintBoxHeight, client.right, panelHeight, TRUE);
    MoveWindow(paintBox, 0, 0, client.right, paintBoxHeight, TRUE);

    const WindowDC dc(panel);
    for (const Built& control : m_controls) {
        if (control.Window == panel || control.Window == paintBox)
            continue;
        const form::Rect& bounds = control.Row->Bounds;
        SIZE size{Scaled(bounds.Width), Scaled(bounds.Height)};
        if (control.Row->Kind == form::ControlKind::Label) {
            // Sized to its text in its font.
            const SelectedObject font(dc.Get(), FontOf(*control.Row));
            const std::wstring text = WindowText(control.Window);
            GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
        }
        MoveWindow(control.Window, Scaled(bounds.Left), Scaled(bounds.Top), size.cx, size.cy, TRUE);
    }
}

} // namespace windows
