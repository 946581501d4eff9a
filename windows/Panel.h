#pragma once

#include "windows/BaseWindow.h"
#include "windows/GdiObject.h"

#include <windows.h>

namespace windows {

// The strip along the window's bottom edge that holds the fields, the check box and the
// buttons. It paints its own grey, has its children stand on it, and passes on what they
// report to their parent.
class Panel : public BaseWindow<Panel> {
public:
    // What the panel's controls report.
    class Events {
    public:
        virtual void OnCommand(WORD id, WORD notification) = 0;
        virtual LRESULT OnNotify(const NMHDR& header) = 0;

    protected:
        ~Events() = default;
    };

    static void RegisterWindowClass(HINSTANCE instance);

    explicit Panel(Events& events);

    HWND Create(HWND parent, int id, const wchar_t* name, HINSTANCE instance);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    Events& m_events;
    BrushObject m_brush;
};

} // namespace windows
