/*
 * Connects the window and its controls to the form's shared logic. Window messages and control
 * notifications become form events; Dispatch runs each with fresh readings and passes the
 * resulting changes to Apply, which alters the controls. Navigation keys reach Apply through
 * TakeNavigationKey instead. Applying a change can itself cause a notification and so a nested
 * Dispatch, for example when a spin step rewrites a field. PrepareProcess must run before the
 * first TForm1 is made, as it registers the window classes.
 */
#include "windows/TForm1.h"

#include "form/Focus.h"
#include "windows/FailureBox.h"
#include "windows/FormKeyboard.h"
#include "windows/WideText.h"
#include "windows/WindowTimer.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <optional>

namespace windows {

namespace {

constexpr wchar_t FormClassName[] = L"KantrollbahnForm";
constexpr UINT_PTR Timer1Id = 1;

// Each control kind's notification for the form's event.
std::optional<form::Event> EventOf(form::ControlKind kind, WORD notification)
{
    switch (kind) {
    case form::ControlKind::Edit:
        return notification == EN_CHANGE ? std::optional(form::Event::TextChanged) : std::nullopt;
    case form::ControlKind::CheckBox:
    case form::ControlKind::Button:
        return notification == BN_CLICKED ? std::optional(form::Event::Click) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

void TForm1::PrepareProcess(HINSTANCE instance)
{
    // PaintBox::Create calls CoCreateInstance, which needs COM initialised on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&commonControls);

    WNDCLASSEXW formClass{};
    formClass.hInstance = instance;
    formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    formClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.lpszClassName = FormClassName;
    RegisterWindowClass(formClass);

    Panel::RegisterWindowClass(instance);
    PaintBox::RegisterWindowClass(instance);
}

// The order matters: the controls must exist before their handles are looked up, the timer before
// the first Dispatch dereferences it, and the fonts before Layout measures the labels with them.
TForm1::TForm1(HINSTANCE instance, const TimerMaker& makeTimer)
    : Panel1(*this)
    , PaintBox1(m_form.Frame(), [this] { Dispatch("PaintBox1", form::Event::PaintRequest); })
{
    Create(FormExStyle, FormClassName, Wide(form::Window.Caption).c_str(), FormStyle, nullptr, nullptr, instance);
    m_controls.Build(Handle(), Panel1, PaintBox1, instance);
    UpDown1 = m_controls.Named("UpDown1");
    Edit1 = m_controls.Named("Edit1");
    Label1 = m_controls.Named("Label1");
    UpDown2 = m_controls.Named("UpDown2");
    Edit2 = m_controls.Named("Edit2");
    Label2 = m_controls.Named("Label2");
    UpDown3 = m_controls.Named("UpDown3");
    Edit3 = m_controls.Named("Edit3");
    Label3 = m_controls.Named("Label3");
    CheckBox1 = m_controls.Named("CheckBox1");
    Button1 = m_controls.Named("Button1");
    Button2 = m_controls.Named("Button2");
    // Readings uses these copies, and OnCommand refreshes one only on EN_CHANGE, so they start
    // from the texts the fields were built with.
    m_fieldTexts = {WindowText(Edit1), WindowText(Edit2), WindowText(Edit3)};
    for (const form::Control& row : form::Controls())
        if (row.Kind == form::ControlKind::UpDown)
            m_spins.push_back({m_controls.Named(row.Name), m_controls.Named(row.Buddy), form::SpinButtons(*row.Range)});
    // Either timer gets the id that HandleMessage compares with WM_TIMER's wParam.
    Timer1 = makeTimer ? makeTimer(Handle(), Timer1Id) : std::make_unique<WindowTimer>(Handle(), Timer1Id);

    m_controls.ApplyDpi(GetDpiForWindow(Handle()));
    PlaceFormWindow(Handle(), m_controls.Dpi());
    m_controls.Layout(Handle());
    FormCreate();
    // Until this is set, OnCommand keeps field texts current but dispatches nothing, so setting up
    // the controls raises no form events. FormCreate calls Dispatch directly and is not held back.
    m_created = true;
}

TForm1::~TForm1()
{
    // Destroyed here, while the members still live, because destruction sends messages that the
    // panel and the drawing area answer using their own members.
    if (Handle())
        DestroyWindow(Handle());
}

void TForm1::Show(int showCommand)
{
    // Set before ShowWindow, whose activation sends the WM_ACTIVATE that moves the focus to
    // m_focus.
    m_focus = m_controls.Named(form::StartFocus().Name);
    SendMessageW(m_focus, EM_SETSEL, 0, -1);
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

bool TForm1::TakeNavigationKey(const MSG& message)
{
    const std::optional<form::Key> key = FormKey(message);
    const HWND focus = GetFocus();
    const form::Control* focused = focus ? m_controls.RowOf(focus) : nullptr;
    // A key the form leaves to Windows, or a focus outside the table's controls, changes nothing.
    if (!key || !focused)
        return false;
    // Bit 30: the key was down before, so this is a held key's repeat.
    const form::Changes changes = form::Form::Press(focused->Name, *key, (message.lParam & (1 << 30)) != 0);
    Apply(changes);
    // The changes are applied even when the key is not taken; the result only tells the caller
    // whether the form used it up.
    return changes.KeyTaken;
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == Timer1Id) {
            Dispatch(form::TimerName, form::Event::Tick);
            return 0;
        }
        break;
    case WM_SIZE:
        m_controls.Layout(Handle());
        return 0;
    case WM_GETDPISCALEDSIZE: {
        // The size a fresh start at the new density gives, not the old one scaled.
        *reinterpret_cast<SIZE*>(lParam) = FormWindowSize(static_cast<UINT>(wParam));
        // TRUE makes Windows use this size for the rectangle it suggests in WM_DPICHANGED.
        return TRUE;
    }
    case WM_DPICHANGED: {
        // New fonts and density come first, since the resize below can send WM_SIZE, whose Layout
        // scales and measures with them.
        m_controls.ApplyDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // SetWindowPos sends no WM_SIZE when the size stays the same, yet the controls still need
        // placing at the new density.
        m_controls.Layout(Handle());
        return 0;
    }
    case WM_ACTIVATE:
        // The focus goes back to the control that had it when the window was left.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus && IsChild(Handle(), focus))
                m_focus = focus;
        } else if (m_focus && !HIWORD(wParam)) {
            // A nonzero high word means the window is minimised, and then the focus stays put.
            // Returning here skips DefWindowProcW, which would give the focus to the form window
            // itself.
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
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

void TForm1::OnCommand(WORD id, WORD notification)
{
    const form::Control* row = m_controls.RowWithId(id);
    // No row also covers a control that reports while it is being created, as Build stores its row
    // only afterwards.
    if (!row)
        return;
    // Refreshed before the dispatch below, so that the TextChanged event already reads the new
    // text.
    if (notification == EN_CHANGE) {
        const HWND fields[] = {Edit1, Edit2, Edit3};
        for (std::size_t field = 0; field < m_fieldTexts.size(); ++field)
            if (fields[field] == m_controls.Named(row->Name))
                m_fieldTexts[field] = WindowText(fields[field]);
    }
    if (!m_created)
        return;
    if (const std::optional<form::Event> event = EventOf(row->Kind, notification))
        Dispatch(row->Name, *event);
}

// Turns an up-down's proposed move into one step of the shared rule, keeping only its sign: an
// iDelta of 5 gives 1, and -5 gives -1.
LRESULT TForm1::OnNotify(const NMHDR& header)
{
    if (header.code != static_cast<UINT>(UDN_DELTAPOS))
        return 0;
    const auto spin = std::find_if(m_spins.begin(), m_spins.end(),
                                   [&header](const Spin& s) { return s.UpDown == header.hwndFrom; });
    if (spin == m_spins.end())
        return 0;
    // A held button speeds up by taking bigger steps; the shared rule steps by one each time.
    Step(*spin, reinterpret_cast<const NMUPDOWN&>(header).iDelta > 0 ? 1 : -1);
    // Refused: the control changes nothing itself.
    return TRUE;
}

// Writing the field makes it send EN_CHANGE, so OnCommand updates the kept text and dispatches
// TextChanged; nothing more is dispatched here. If the rule returns no text, the field stays as it
// is.
void TForm1::Step(Spin& spin, int direction)
{
    RunReportingFailure(Handle(), [&] {
        if (const auto text = spin.Rule.Step(View(WindowText(spin.Field)), direction))
            SetWindowTextW(spin.Field, reinterpret_cast<const wchar_t*>(text->c_str()));
    });
}

void TForm1::Dispatch(std::string_view part, form::Event event)
{
    Apply(m_form.Run(part, event, Readings(), *Timer1));
}

void TForm1::Apply(const form::Changes& changes)
{
    if (changes.NewCaption)
        SetWindowTextW(m_controls.Named(changes.NewCaption->Control), Wide(changes.NewCaption->Text).c_str());
    if (changes.Redrawn) {
        // During the drawing area's own WM_PAINT this returns at once, and that paint copies the
        // frame itself.
        PaintBox1.Show(changes.Redrawn->Changed);
        PaintBox1.Describe(changes.Redrawn->Description);
    }
    // The box runs its own message loop, so timer ticks can be dispatched while it is open. The
    // caption and the picture are already up to date by then; focus, step and press wait until it
    // closes.
    if (changes.Failure)
        ShowFailure(Handle(), *changes.Failure);
    if (!changes.Focus.empty()) {
        const HWND next = m_controls.Named(changes.Focus);
        // Entering a field with the keyboard selects its whole text.
        if (form::ControlNamed(changes.Focus).Kind == form::ControlKind::Edit)
            SendMessageW(next, EM_SETSEL, 0, -1);
        SetFocus(next);
    }
    if (changes.Step) {
        const HWND upDown = m_controls.Named(changes.Step->SpinButtons);
        // The constructor stored a Spin for each up-down row, and the search relies on the name
        // being one of them.
        Step(*std::find_if(m_spins.begin(), m_spins.end(), [upDown](const Spin& s) { return s.UpDown == upDown; }),
             changes.Step->Direction);
    }
    // Not left to the dialog manager, which sends Enter to the form window as IDOK.
    if (!changes.Pressed.empty())
        SendMessageW(m_controls.Named(changes.Pressed), BM_CLICK, 0, 0);
}

form::ControlReadings TForm1::Readings()
{
    // Taken anew for every event, so a redraw gets the drawing area's present size in device
    // pixels.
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

// Dispatches the same event as the callback given to PaintBox1, but without a WM_PAINT around it,
// so Show copies the changed area to the screen itself.
void TForm1::PaintBox1Paint()
{
    Dispatch("PaintBox1", form::Event::PaintRequest);
}

// Goes straight to the form, without a BN_CLICKED from the button's window.
void TForm1::Button1Click()
{
    Dispatch("Button1", form::Event::Click);
}

// Runs one tick at once, just as WM_TIMER does, without waiting for the timer.
void TForm1::Timer1Timer()
{
    Dispatch(form::TimerName, form::Event::Tick);
}

void TForm1::FormCreate()
{
    Dispatch(form::FormName, form::Event::Created);
}

// Does not read the field again: the form sees the text kept at its last EN_CHANGE.
void TForm1::Edit3Change()
{
    Dispatch("Edit3", form::Event::TextChanged);
}

void TForm1::Button2Click()
{
    Dispatch("Button2", form::Event::Click);
}

} // namespace windows
