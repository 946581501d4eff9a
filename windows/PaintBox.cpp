#include "windows/PaintBox.h"

#include "windows/GdiObject.h"
#include "windows/WideText.h"

#include <initguid.h>
#include <oleacc.h>

// IID_PPV_ARGS takes the interface's identifier from its type; MinGW-w64's oleacc.h names it
// only as IID_IAccPropServices.
__CRT_UUID_DECL(IAccPropServices, 0x6e26e776, 0x04f0, 0x495d, 0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69)

namespace windows {

namespace {

constexpr wchar_t ClassName[] = L"KantrollbahnPaintBox";

} // namespace

void PaintBox::RegisterWindowClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    // A new size makes the whole area invalid, as the frame is then drawn anew over white.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // No background brush: every paint covers the area with the frame.
    windowClass.lpszClassName = ClassName;
    BaseWindow::RegisterWindowClass(windowClass);
}

PaintBox::PaintBox(const animation::KeptFrame& frame, std::function<void()> frameNeeded)
    : m_frame(frame)
    , m_frameNeeded(std::move(frameNeeded))
{
}

PaintBox::~PaintBox() = default;

HWND PaintBox::Create(HWND parent, int id, const wchar_t* name, HINSTANCE instance)
{
    CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                     IID_PPV_ARGS(m_accessibleProperties.ReleaseAndGetAddressOf()));
    return BaseWindow::Create(0, ClassName, name, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
}

SIZE PaintBox::DeviceSize() const
{
    RECT client{};
    GetClientRect(Handle(), &client);
    return {client.right, client.bottom};
}

void PaintBox::Show(const raster::PixelRect& changed)
{
    // Inside our own paint the frame is copied right after the redraw returns.
    if (m_painting)
        return;
    const raster::PixelRect area = raster::Intersection(changed, FrameArea());
    if (area.Empty())
        return;
    if (const WindowDC dc(Handle()); dc.Get())
        Copy(dc.Get(), area);
    if (m_shown)
        m_shown(area);
}

void PaintBox::Describe(std::string_view description)
{
    if (!m_description.Update(description))
        return;
    if (m_accessibleProperties)
        m_accessibleProperties->SetHwndPropStr(Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                               PROPID_ACC_DESCRIPTION, Wide(description).c_str());
    // A screen reader that shows the description reads it anew.
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

LRESULT PaintBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the paint that follows covers everything
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCDESTROY:
        if (m_accessibleProperties) {
            MSAAPROPID description = PROPID_ACC_DESCRIPTION;
            m_accessibleProperties->ClearHwndProps(Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                   &description, 1);
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

void PaintBox::Paint()
{
    const SIZE size = DeviceSize();
    if (m_frame.Width() != size.cx || m_frame.Height() != size.cy) {
        m_painting = true;
        m_frameNeeded();
        m_painting = false;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    const RECT& r = paint.rcPaint;
    const raster::PixelRect area = raster::Intersection({r.left, r.top, r.right, r.bottom}, FrameArea());
    if (!area.Empty()) {
        Copy(dc, area);
        if (m_shown)
            m_shown(area);
    }
    EndPaint(Handle(), &paint);
}

void PaintBox::Copy(HDC dc, const raster::PixelRect& area) const
{
    // A top-down DIB of the area's rows alone, so the source's first row is the area's first
    // row whichever way a system counts rows from the bottom of a bitmap.
    const int rows = static_cast<int>(area.Height());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = m_frame.Stride();
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32; // the frame's words are B, G, R, A in memory, as BI_RGB takes them
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* firstRow = m_frame.Pixels() + static_cast<std::size_t>(area.Y1) * m_frame.Stride();
    SetDIBitsToDevice(dc, area.X1, area.Y1, static_cast<DWORD>(area.Width()), static_cast<DWORD>(rows), area.X1,
                      0, 0, static_cast<UINT>(rows), firstRow, &info, DIB_RGB_COLORS);
}

} // namespace windows
