#pragma once

#include "form/FormLayout.h"
#include "windows/GdiObject.h"

#include <windows.h>

#include <string_view>
#include <utility>
#include <vector>

namespace windows {

class PaintBox;
class Panel;

// The form window's frame: a title bar with the window menu and the close button, no sizing
// border.
inline constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
inline constexpr DWORD FormExStyle = 0;

// The outer size of the form window opened at this density: the table's client area scaled,
// in its frame at that density.
SIZE FormWindowSize(UINT dpi);

// Sizes the form window as FormWindowSize says and centres it on its monitor.
void PlaceFormWindow(HWND form, UINT dpi);

// The form's table built with Windows' own controls: one control a row, its font at the
// window's density, its place, and the order of the windows that the dialog manager moves the
// focus in.
class FormControls {
public:
    // Control ids count up from here in the table's order. The dialog manager sends 1 and 2
    // (IDOK, IDCANCEL) for Enter and Escape, which must press nothing.
    static constexpr int FirstControlId = 100;

    // Every row's control; the panel and the drawing area are the objects given. The form's
    // window stands for the table's parent that is no row of it.
    void Build(HWND form, Panel& panel, PaintBox& paintBox, HINSTANCE instance);

    HWND Named(std::string_view name) const;
    const form::Control* RowOf(HWND control) const;
    const form::Control* RowWithId(WORD id) const;

    // Fonts made at this density for every control; the window is placed by Layout after.
    void ApplyDpi(UINT dpi);
    UINT Dpi() const { return m_dpi; }

    // Places the controls in the form's client area at the current density; nothing before
    // they are built.
    void Layout(HWND form);

private:
    struct Built {
        const form::Control* Row;
        HWND Window;
    };

    HWND BuildControl(const form::Control& row, HWND form, int id, Panel& panel, PaintBox& paintBox,
                      HINSTANCE instance);
    void SetTabOrder();
    HFONT FontOf(const form::Control& row);
    int Scaled(int pixels) const;

    std::vector<Built> m_controls;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    // The fonts made at the current density, one per family and height.
    std::vector<std::pair<form::PixelFont, FontObject>> m_fonts;
};

} // namespace windows
