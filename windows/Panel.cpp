/*
 * Draws the panel's background and relays its children's messages. One brush, made in the
 * constructor, both fills the client area and is lent to the child controls that ask for their
 * colours. Command and notify messages go to the Events object, which must outlive the window.
 * RegisterWindowClass has to run before Create.
 */
#include "windows/Panel.h"

#include "form/FormLayout.h"

namespace windows {

namespace {

constexpr wchar_t ClassName[] = L"KantrollbahnPanel";

} // namespace

void Panel::RegisterWindowClass(HINSTANCE instance)
{
    // The class has no background brush because HandleMessage fills the area on WM_ERASEBKGND.
    WNDCLASSEXW panelClass{};
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = ClassName;
    BaseWindow::RegisterWindowClass(panelClass);
}

Panel::Panel(Events& events)
    : m_events(events)
    , m_brush(CreateSolidBrush(form::PanelColor)) // 0xBBGGRR is a COLORREF already
{
}

HWND Panel::Create(HWND parent, int id, const wchar_t* name, HINSTANCE instance)
{
    // A control parent: the dialog manager's focus moves pass into it.
    return BaseWindow::Create(WS_EX_CONTROLPARENT, ClassName, name,
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT area{};
        GetClientRect(Handle(), &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, m_brush.get());
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Labels, the check box and the buttons' corners stand on the panel's grey.
        SetBkColor(reinterpret_cast<HDC>(wParam), form::PanelColor);
        // The panel keeps ownership; Windows does not delete a brush returned here.
        return reinterpret_cast<LRESULT>(m_brush.get());
    case WM_COMMAND:
        m_events.OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        // The result goes back to the control: a nonzero answer to UDN_DELTAPOS refuses the step.
        return m_events.OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default:
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}

} // namespace windows
