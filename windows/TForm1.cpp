#include "TForm1.h"

#include "FailureReport.h"
#include "WideText.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

namespace windows {

namespace {

constexpr wchar_t FormClassName[] = L"KantrollbahnForm";
constexpr wchar_t PanelClassName[] = L"KantrollbahnPanel";

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = 0;

// Control ids count up from here in the table's order. The dialog manager sends 1 and 2
// (IDOK, IDCANCEL) for Enter and Escape, which must press nothing.
constexpr int FirstControlId = 100;
constexpr UINT_PTR Timer1Id = 1;

bool IsPushButton(HWND control)
{
    return SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

bool IsButtonOrCheckBox(HWND control)
{
    return SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

bool IsKeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

const TForm1::Wiring TForm1::Wirings[] = {
    {"Edit1", EN_CHANGE, &TForm1::Edit3Change},
    {"Edit2", EN_CHANGE, &TForm1::Edit3Change},
    {"Edit3", EN_CHANGE, &TForm1::Edit3Change},
    {"CheckBox1", BN_CLICKED, &TForm1::PaintBox1Paint},
    {"Button1", BN_CLICKED, &TForm1::Button1Click},
    {"Button2", BN_CLICKED, &TForm1::Button2Click},
};

void TForm1::PrepareProcess(HINSTANCE instance)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&commonControls);

    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = WindowProc;
    formClass.hInstance = instance;
    formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    formClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.lpszClassName = FormClassName;
    RegisterClassExW(&formClass);

    WNDCLASSEXW panelClass{};
    panelClass.cbSize = sizeof panelClass;
    panelClass.lpfnWndProc = PanelProc;
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = PanelClassName;
    RegisterClassExW(&panelClass);

    PaintBox::RegisterWindowClass(instance);
}

TForm1::TForm1(HINSTANCE instance)
    : PaintBox1(m_form.Frame(), [this] { Run(&TForm1::PaintBox1Paint); })
{
    m_panelBrush = CreateSolidBrush(form::PanelColor); // 0xBBGGRR is a COLORREF already
    m_window = CreateWindowExW(FormExStyle, FormClassName, Wide(form::Window.Caption).c_str(), FormStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this);
    BuildControls(instance);
    Timer1.emplace(m_window, Timer1Id);
    SetTabOrder();
    ApplyDpi(GetDpiForWindow(m_window));
    PlaceWindow();
    FormCreate();
    m_created = true;
}

TForm1::~TForm1()
{
    if (IsWindow(m_window))
        DestroyWindow(m_window);
    for (const auto& font : m_fonts)
        DeleteObject(font.second);
    DeleteObject(m_panelBrush);
}

void TForm1::BuildControls(HINSTANCE instance)
{
    const auto rows = form::Controls();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const form::Control& row = rows[index];
        m_controls.push_back({&row, BuildControl(row, FirstControlId + static_cast<int>(index), instance)});
    }
    Panel1 = Built("Panel1");
    UpDown1 = Built("UpDown1");
    Edit1 = Built("Edit1");
    Label1 = Built("Label1");
    UpDown2 = Built("UpDown2");
    Edit2 = Built("Edit2");
    Label2 = Built("Label2");
    UpDown3 = Built("UpDown3");
    Edit3 = Built("Edit3");
    Label3 = Built("Label3");
    CheckBox1 = Built("CheckBox1");
    Button1 = Built("Button1");
    Button2 = Built("Button2");
    m_fieldTexts = {WindowText(Edit1), WindowText(Edit2), WindowText(Edit3)};

    for (const BuiltControl& control : m_controls) {
        if (control.Row->Kind != form::ControlKind::UpDown)
            continue;
        const HWND field = Built(control.Row->Buddy);
        SendMessageW(control.Window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field), 0);
        m_spins.push_back({control.Window, field, form::SpinButtons(*control.Row->Range)});
    }
}

HWND TForm1::BuildControl(const form::Control& row, int id, HINSTANCE instance)
{
    // A parent that is no control of the table is the form.
    const HWND built = Built(row.Parent);
    const HWND parent = built ? built : m_window;
    const std::wstring text = Wide(row.Text.empty() ? row.AccessibleName : row.Text);
    const DWORD tabStop = row.TabOrder >= 0 ? WS_TABSTOP : 0;
    const auto make = [&](DWORD exStyle, const wchar_t* className, DWORD style) {
        return CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                               0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    };
    switch (row.Kind) {
    case form::ControlKind::Panel:
        // A control parent: the dialog manager's focus moves pass into it.
        return make(WS_EX_CONTROLPARENT, PanelClassName, WS_CLIPCHILDREN);
    case form::ControlKind::PaintBox: {
        const HWND paintBox = PaintBox1.Create(parent, id, instance);
        SetWindowTextW(paintBox, text.c_str());
        return paintBox;
    }
    case form::ControlKind::Label:
        return make(0, WC_STATICW, SS_LEFT | SS_NOPREFIX);
    case form::ControlKind::Edit: {
        const HWND field = make(WS_EX_CLIENTEDGE, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | tabStop);
        // Any text of any length; reading clamps it.
        SendMessageW(field, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
        return field;
    }
    case form::ControlKind::UpDown: {
        // No UDS_SETBUDDYINT: the shared spin rule writes the field, once per step.
        const HWND upDown = make(0, UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_NOTHOUSANDS);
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

HWND TForm1::Built(std::string_view name) const
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [name](const BuiltControl& control) { return control.Row->Name == name; });
    return found == m_controls.end() ? nullptr : found->Window;
}

HFONT TForm1::FontOf(const form::Control& row)
{
    // A control without a font of its own takes its parent's, and the form's at the top.
    form::PixelFont font = form::Window.Font;
    for (const form::Control* control = &row; control; control = RowOf(Built(control->Parent))) {
        if (!control->Font.Family.empty()) {
            font = control->Font;
            break;
        }
    }
    const auto made = std::find_if(m_fonts.begin(), m_fonts.end(), [&font](const auto& entry) {
        return entry.first.Family == font.Family && entry.first.PixelHeight == font.PixelHeight;
    });
    if (made != m_fonts.end())
        return made->second;
    // A negative height asks for the character height, without the internal leading.
    const HFONT handle = CreateFontW(-Scaled(font.PixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     VARIABLE_PITCH | FF_SWISS, Wide(font.Family).c_str());
    m_fonts.emplace_back(font, handle);
    return handle;
}

const form::Control* TForm1::RowOf(HWND window) const
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [window](const BuiltControl& control) { return control.Window == window; });
    return found == m_controls.end() ? nullptr : found->Row;
}

void TForm1::SetTabOrder()
{
    // The dialog manager moves the focus in the order of the windows. Each tab stop comes in
    // its tab order, its label right before it (which names it for screen readers) and its
    // spin buttons right after it.
    std::vector<const BuiltControl*> stops;
    for (const BuiltControl& control : m_controls)
        if (control.Row->TabOrder >= 0 && control.Row->Kind != form::ControlKind::Panel)
            stops.push_back(&control);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const BuiltControl* a, const BuiltControl* b) { return a->Row->TabOrder < b->Row->TabOrder; });
    const auto toBottom = [](HWND window) {
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    for (const BuiltControl* stop : stops) {
        for (const BuiltControl& control : m_controls)
            if (control.Row->Kind == form::ControlKind::Label && control.Row->Buddy == stop->Row->Name)
                toBottom(control.Window);
        toBottom(stop->Window);
        for (const BuiltControl& control : m_controls)
            if (control.Row->Kind == form::ControlKind::UpDown && control.Row->Buddy == stop->Row->Name)
                toBottom(control.Window);
    }
}

void TForm1::ApplyDpi(UINT dpi)
{
    m_dpi = dpi;
    const auto oldFonts = std::move(m_fonts);
    m_fonts.clear();
    for (const BuiltControl& control : m_controls)
        SendMessageW(control.Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*control.Row)), FALSE);
    for (const auto& font : oldFonts)
        DeleteObject(font.second);
}

void TForm1::PlaceWindow()
{
    RECT frame{0, 0, Scaled(form::Window.ClientWidth), Scaled(form::Window.ClientHeight)};
    AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, m_dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    SetWindowPos(m_window, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

void TForm1::Layout()
{
    // The window is sized once while it is created, before its controls are.
    if (!Panel1)
        return;
    RECT client{};
    GetClientRect(m_window, &client);
    // The panel takes the full width along the bottom edge, the drawing area the rest.
    const int panelHeight = Scaled(form::ControlNamed("Panel1").Bounds.Height);
    const int paintBoxHeight = std::max(0L, client.bottom - panelHeight);
    MoveWindow(Panel1, 0, paintBoxHeight, client.right, panelHeight, TRUE);
    MoveWindow(PaintBox1.Handle(), 0, 0, client.right, paintBoxHeight, TRUE);

    const HDC dc = GetDC(Panel1);
    for (const BuiltControl& control : m_controls) {
        if (control.Window == Panel1 || control.Window == PaintBox1.Handle())
            continue;
        const form::Rect& bounds = control.Row->Bounds;
        SIZE size{Scaled(bounds.Width), Scaled(bounds.Height)};
        if (control.Row->Kind == form::ControlKind::Label) {
            // Sized to its text in its font.
            const HGDIOBJ oldFont = SelectObject(dc, FontOf(*control.Row));
            const std::wstring text = WindowText(control.Window);
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, oldFont);
        }
        MoveWindow(control.Window, Scaled(bounds.Left), Scaled(bounds.Top), size.cx, size.cy, TRUE);
    }
    ReleaseDC(Panel1, dc);
}

void TForm1::Show(int showCommand)
{
    m_focus = Edit1;
    SendMessageW(Edit1, EM_SETSEL, 0, -1);
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
}

bool TForm1::TakeNavigationKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    const HWND focus = GetFocus();
    if (!focus || !IsChild(m_window, focus))
        return false;
    switch (message.wParam) {
    case VK_TAB:
        if (IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU))
            return false;
        MoveFocus(IsKeyDown(VK_SHIFT));
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        // On a button or the check box, Left and Right go to the previous and next control
        // in tab order; in a field they move the caret.
        if (!IsButtonOrCheckBox(focus))
            return false;
        MoveFocus(message.wParam == VK_LEFT);
        return true;
    case VK_UP:
    case VK_DOWN:
        // Spin the field they are pressed in (its up-down control does that); elsewhere nothing.
        return IsButtonOrCheckBox(focus);
    case VK_RETURN:
        // Enter presses the focused push button only: neither button is the default one.
        if (!IsPushButton(focus))
            return false;
        OnCommand(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED);
        return true;
    default:
        return false;
    }
}

void TForm1::MoveFocus(bool previous)
{
    const HWND next = GetNextDlgTabItem(m_window, GetFocus(), previous);
    if (!next)
        return;
    // Entering a field with the keyboard selects its whole text.
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
    SetFocus(next);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(panel, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(panel, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND: {
        RECT area{};
        GetClientRect(panel, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, self->m_panelBrush);
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Labels, the check box and the buttons' corners stand on the panel's grey.
        SetBkColor(reinterpret_cast<HDC>(wParam), form::PanelColor);
        return reinterpret_cast<LRESULT>(self->m_panelBrush);
    case WM_COMMAND:
        self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return self->OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default:
        return DefWindowProcW(panel, message, wParam, lParam);
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == Timer1Id) {
            Run(&TForm1::Timer1Timer);
            return 0;
        }
        break;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_ACTIVATE:
        // The focus goes back to the control that had it when the window was left.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus && IsChild(m_window, focus))
                m_focus = focus;
        } else if (m_focus && !HIWORD(wParam)) {
            SetFocus(m_focus);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void TForm1::OnCommand(WORD id, WORD notification)
{
    // Ids below the first control's are the dialog manager's own commands.
    if (id < FirstControlId)
        return;
    const std::size_t index = id - FirstControlId;
    if (index >= m_controls.size())
        return;
    if (notification == EN_CHANGE) {
        const HWND fields[] = {Edit1, Edit2, Edit3};
        for (std::size_t field = 0; field < m_fieldTexts.size(); ++field)
            if (fields[field] == m_controls[index].Window)
                m_fieldTexts[field] = WindowText(fields[field]);
    }
    if (!m_created)
        return;
    const form::Control& row = *m_controls[index].Row;
    for (const Wiring& wiring : Wirings)
        if (wiring.Control == row.Name && wiring.Notification == notification)
            Run(wiring.Run);
}

LRESULT TForm1::OnNotify(const NMHDR& header)
{
    if (header.code != static_cast<UINT>(UDN_DELTAPOS))
        return 0;
    const auto spin = std::find_if(m_spins.begin(), m_spins.end(),
                                   [&header](const Spin& s) { return s.UpDown == header.hwndFrom; });
    if (spin == m_spins.end())
        return 0;
    // A held button speeds up by taking bigger steps; the shared rule steps by one each time.
    const int delta = reinterpret_cast<const NMUPDOWN&>(header).iDelta;
    RunReportingFailure(m_window, [&] {
        if (const auto text = spin->Rule.Step(View(WindowText(spin->Field)), delta > 0 ? 1 : -1))
            SetWindowTextW(spin->Field, reinterpret_cast<const wchar_t*>(text->c_str()));
    });
    // Refused: the control changes nothing itself.
    return TRUE;
}

void TForm1::Run(Handler handler)
{
    RunReportingFailure(m_window, [this, handler] { (this->*handler)(); });
}

form::ControlReadings TForm1::Readings()
{
    const SIZE area = PaintBox1.DeviceSize();
    form::ControlReadings readings;
    readings.Edit1 = View(m_fieldTexts[0]);
    readings.Edit2 = View(m_fieldTexts[1]);
    readings.Edit3 = View(m_fieldTexts[2]);
    readings.CheckBox1 = SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    readings.PaintBoxWidth = area.cx;
    readings.PaintBoxHeight = area.cy;
    return readings;
}

void TForm1::Show(const form::Repaint& repaint)
{
    PaintBox1.Show(repaint.Changed);
    PaintBox1.Describe(repaint.Description);
}

void TForm1::PaintBox1Paint()
{
    Show(m_form.PaintBox1Paint(Readings()));
}

void TForm1::Button1Click()
{
    const std::string_view caption = m_form.Button1Click(*Timer1);
    SetWindowTextW(Button1, Wide(caption).c_str());
}

void TForm1::Timer1Timer()
{
    Show(m_form.Timer1Timer(Readings()));
}

void TForm1::FormCreate()
{
    m_form.FormCreate(Readings());
}

void TForm1::Edit3Change()
{
    Show(m_form.Edit3Change(Readings()));
}

void TForm1::Button2Click()
{
    Show(m_form.Button2Click(Readings()));
}

} // namespace windows
