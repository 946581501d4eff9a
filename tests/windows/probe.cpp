// Looks at the running program from another process, as a test sees it: finds its window by
// the caption, lists the window and its controls as JSON, and sets or reads a control's text
// through window messages.
//
//     kantrollbahn-probe window CAPTION          the visible window and its controls, in the
//                                               order of the windows (the order Tab moves in)
//     kantrollbahn-probe set-text HWND TEXT      WM_SETTEXT
//     kantrollbahn-probe set-text HWND --spaces N    N spaces
//     kantrollbahn-probe close HWND              WM_CLOSE
//     kantrollbahn-probe resources PROGRAM.exe   the sizes of its first icon, its version
//                                               strings and its manifest
//     kantrollbahn-probe watch HWND              from now on, keeps the accessibility events
//                                               of the window's process (serve only)
//     kantrollbahn-probe events                  the events kept since the last call, as JSON
//     kantrollbahn-probe serve                   the commands above, one a line on standard
//                                               input, words separated by tabs (UTF-8); after
//                                               each command's output a line "= EXIT-CODE"
//
// Exits with 1 and a line on standard error when the window or control is not there, with 3
// when the program did not answer a message in time. Serving, a test starts Wine once for
// all its calls instead of once a call.

#include "windows/WideText.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Each message waits at most this long for the program to answer.
constexpr UINT AnswerMs = 5000;
// A text set may be a million characters long, which the program takes seconds to redraw
// from while the machine is busy.
constexpr UINT SetTextMs = 30000;

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string Number(long long value)
{
    return std::to_string(value);
}

std::string Rect(const RECT& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
    return text;
}

// Whether every message sent so far was answered in time: a program that is still starting
// or busy answers late, and the listing is then no picture of it.
bool AllAnswered = true;

// A control's text as the control itself answers WM_GETTEXT; the caption the system keeps
// for a window of another process can lag behind an edit field's.
std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, AnswerMs, &length)) {
        AllAnswered = false;
        return {};
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, AnswerMs, &copied))
        AllAnswered = false;
    text.resize(copied);
    return text;
}

std::string ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return windows::Utf8(name);
}

RECT ScreenClient(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

LRESULT Answer(HWND window, UINT message, WPARAM wParam = 0)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, AnswerMs, &answer))
        AllAnswered = false;
    return static_cast<LRESULT>(answer);
}

// What a kind of control says of itself besides the common fields.
std::string Particulars(HWND window, const std::string& className)
{
    if (className == "Edit") {
        // Offsets past 65535 do not fit the packed answer; the tests select shorter texts.
        const LRESULT selection = Answer(window, EM_GETSEL);
        return ", \"limit\": " + Number(Answer(window, EM_GETLIMITTEXT)) + ", \"selection\": ["
               + Number(LOWORD(selection)) + ", " + Number(HIWORD(selection)) + "]";
    }
    if (className == "msctls_updown32")
        return ", \"buddy\": " + Number(Answer(window, UDM_GETBUDDY));
    if (className == "Button")
        return ", \"checked\": " + std::string(Answer(window, BM_GETCHECK) == BST_CHECKED ? "true" : "false");
    return {};
}

std::string Describe(HWND window)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const std::wstring text = TextOf(window);
    const std::string className = ClassOf(window);
    // Texts of any length are counted; a short start of them is shown.
    return "{\"handle\": " + Number(reinterpret_cast<INT_PTR>(window)) + ", \"class\": " + Quoted(className)
           + ", \"id\": " + Number(GetDlgCtrlID(window)) + ", \"style\": " + Number(GetWindowLongW(window, GWL_STYLE))
           + ", \"ex_style\": " + Number(GetWindowLongW(window, GWL_EXSTYLE)) + ", \"text\": "
           + Quoted(windows::Utf8(text.substr(0, 64))) + ", \"text_length\": " + Number(static_cast<long long>(text.size()))
           + ", \"bounds\": " + Rect(bounds) + ", \"client\": " + Rect(ScreenClient(window))
           + Particulars(window, className) + "}";
}

BOOL CALLBACK AddControl(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

int ListWindow(const wchar_t* caption)
{
    const HWND window = FindWindowW(nullptr, caption);
    if (!window || !IsWindowVisible(window)) {
        std::fprintf(stderr, "no visible window captioned as asked\n");
        return 1;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    std::vector<HWND> controls;
    EnumChildWindows(window, AddControl, reinterpret_cast<LPARAM>(&controls));

    std::string json = "{\"window\": " + Describe(window) + ",\n \"monitor\": " + Rect(monitor.rcMonitor)
                       + ",\n \"dpi\": " + Number(GetDpiForWindow(window)) + ",\n \"focus\": "
                       + Number(reinterpret_cast<INT_PTR>(thread.hwndFocus)) + ",\n \"controls\": [";
    for (std::size_t i = 0; i < controls.size(); ++i)
        json += (i ? ",\n  " : "\n  ") + Describe(controls[i]);
    json += "]}\n";
    if (!AllAnswered) {
        std::fprintf(stderr, "the program did not answer within %u ms\n", AnswerMs);
        return 3;
    }
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

// The layout of an icon group resource (a .ico file's directory as a resource holds it).
#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE Width;
    BYTE Height;
    BYTE ColorCount;
    BYTE Reserved;
    WORD Planes;
    WORD BitCount;
    DWORD BytesInRes;
    WORD Id;
};
struct IconGroup {
    WORD Reserved;
    WORD Type;
    WORD Count;
    IconGroupEntry Entries[1];
};
#pragma pack(pop)

std::string ResourceText(HMODULE module, const wchar_t* name, const wchar_t* type)
{
    const HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

std::string VersionString(const std::string& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    std::string copy = block; // VerQueryValue may write into the block it is given
    if (!VerQueryValueW(copy.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return windows::Utf8(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

int ListResources(const wchar_t* program)
{
    const HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::fprintf(stderr, "cannot load the program's resources\n");
        return 1;
    }
    std::string json = "{\"icon_sizes\": [";
    const std::string group = ResourceText(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    if (group.size() >= sizeof(WORD) * 3) {
        const auto* icons = reinterpret_cast<const IconGroup*>(group.data());
        for (WORD i = 0; i < icons->Count; ++i) {
            // 0 stands for 256.
            const int width = icons->Entries[i].Width ? icons->Entries[i].Width : 256;
            json += (i ? ", " : "") + Number(width);
        }
    }
    const std::string version = ResourceText(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    json += "],\n \"product_name\": " + Quoted(VersionString(version, L"ProductName")) + ",\n \"file_version\": "
            + Quoted(VersionString(version, L"FileVersion")) + ",\n \"manifest\": "
            + Quoted(ResourceText(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) + "}\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    FreeLibrary(module);
    return 0;
}

HWND HandleArgument(const wchar_t* text)
{
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wcstoi64(text, nullptr, 10)));
    if (!IsWindow(window)) {
        std::fprintf(stderr, "no window with that handle\n");
        return nullptr;
    }
    return window;
}

int SetText(HWND window, const std::wstring& text)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                             SetTextMs, &result)
        || !result) {
        std::fprintf(stderr, "the control did not take the text\n");
        return 1;
    }
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: kantrollbahn-probe window CAPTION | set-text HWND (TEXT | --spaces N) | close HWND"
                         " | resources PROGRAM.exe | watch HWND | events | serve\n");
    return 2;
}

// An accessibility event of a watched process: its kind, window, object and child.
struct AccessibleEvent {
    DWORD Event;
    HWND Window;
    LONG Object;
    LONG Child;
};

std::vector<AccessibleEvent> Events;

void CALLBACK KeepEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    Events.push_back({event, window, object, child});
}

int Watch(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Name, description and value changes: a field's text set comes as one of them, so a test
    // can tell which of its steps an event belongs to.
    if (!SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, KeepEvent, process, 0,
                         WINEVENT_OUTOFCONTEXT)) {
        std::fprintf(stderr, "cannot watch the process's events\n");
        return 1;
    }
    return 0;
}

int ListEvents()
{
    // Events out of the watched process's context come as messages to this thread.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    std::string json = "[";
    for (std::size_t i = 0; i < Events.size(); ++i)
        json += (i ? ", [" : "[") + Number(Events[i].Event) + ", " + Number(reinterpret_cast<INT_PTR>(Events[i].Window))
                + ", " + Number(Events[i].Object) + ", " + Number(Events[i].Child) + "]";
    json += "]\n";
    Events.clear();
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

int Run(const std::vector<std::wstring>& words);

int Serve()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::wstring> words{L"kantrollbahn-probe"};
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            words.push_back(windows::Wide(line.substr(start, tab - start)));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        AllAnswered = true;
        const int code = Run(words);
        std::printf("= %d\n", code);
        std::fflush(stdout);
    }
    return 0;
}

int Run(const std::vector<std::wstring>& words)
{
    const std::size_t count = words.size();
    const std::wstring command = count > 1 ? words[1] : L"";
    if (command == L"window" && count == 3)
        return ListWindow(words[2].c_str());
    if (command == L"set-text" && (count == 4 || count == 5)) {
        const HWND window = HandleArgument(words[2].c_str());
        if (!window)
            return 1;
        if (count == 5 && words[3] == L"--spaces")
            return SetText(window, std::wstring(static_cast<std::size_t>(_wcstoi64(words[4].c_str(), nullptr, 10)), L' '));
        return count == 4 ? SetText(window, words[3]) : Usage();
    }
    if (command == L"resources" && count == 3)
        return ListResources(words[2].c_str());
    if (command == L"close" && count == 3) {
        const HWND window = HandleArgument(words[2].c_str());
        return window && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"watch" && count == 3) {
        const HWND window = HandleArgument(words[2].c_str());
        return window ? Watch(window) : 1;
    }
    if (command == L"events" && count == 2)
        return ListEvents();
    if (command == L"serve" && count == 2)
        return Serve();
    return Usage();
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    _setmode(_fileno(stdout), _O_BINARY);
    return Run(std::vector<std::wstring>(argv, argv + argc));
}
