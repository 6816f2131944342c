/*
 * Runs the top-level windows: creates them on demand, answers their messages, and keeps frame,
 * fonts, brush and focus in step with the form's properties. The window carries a pointer to its
 * TForm::Impl, put there as it is created, and FormProc fetches it for each message and hands the
 * work to that object. Designed sizes are scaled by the window's DPI, so the window must exist
 * before its font, frame and controls are worked out. A modal run lasts until Close clears the
 * `modal` flag; closing the main form otherwise ends the message loop.
 */
#include "win32_native.h"

#include "toolkit/application.h"
#include "toolkit/menu.h"

#include <algorithm>

namespace toolkit {

const wchar_t* const FormClassName = L"ToolkitForm";

namespace {

TForm::Impl* ImplOf(HWND window)
{
    return reinterpret_cast<TForm::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Labels and radio items take the form's colour behind a transparent text;
// memos keep their own white.
LRESULT ColorControl(TForm::Impl& impl, HDC dc, HWND window)
{
    TControl* control = impl.ControlOf(window);
    if (control == nullptr || control->Native()->kind == ControlKind::memo)
        return DefWindowProcW(impl.hwnd, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(window));
    const TControl::Impl& native = *control->Native();
    SetTextColor(dc, native.TextColor());
    SetBkMode(dc, TRANSPARENT);
    return LRESULT(impl.background);
}

// BN_CLICKED and STN_CLICKED are both 0, so the code alone can't tell a button from a label; the
// kind is tested with it. Notifications from other kinds are dropped here.
void Notify(TForm::Impl& impl, HWND window, WORD code)
{
    TControl* control = impl.ControlOf(window);
    if (control == nullptr)
        return;
    const ControlKind kind = control->Native()->kind;
    if ((kind == ControlKind::button && code == BN_CLICKED) ||
        (kind == ControlKind::label && code == STN_CLICKED))
        control->Native()->Click();
}

// On leaving, remembers which child had the focus; on return gives it back if that window still
// exists and is enabled. Failing that, the first tab stop takes it, or the form itself when there
// is none, so that keys still reach the form.
void Activate(TForm::Impl& impl, bool active)
{
    if (!active) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(impl.hwnd, focus))
            impl.lastFocus = focus;
        return;
    }
    if (impl.lastFocus != nullptr && IsWindow(impl.lastFocus) && IsWindowEnabled(impl.lastFocus)) {
        SetFocus(impl.lastFocus);
        return;
    }
    const std::vector<TControl*> stops = impl.TabStops();
    if (stops.empty())
        SetFocus(impl.hwnd);
    else
        FocusControl(stops.front());
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CreateWindowExW passes the Impl as its last argument, and this message brings it. Messages
    // that come earlier find no pointer and get the default handling below.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    TForm::Impl* impl = ImplOf(window);
    if (impl == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        // A menu choice comes with no window and a zero high word; a control's notification has
        // its window in lParam.
        if (lParam == 0 && HIWORD(wParam) == 0)
            DispatchMenuCommand(LOWORD(wParam));
        else
            Notify(*impl, HWND(lParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ColorControl(*impl, HDC(wParam), HWND(lParam));
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(window, &area);
        FillRect(HDC(wParam), &area, impl->background);
        return 1;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        TControl* control = impl->ControlOf(item->hwndItem);
        if (control == nullptr || control->Native()->kind != ControlKind::label)
            return FALSE;
        DrawLabel(*control, *item);
        return TRUE;
    }
    case WM_DPICHANGED: {
        // Windows suggests where the frame goes on the new monitor.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Only the suggested corner is used. ApplyFrame works out the size afresh from the
        // designed client size at the new DPI.
        impl->left = suggested->left;
        impl->top = suggested->top;
        impl->ApplyDpi(HIWORD(wParam));
        return 0;
    }
    case WM_ACTIVATE:
        Activate(*impl, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
        // Not passed on to DefWindowProcW, which would destroy the window; Close only hides it, so
        // the form can be shown again.
        impl->form->Close();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = procedure;
    type.hInstance = Instance();
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = name;
    RegisterClassExW(&type);
}

void RegisterFormClass()
{
    RegisterWindowClass(FormClassName, FormProc);
}

std::unique_ptr<NativeForm> MakeNativeForm(TForm* form)
{
    return std::make_unique<TForm::Impl>(form);
}

TForm::Impl* TForm::Native() const
{
    return static_cast<Impl*>(native_.get());
}

// Later forms belong to the main one: they stay above it and have no
// task-bar button of their own.
TForm::Impl::Impl(TForm* form)
    : NativeForm(form), owner(Application->MainForm()), background(GetSysColorBrush(COLOR_BTNFACE))
{
}

// The window goes first, while the font and brush that it and its children use still exist. A
// system colour's brush belongs to Windows and is not deleted.
TForm::Impl::~Impl()
{
    if (hwnd != nullptr)
        DestroyWindow(hwnd);
    if (hfont != nullptr)
        DeleteObject(hfont);
    if (ownBackground)
        DeleteObject(background);
}

HWND TForm::Impl::Window()
{
    MakeNative(form);
    return hwnd;
}

void TForm::Impl::Make()
{
    // An owner must have a window before this one can name it, so asking for it may make the
    // owner's window first.
    HWND ownerWindow = owner != nullptr ? owner->Native()->Window() : nullptr;
    // Creating the window already sends messages to FormProc, so the brush is settled beforehand.
    ApplyBackground();
    hwnd = CreateWindowExW(0, FormClassName, Widen(caption).c_str(), WS_OVERLAPPED | WS_CAPTION, 0,
                           0, 0, 0, ownerWindow, nullptr, Instance(), this);
    dpi = DpiOf(hwnd);
    if (HICON icon = ApplicationIcon())
        SetClassIcon(hwnd, icon);
    hfont = MakeFont(font, dpi);
    if (menu != nullptr) {
        menu->Native()->window = hwnd;
        ::SetMenu(hwnd, MenuBar());
    }
    // Comes after the menu is attached, since the menu bar adds to the height of the frame.
    ApplyFrame();
    for (TControl* control : controls)
        MakeNative(control);
    LayOutLines(*this);
    if (focusOnShow != nullptr) {
        // FocusWindow needs the control's window, so the wish is kept until now; Activate then
        // finds it in lastFocus.
        lastFocus = focusOnShow->Native()->FocusWindow();
        focusOnShow = nullptr;
    }
}

HMENU TForm::Impl::MenuBar() const
{
    return menu != nullptr ? menu->Native()->bar : nullptr;
}

void TForm::Impl::Apply(FormProperty property)
{
    switch (property) {
    case FormProperty::caption:
        SetWindowTextW(hwnd, Widen(caption).c_str());
        break;
    case FormProperty::position:
    case FormProperty::clientSize:
    case FormProperty::borderStyle:
    case FormProperty::borderIcons:
        ApplyFrame();
        break;
    case FormProperty::color:
        ApplyBackground();
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case FormProperty::font: {
        HFONT previous = hfont;
        hfont = MakeFont(font, dpi);
        // Controls with a font of their own don't depend on the form's. The others are given the
        // new font before the old one is deleted, so none is left holding a dead handle.
        for (TControl* control : controls)
            if (control->Native()->ownFont == nullptr)
                control->Native()->ApplyFont();
        if (previous != nullptr)
            DeleteObject(previous);
        LayOutLines(*this);
        break;
    }
    case FormProperty::menu:
        menu->Native()->window = hwnd;
        ::SetMenu(hwnd, MenuBar());
        ApplyFrame();
        break;
    }
}

int TForm::Impl::MadeClientWidth() const
{
    RECT area;
    GetClientRect(hwnd, &area);
    return area.right;
}

int TForm::Impl::MadeClientHeight() const
{
    RECT area;
    GetClientRect(hwnd, &area);
    return area.bottom;
}

void TForm::Impl::ApplyFrame()
{
    if (hwnd == nullptr)
        return;
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    DWORD extended = 0;
    if (borderIcons & biSystemMenu)
        style |= WS_SYSMENU;
    if (borderStyle == TBorderStyle::bsDialog) {
        extended |= WS_EX_DLGMODALFRAME;
    } else {
        if (borderStyle == TBorderStyle::bsSizeable)
            style |= WS_THICKFRAME;
        if (borderIcons & biMinimize)
            style |= WS_MINIMIZEBOX;
        if (borderIcons & biMaximize)
            style |= WS_MAXIMIZEBOX;
    }
    // Writing the style replaces all of it: without these two bits a shown form would lose its
    // visible flag, and a disabled one would be enabled.
    const LONG_PTR kept = GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
    SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style) | kept);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, LONG_PTR(extended));
    // The frame goes at the given place; the client area under the menu bar
    // gets the given size.
    RECT frame{0, 0, std::max(Scaled(clientWidth, dpi), lineClientWidth),
               Scaled(clientHeight, dpi)};
    // The rectangle starts at 0,0 and grows outwards, so its left and top may turn negative; the
    // differences below give the full size. At 144 DPI a designed width of 400 becomes 600, but a
    // lineClientWidth of 640, already in screen pixels, wins.
    AdjustFrame(frame, style, MenuBar() != nullptr, extended, dpi);
    SetWindowPos(hwnd, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::Impl::WidenClient(int width)
{
    if (width != lineClientWidth) {
        lineClientWidth = width;
        ApplyFrame();
    }
}

// The form's ground: a system colour follows the desktop's scheme.
void TForm::Impl::ApplyBackground()
{
    // With no colour given, the brush from the constructor stays.
    if (!color)
        return;
    if (ownBackground)
        DeleteObject(background);
    ownBackground = (*color & clSystemColor) == 0;
    background = ownBackground ? CreateSolidBrush(ToColorRef(*color))
                               : GetSysColorBrush(int(*color & 0xFFu));
}

void TForm::Impl::ApplyDpi(int newDpi)
{
    dpi = newDpi;
    HFONT previous = hfont;
    hfont = MakeFont(font, dpi);
    for (TControl* control : controls) {
        TControl::Impl& native = *control->Native();
        if (native.ownFont != nullptr) {
            DeleteObject(native.ownFont);
            native.ownFont = MakeFont(*native.font, dpi);
        }
        native.ApplyFont();
        native.Place();
    }
    DeleteObject(previous);
    LayOutLines(*this);
    // Needed even if the lines' width is unchanged, because WidenClient then leaves the frame
    // alone.
    ApplyFrame();
}

// Lists what Tab can reach now, so it is empty while the form is hidden. Equal tab orders keep the
// order of `controls`: orders 2, 0, 0 give second, third, first.
std::vector<TControl*> TForm::Impl::TabStops() const
{
    std::vector<TControl*> stops;
    for (TControl* control : controls) {
        const TControl::Impl& native = *control->Native();
        const bool focusable =
            (native.kind != ControlKind::label || native.tabStop) &&
            (native.kind != ControlKind::radioGroup || !native.itemWindows.empty());
        if (focusable && IsWindowEnabled(native.hwnd) && IsWindowVisible(native.hwnd))
            stops.push_back(control);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return stops;
}

TControl* TForm::Impl::ControlOf(HWND window) const
{
    for (TControl* control : controls) {
        const TControl::Impl& native = *control->Native();
        // A radio item's window counts as its group.
        if (native.hwnd == window || native.ItemOf(window) >= 0)
            return control;
    }
    return nullptr;
}

void TForm::Impl::Show()
{
    ShowWindow(Window(), SW_SHOW);
    SetForegroundWindow(hwnd);
}

bool TForm::Impl::Visible() const
{
    return hwnd != nullptr && IsWindowVisible(hwnd) != FALSE;
}

TModalResult TForm::Impl::ShowModal()
{
    // Cleared first, so that a result from an earlier run can't be returned; Show must precede
    // RunModal, as it makes the window whose handle is passed.
    modalResult = mrNone;
    modal = true;
    Show();
    const bool running = RunModal(hwnd, [this] { return !modal; });
    modal = false;
    ShowWindow(hwnd, SW_HIDE);
    if (owner != nullptr && owner->Visible())
        SetForegroundWindow(owner->Native()->hwnd);
    return running ? modalResult : mrCancel;
}

void TForm::Impl::Close()
{
    if (modal) {
        // ShowModal hides the form once the others are enabled again.
        if (modalResult == mrNone)
            modalResult = mrCancel;
        modal = false;
        return;
    }
    if (hwnd != nullptr)
        ShowWindow(hwnd, SW_HIDE);
    if (Application->MainForm() == form)
        PostQuitMessage(0);
}

TForm* FormOf(HWND window)
{
    if (window == nullptr)
        return nullptr;
    // GA_ROOT climbs parents but not owners, so a control in an owned form leads to that form and
    // not to the main one.
    HWND root = GetAncestor(window, GA_ROOT);
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    // Another class may keep something else in its user data, so the pointer is read only from a
    // window of the form class.
    if (lstrcmpW(name, FormClassName) != 0)
        return nullptr;
    TForm::Impl* impl = ImplOf(root);
    return impl != nullptr ? impl->form : nullptr;
}

}  // namespace toolkit
