#pragma once

#include <windows.h>

namespace windows {

// A window whose messages go to a C++ object. T derives from BaseWindow<T>, creates its window
// with Create and answers LRESULT HandleMessage(UINT, WPARAM, LPARAM), passing what it does not
// handle to DefWindowProcW. The object is stored with the window at WM_NCCREATE and taken off
// it at WM_NCDESTROY, so no later message reaches an object that may be gone; the few messages
// before WM_NCCREATE get the default handling.
template <typename T>
class BaseWindow {
public:
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    // None before Create and after the window is destroyed.
    HWND Handle() const { return m_window; }

protected:
    BaseWindow() = default;
    ~BaseWindow() = default;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<T*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->m_window = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message != WM_NCDESTROY)
            return self->HandleMessage(message, wParam, lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        const LRESULT result = self->HandleMessage(message, wParam, lParam);
        self->m_window = nullptr;
        return result;
    }

    // A window of a class registered with WindowProc, tied to this object.
    HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, HWND parent, HMENU menu,
                HINSTANCE instance)
    {
        return CreateWindowExW(exStyle, className, text, style, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, parent, menu,
                               instance, static_cast<T*>(this));
    }

    // A class whose windows send their messages to their objects.
    static void RegisterWindowClass(WNDCLASSEXW windowClass)
    {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        RegisterClassExW(&windowClass);
    }

private:
    HWND m_window = nullptr;
};

} // namespace windows
