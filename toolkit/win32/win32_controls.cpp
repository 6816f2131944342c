#include "win32_native.h"

#include <commctrl.h>

namespace toolkit {
namespace {

std::wstring TextOf(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// A label without a handler lets the mouse through to what lies under it.
// One that is a tab stop shows the focus frame round its caption while it has
// the focus, as buttons do.
LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data)
{
    auto* label = static_cast<TLabel*>(reinterpret_cast<TControl::Impl*>(data)->control);
    switch (message) {
    case WM_NCHITTEST:
        if (!label->OnClick)
            return HTTRANSPARENT;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The form draws the label, with its focus frame (see DrawLabel).
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, LabelProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A change to a label of a made form may move every label of its line.
void RelayOutLine(TControl::Impl& impl)
{
    if (impl.kind == ControlKind::label)
        LayOutLines(*impl.form->Native());
}

}  // namespace

HWND MakeChild(HWND parent, const wchar_t* type, DWORD style, DWORD extended)
{
    HWND window =
        CreateWindowExW(extended, type, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                        0, 0, parent, nullptr, Instance(), nullptr);
    // Controls made later lie over earlier ones where they overlap.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

// --- TControl::Impl -------------------------------------------------------

TControl::Impl::~Impl()
{
    TForm::Impl& owner = *form->Native();
    if (owner.lastFocus == hwnd)
        owner.lastFocus = nullptr;
    if (hwnd != nullptr)
        DestroyWindow(hwnd);  // and the radio items inside it
    if (ownFont != nullptr)
        DeleteObject(ownFont);
    if (editFont != nullptr)
        DeleteObject(editFont);
}

namespace {

// The edit reads wrapping and scroll bars from its style only when it is
// made, so a change of either makes it anew in the same place.
void MakeMemoWindow(TControl::Impl& impl)
{
    DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (!impl.wordWrap)
        style |= ES_AUTOHSCROLL;
    if (impl.scrollBars.value_or(false))
        style |= impl.wordWrap ? WS_VSCROLL : WS_VSCROLL | WS_HSCROLL;
    if (impl.readOnly)
        style |= ES_READONLY;
    HWND old = impl.hwnd;
    HWND edit = MakeChild(impl.form->Native()->hwnd, L"EDIT", style, WS_EX_CLIENTEDGE);
    if (old != nullptr) {
        // What the person typed in is kept too.
        SetWindowTextW(edit, TextOf(old).c_str());
        SetWindowPos(edit, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const bool focused = GetFocus() == old;
        DestroyWindow(old);
        if (focused)
            ::SetFocus(edit);
    } else {
        SetWindowTextW(edit, WithCrLf(Widen(impl.text)).c_str());
    }
    impl.hwnd = edit;
    EnableWindow(edit, impl.enabled);
    impl.Place();
    HFONT previous = impl.RemakeEditFont();
    SendMessageW(edit, WM_SETFONT, WPARAM(impl.Font()), TRUE);
    if (previous != nullptr)
        DeleteObject(previous);
}

}  // namespace

std::unique_ptr<NativeControl> MakeNativeControl(ControlKind kind, TControl* control, TForm* form)
{
    return std::make_unique<TControl::Impl>(kind, control, form);
}

TControl::Impl* TControl::Native() const
{
    return static_cast<Impl*>(native_.get());
}

void TControl::Impl::Make()
{
    HWND parent = form->Native()->hwnd;
    if (font)
        ownFont = MakeFont(*font, form->Native()->dpi);
    switch (kind) {
    case ControlKind::memo:
        MakeMemoWindow(*this);
        break;
    case ControlKind::radioGroup:
        MakeRadioGroupWindow(*this);
        break;
    case ControlKind::button:
        hwnd = MakeChild(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
        break;
    case ControlKind::label:
        // One line, drawn by the form (see DrawLabel), closed up to fit.
        hwnd = MakeChild(parent, L"STATIC", SS_OWNERDRAW | SS_NOTIFY);
        SetWindowSubclass(hwnd, LabelProc, 0, DWORD_PTR(this));
        break;
    }
    if (kind != ControlKind::memo)
        SetWindowTextW(hwnd, Widen(text).c_str());
    EnableWindow(hwnd, enabled);
    ApplyFont();
    Place();
    if (!accessibleName.empty())
        AnnotateName(hwnd, Widen(accessibleName));
    if (!accessibleDescription.empty())
        AnnotateDescription(hwnd, Widen(accessibleDescription));
    // What Tab reaches and Enter presses is a link to a screen reader.
    if (kind == ControlKind::label && tabStop)
        AnnotateLink(hwnd);
}

HFONT TControl::Impl::Font() const
{
    if (editFont != nullptr)
        return editFont;
    return ownFont != nullptr ? ownFont : form->Native()->hfont;
}

void TControl::Impl::ApplyFont()
{
    if (hwnd == nullptr)
        return;
    // The edit lets go of its old font only when given the new one.
    HFONT previous = kind == ControlKind::memo ? RemakeEditFont() : nullptr;
    SendMessageW(hwnd, WM_SETFONT, WPARAM(Font()), TRUE);
    if (previous != nullptr)
        DeleteObject(previous);
    for (HWND item : itemWindows)
        SendMessageW(item, WM_SETFONT, WPARAM(Font()), TRUE);
    ArrangeItems();
}

RECT TControl::Impl::PlacedRect() const
{
    const int dpi = form->Native()->dpi;
    if (!linePlace)
        return Scaled(Bounds(), dpi);
    const int lineTop = Scaled(top, dpi);
    return {linePlace->left, lineTop, linePlace->left + linePlace->width,
            lineTop + linePlace->height};
}

void TControl::Impl::Place()
{
    if (hwnd == nullptr)
        return;
    const RECT place = PlacedRect();
    MoveWindow(hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    ArrangeItems();
}

HWND TControl::Impl::FocusWindow() const
{
    return itemWindows.empty() ? hwnd : itemWindows[size_t(itemIndex >= 0 ? itemIndex : 0)];
}

void TControl::Impl::Click() const
{
    switch (kind) {
    case ControlKind::radioGroup:
        if (auto* group = static_cast<TRadioGroup*>(control); group->OnClick)
            group->OnClick(group);
        break;
    case ControlKind::button:
        if (auto* button = static_cast<TButton*>(control); button->OnClick)
            button->OnClick(button);
        break;
    case ControlKind::label:
        if (auto* label = static_cast<TLabel*>(control); label->OnClick)
            label->OnClick(label);
        break;
    case ControlKind::memo:
        break;
    }
}

void TControl::Impl::Apply(ControlProperty property)
{
    switch (property) {
    case ControlProperty::bounds:
        Place();
        RelayOutLine(*this);
        break;
    case ControlProperty::enabled:
        ApplyEnabled();
        break;
    case ControlProperty::tabOrder:
        break;  // read as Tab is pressed
    case ControlProperty::font:
        if (ownFont != nullptr)
            DeleteObject(ownFont);
        ownFont = MakeFont(*font, form->Native()->dpi);
        ApplyFont();
        RelayOutLine(*this);
        break;
    case ControlProperty::accessibleName:
        AnnotateName(hwnd, Widen(accessibleName));
        break;
    case ControlProperty::accessibleDescription:
        AnnotateDescription(hwnd, Widen(accessibleDescription));
        break;
    case ControlProperty::text:
        SetWindowTextW(hwnd,
                       (kind == ControlKind::memo ? WithCrLf(Widen(text)) : Widen(text)).c_str());
        RelayOutLine(*this);
        break;
    case ControlProperty::wordWrap:
    case ControlProperty::scrollBars:
        MakeMemoWindow(*this);
        break;
    case ControlProperty::readOnly:
        SendMessageW(hwnd, EM_SETREADONLY, readOnly, 0);
        break;
    case ControlProperty::items:
        MakeItems();
        break;
    case ControlProperty::itemIndex:
        Check(itemIndex);
        break;
    case ControlProperty::tabStop:
        if (tabStop)
            AnnotateLink(hwnd);
        break;
    case ControlProperty::follows:
        RelayOutLine(*this);
        break;
    }
}

void TControl::Impl::ApplyEnabled()
{
    HWND focus = GetFocus();
    const bool focused = focus != nullptr && (focus == hwnd || IsChild(hwnd, focus));
    EnableWindow(hwnd, enabled);
    for (HWND item : itemWindows)
        EnableWindow(item, enabled);
    if (enabled || !focused)
        return;
    // Windows would leave the focus nowhere: pass it on along the tab order.
    const std::vector<TControl*> stops = form->Native()->TabStops();
    if (stops.empty()) {
        ::SetFocus(form->Native()->hwnd);
        return;
    }
    TControl* next = stops.front();
    for (TControl* stop : stops) {
        if (stop->TabOrder() > control->TabOrder()) {
            next = stop;
            break;
        }
    }
    FocusControl(next);
}

void TControl::Impl::Focus()
{
    // A form that is not active takes the focus back where it was last
    // given, when it is activated.
    TForm::Impl& owner = *form->Native();
    if (GetActiveWindow() == owner.hwnd)
        FocusControl(control);
    else
        owner.lastFocus = FocusWindow();
}

void FocusControl(TControl* control)
{
    ::SetFocus(control->Native()->FocusWindow());
}

}  // namespace toolkit
