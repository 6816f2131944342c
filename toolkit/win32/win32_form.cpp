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

void Notify(TForm::Impl& impl, HWND window, WORD code)
{
    TControl* control = impl.ControlOf(window);
    if (control == nullptr)
        return;
    const ControlKind kind = control->Native()->kind;
    if ((kind == ControlKind::button && code == BN_CLICKED) ||
        (kind == ControlKind::label && code == STN_CLICKED))
        control->Native()->click();
}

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
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    TForm::Impl* impl = ImplOf(window);
    if (impl == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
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
        impl->position = {suggested->left, suggested->top};
        impl->ApplyDpi(HIWORD(wParam));
        return 0;
    }
    case WM_ACTIVATE:
        Activate(*impl, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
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

TForm::TForm() : TComponent(nullptr), impl_(std::make_unique<Impl>())
{
    impl_->form = this;
    impl_->background = GetSysColorBrush(COLOR_BTNFACE);
    // Later forms belong to the main one: they stay above it and have no
    // task-bar button of their own.
    impl_->owner = Application->MainForm();
}

TForm::~TForm()
{
    // The controls' windows live inside the form's: destroy them first.
    DestroyComponents();
    if (impl_->hwnd != nullptr)
        DestroyWindow(impl_->hwnd);
    if (impl_->font != nullptr)
        DeleteObject(impl_->font);
    if (impl_->ownBackground)
        DeleteObject(impl_->background);
}

HWND TForm::Impl::Window()
{
    if (hwnd != nullptr)
        return hwnd;
    HWND ownerWindow = owner != nullptr ? owner->Native()->Window() : nullptr;
    hwnd = CreateWindowExW(0, FormClassName, caption.c_str(), WS_OVERLAPPED | WS_CAPTION, 0, 0, 0,
                           0, ownerWindow, nullptr, Instance(), this);
    dpi = DpiOf(hwnd);
    if (HICON icon = ApplicationIcon())
        SetClassIcon(hwnd, icon);
    font = MakeFont(form->Font(), dpi);
    if (mainMenu != nullptr) {
        mainMenu->Native()->window = hwnd;
        ::SetMenu(hwnd, menu);
    }
    ApplyFrame();
    for (TControl* control : controls)
        control->Native()->Realise();
    LayOutLines(*this);
    if (focusOnShow != nullptr) {
        lastFocus = focusOnShow->Native()->FocusWindow();
        focusOnShow = nullptr;
    }
    return hwnd;
}

void TForm::SetCaption(const std::string& caption)
{
    impl_->caption = Widen(caption);
    if (impl_->hwnd != nullptr)
        SetWindowTextW(impl_->hwnd, impl_->caption.c_str());
}

std::string TForm::Caption() const
{
    return Narrow(impl_->caption);
}

void TForm::SetPosition(int left, int top)
{
    impl_->position = {left, top};
    impl_->ApplyFrame();
}

void TForm::SetClientSize(int width, int height)
{
    impl_->client = {width, height};
    impl_->ApplyFrame();
}

int TForm::ClientWidth() const
{
    if (impl_->hwnd == nullptr)
        return impl_->client.cx;
    RECT area;
    GetClientRect(impl_->hwnd, &area);
    return area.right;
}

int TForm::ClientHeight() const
{
    if (impl_->hwnd == nullptr)
        return impl_->client.cy;
    RECT area;
    GetClientRect(impl_->hwnd, &area);
    return area.bottom;
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    impl_->borderStyle = style;
    impl_->ApplyFrame();
}

void TForm::SetBorderIcons(unsigned icons)
{
    impl_->borderIcons = icons;
    impl_->ApplyFrame();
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
    const LONG_PTR kept = GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
    SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style) | kept);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, LONG_PTR(extended));
    // The frame goes at the given place; the client area under the menu bar
    // gets the given size.
    RECT frame{0, 0, std::max(Scaled(client.cx, dpi), lineClientWidth), Scaled(client.cy, dpi)};
    AdjustFrame(frame, style, menu != nullptr, extended, dpi);
    SetWindowPos(hwnd, nullptr, position.x, position.y, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::SetColor(TColor color)
{
    if (impl_->ownBackground)
        DeleteObject(impl_->background);
    impl_->ownBackground = (color & clSystemColor) == 0;
    impl_->background = impl_->ownBackground ? CreateSolidBrush(ToColorRef(color))
                                             : GetSysColorBrush(int(color & 0xFFu));
    if (impl_->hwnd != nullptr)
        InvalidateRect(impl_->hwnd, nullptr, TRUE);
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    if (impl_->hwnd == nullptr)
        return;
    HFONT previous = impl_->font;
    impl_->font = MakeFont(font, impl_->dpi);
    for (TControl* control : impl_->controls)
        if (control->Native()->ownFont == nullptr)
            control->Native()->ApplyFont();
    if (previous != nullptr)
        DeleteObject(previous);
    LayOutLines(*impl_);
}

void TForm::SetMenu(TMainMenu* menu)
{
    impl_->menu = menu->Native()->bar;
    impl_->mainMenu = menu;
    if (impl_->hwnd == nullptr)
        return;
    menu->Native()->window = impl_->hwnd;
    ::SetMenu(impl_->hwnd, impl_->menu);
    impl_->ApplyFrame();
}

void TForm::Impl::ApplyDpi(int newDpi)
{
    dpi = newDpi;
    HFONT previous = font;
    font = MakeFont(form->Font(), dpi);
    for (TControl* control : controls) {
        TControl::Impl& native = *control->Native();
        if (native.ownFont != nullptr) {
            DeleteObject(native.ownFont);
            native.ownFont = MakeFont(native.ownFontSpec, dpi);
        }
        native.ApplyFont();
        native.Place();
    }
    DeleteObject(previous);
    LayOutLines(*this);
    ApplyFrame();
}

std::vector<TControl*> TForm::Impl::TabStops() const
{
    std::vector<TControl*> stops;
    for (TControl* control : controls) {
        const TControl::Impl& native = *control->Native();
        const bool focusable = (native.kind != ControlKind::label || native.tabStop) &&
                               (native.kind != ControlKind::radioGroup || !native.items.empty());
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
        if (native.hwnd == window || native.ItemOf(window) >= 0)
            return control;
    }
    return nullptr;
}

void TForm::Show()
{
    ShowWindow(impl_->Window(), SW_SHOW);
    SetForegroundWindow(impl_->hwnd);
}

bool TForm::Visible() const
{
    return impl_->hwnd != nullptr && IsWindowVisible(impl_->hwnd) != FALSE;
}

TModalResult TForm::ShowModal()
{
    impl_->modalResult = mrNone;
    impl_->modal = true;
    Show();
    const bool running = RunModal(impl_->hwnd, [this] { return !impl_->modal; });
    impl_->modal = false;
    ShowWindow(impl_->hwnd, SW_HIDE);
    if (impl_->owner != nullptr && impl_->owner->Visible())
        SetForegroundWindow(impl_->owner->Native()->hwnd);
    return running ? impl_->modalResult : mrCancel;
}

void TForm::Close()
{
    if (impl_->modal) {
        // ShowModal hides the form once the others are enabled again.
        if (impl_->modalResult == mrNone)
            impl_->modalResult = mrCancel;
        impl_->modal = false;
        return;
    }
    if (impl_->hwnd != nullptr)
        ShowWindow(impl_->hwnd, SW_HIDE);
    if (Application->MainForm() == this)
        PostQuitMessage(0);
}

TForm* FormOf(HWND window)
{
    if (window == nullptr)
        return nullptr;
    HWND root = GetAncestor(window, GA_ROOT);
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    if (lstrcmpW(name, FormClassName) != 0)
        return nullptr;
    TForm::Impl* impl = ImplOf(root);
    return impl != nullptr ? impl->form : nullptr;
}

void RegisterControl(TForm* form, TControl* control)
{
    form->Native()->controls.push_back(control);
}

void UnregisterControl(TForm* form, TControl* control)
{
    auto& controls = form->Native()->controls;
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
    TForm::Impl& impl = *form->Native();
    if (impl.lastFocus == control->Native()->hwnd)
        impl.lastFocus = nullptr;
    if (impl.focusOnShow == control)
        impl.focusOnShow = nullptr;
}

}  // namespace toolkit
