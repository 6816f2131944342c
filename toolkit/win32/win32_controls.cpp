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
    if (impl.kind == ControlKind::label && impl.hwnd != nullptr)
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
    if (impl.scrollBars)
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
        SetWindowTextW(edit, WithCrLf(impl.text).c_str());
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

void TControl::Impl::Realise()
{
    HWND parent = form->Native()->hwnd;
    if (hasOwnFont)
        ownFont = MakeFont(ownFontSpec, form->Native()->dpi);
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
        SetWindowTextW(hwnd, text.c_str());
    EnableWindow(hwnd, enabled);
    ApplyFont();
    Place();
    if (!accessibleName.empty())
        AnnotateName(hwnd, accessibleName);
    if (!accessibleDescription.empty())
        AnnotateDescription(hwnd, accessibleDescription);
    // What Tab reaches and Enter presses is a link to a screen reader.
    if (kind == ControlKind::label && tabStop)
        AnnotateLink(hwnd);
}

void TControl::Impl::RealiseIfFormIs()
{
    if (form->Native()->hwnd != nullptr)
        Realise();
}

HFONT TControl::Impl::Font() const
{
    if (editFont != nullptr)
        return editFont;
    return ownFont != nullptr ? ownFont : form->Native()->font;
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
    for (HWND item : items)
        SendMessageW(item, WM_SETFONT, WPARAM(Font()), TRUE);
    ArrangeItems();
}

RECT TControl::Impl::PlacedRect() const
{
    return inLine ? lineRect : Scaled(bounds, form->Native()->dpi);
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
    return items.empty() ? hwnd : items[size_t(checked >= 0 ? checked : 0)];
}

// --- TControl -------------------------------------------------------------

TControl::TControl(TForm* parent)
    : TComponent(parent), impl_(std::make_unique<Impl>()), parent_(parent)
{
    impl_->control = this;
    impl_->form = parent;
    RegisterControl(parent_, this);
}

TControl::~TControl()
{
    UnregisterControl(parent_, this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    impl_->bounds = {left, top, left + width, top + height};
    impl_->Place();
    RelayOutLine(*impl_);
}

int TControl::Left() const
{
    return impl_->bounds.left;
}
int TControl::Top() const
{
    return impl_->bounds.top;
}
int TControl::Width() const
{
    return impl_->bounds.right - impl_->bounds.left;
}
int TControl::Height() const
{
    return impl_->bounds.bottom - impl_->bounds.top;
}

void TControl::SetEnabled(bool enabled)
{
    impl_->enabled = enabled;
    if (impl_->hwnd == nullptr)
        return;
    HWND focus = GetFocus();
    const bool focused = focus != nullptr && (focus == impl_->hwnd || IsChild(impl_->hwnd, focus));
    EnableWindow(impl_->hwnd, enabled);
    for (HWND item : impl_->items)
        EnableWindow(item, enabled);
    if (enabled || !focused)
        return;
    // Windows would leave the focus nowhere: pass it on along the tab order.
    const std::vector<TControl*> stops = parent_->Native()->TabStops();
    if (stops.empty()) {
        ::SetFocus(parent_->Native()->hwnd);
        return;
    }
    TControl* next = stops.front();
    for (TControl* stop : stops) {
        if (stop->TabOrder() > TabOrder()) {
            next = stop;
            break;
        }
    }
    FocusControl(next);
}

bool TControl::Enabled() const
{
    return impl_->enabled;
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order;
}

void TControl::SetFont(const TFont& font)
{
    impl_->ownFontSpec = font;
    impl_->hasOwnFont = true;
    if (impl_->hwnd == nullptr)
        return;
    if (impl_->ownFont != nullptr)
        DeleteObject(impl_->ownFont);
    impl_->ownFont = MakeFont(font, parent_->Native()->dpi);
    impl_->ApplyFont();
    RelayOutLine(*impl_);
}

void TControl::SetAccessibleName(const std::string& name)
{
    impl_->accessibleName = Widen(name);
    if (impl_->hwnd != nullptr)
        AnnotateName(impl_->hwnd, impl_->accessibleName);
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    impl_->accessibleDescription = Widen(description);
    if (impl_->hwnd != nullptr)
        AnnotateDescription(impl_->hwnd, impl_->accessibleDescription);
}

void TControl::SetFocus()
{
    // A form that is not active takes the focus back where it was last
    // given, when it is activated; one not yet shown, when it first is.
    TForm::Impl& form = *parent_->Native();
    if (impl_->hwnd == nullptr) {
        form.focusOnShow = this;
        return;
    }
    if (GetActiveWindow() == form.hwnd) {
        FocusControl(this);
        return;
    }
    form.lastFocus = impl_->FocusWindow();
}

void FocusControl(TControl* control)
{
    ::SetFocus(control->Native()->FocusWindow());
}

// --- TMemo ----------------------------------------------------------------

TMemo::TMemo(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::memo;
    impl_->RealiseIfFormIs();
}

void TMemo::SetText(const std::string& text)
{
    impl_->text = Widen(text);
    if (impl_->hwnd != nullptr)
        SetWindowTextW(impl_->hwnd, WithCrLf(impl_->text).c_str());
}

std::string TMemo::Text() const
{
    // The person may have typed in the edit.
    return impl_->hwnd != nullptr ? Narrow(TextOf(impl_->hwnd)) : Narrow(impl_->text);
}

void TMemo::SetWordWrap(bool wrap)
{
    impl_->wordWrap = wrap;
    if (impl_->hwnd != nullptr)
        MakeMemoWindow(*impl_);
}

void TMemo::SetScrollBars(bool visible)
{
    impl_->scrollBars = visible;
    if (impl_->hwnd != nullptr)
        MakeMemoWindow(*impl_);
}

void TMemo::SetReadOnly(bool readOnly)
{
    impl_->readOnly = readOnly;
    if (impl_->hwnd != nullptr)
        SendMessageW(impl_->hwnd, EM_SETREADONLY, readOnly, 0);
}

// --- TButton --------------------------------------------------------------

namespace {

void SetCaptionOf(TControl::Impl& impl, const std::string& caption)
{
    impl.text = Widen(caption);
    if (impl.hwnd != nullptr)
        SetWindowTextW(impl.hwnd, impl.text.c_str());
}

}  // namespace

TButton::TButton(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::button;
    impl_->click = [this] {
        if (OnClick)
            OnClick(this);
    };
    impl_->RealiseIfFormIs();
}

void TButton::SetCaption(const std::string& caption)
{
    SetCaptionOf(*impl_, caption);
}

std::string TButton::Caption() const
{
    return Narrow(impl_->text);
}

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::label;
    impl_->click = [this] {
        if (OnClick)
            OnClick(this);
    };
    impl_->RealiseIfFormIs();
}

void TLabel::SetCaption(const std::string& caption)
{
    SetCaptionOf(*impl_, caption);
    RelayOutLine(*impl_);
}

void TLabel::SetFollows(TLabel* text)
{
    impl_->follows = text;
    RelayOutLine(*impl_);
}

std::string TLabel::Caption() const
{
    return Narrow(impl_->text);
}

void TLabel::SetTabStop(bool tabStop)
{
    impl_->tabStop = tabStop;
    if (tabStop && impl_->hwnd != nullptr)
        AnnotateLink(impl_->hwnd);
}

}  // namespace toolkit
