#pragma once

#include "animation/KeptFrame.h"
#include "form/Focus.h"
#include "raster/PixelPoint.h"
#include "windows/BaseWindow.h"

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <string_view>

struct IAccPropServices;

namespace windows {

// The drawing area: a child window that shows the form's kept frame one to one, in device
// pixels. It asks for a frame of its own only when the kept one is not of its current size;
// between frames only the redraw writes into the kept frame.
class PaintBox : public BaseWindow<PaintBox> {
public:
    static void RegisterWindowClass(HINSTANCE instance);

    // frameNeeded redraws the kept frame at this area's size.
    PaintBox(const animation::KeptFrame& frame, std::function<void()> frameNeeded);
    ~PaintBox(); // where IAccPropServices is complete, for the pointer's release

    HWND Create(HWND parent, int id, const wchar_t* name, HINSTANCE instance);

    // The client area, which the frame must cover.
    SIZE DeviceSize() const;

    // Puts the frame's changed rectangle on screen before returning; the rest of the screen
    // already shows the same pixels.
    void Show(const raster::PixelRect& changed);

    // Tells assistive technologies what the frame shows (UTF-8) when that changed: sets it as
    // the area's accessible description and announces the change.
    void Describe(std::string_view description);

    // Learns of every rectangle put on screen, for measuring.
    void ObserveShown(std::function<void(const raster::PixelRect&)> observer) { m_shown = std::move(observer); }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint();
    void Copy(HDC dc, const raster::PixelRect& area) const;
    raster::PixelRect FrameArea() const { return {0, 0, m_frame.Width(), m_frame.Height()}; }

    const animation::KeptFrame& m_frame;
    std::function<void()> m_frameNeeded;
    std::function<void(const raster::PixelRect&)> m_shown;
    bool m_painting = false;
    form::ShownDescription m_description;
    // The system's store of accessible properties; none where the system has none.
    Microsoft::WRL::ComPtr<IAccPropServices> m_accessibleProperties;
};

} // namespace windows
