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

HWND MakeChild(HWND parent, const wchar_t* type, DWORD style, DWORD extended = 0)
{
    HWND window =
        CreateWindowExW(extended, type, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                        0, 0, parent, nullptr, Instance(), nullptr);
    // Controls made later lie over earlier ones where they overlap.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

// Radio items are children of their frame, which passes their clicks and
// colour requests on: a click picks the item, the frame checks it itself.
LRESULT CALLBACK GroupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data)
{
    auto* impl = reinterpret_cast<TControl::Impl*>(data);
    switch (message) {
    case WM_COMMAND: {
        const int item = impl->ItemOf(HWND(lParam));
        if (HIWORD(wParam) == BN_CLICKED && item >= 0) {
            impl->Check(item);
            impl->click();
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(window), message, wParam, lParam);
    case WM_ERASEBKGND: {
        // The frame draws only its edge; the room inside takes the form's
        // colour.
        RECT area;
        GetClientRect(window, &area);
        FillRect(HDC(wParam), &area, impl->form->Native()->background);
        return 1;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, GroupProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A label without a handler lets the mouse through to what lies under it.
// One that is a tab stop shows the focus frame round its caption while it has
// the focus, as buttons do.
LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data)
{
    auto* label = reinterpret_cast<TLabel*>(data);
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

}  // namespace

// --- TControl::Impl -------------------------------------------------------

TControl::Impl::~Impl()
{
    if (hwnd != nullptr)
        DestroyWindow(hwnd);  // and the radio items inside it
    if (ownFont != nullptr)
        DeleteObject(ownFont);
}

HFONT TControl::Impl::Font() const
{
    return ownFont != nullptr ? ownFont : form->Native()->font;
}

void TControl::Impl::ApplyFont()
{
    SendMessageW(hwnd, WM_SETFONT, WPARAM(Font()), TRUE);
    for (HWND item : items)
        SendMessageW(item, WM_SETFONT, WPARAM(Font()), TRUE);
    ArrangeItems();
}

void TControl::Impl::Place()
{
    const RECT place = Scaled(bounds, form->Native()->dpi);
    MoveWindow(hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    ArrangeItems();
}

// One column of items sharing the room under the frame's top edge equally,
// each as tall as its share and as wide as the frame less its margins.
void TControl::Impl::ArrangeItems()
{
    if (items.empty())
        return;
    HDC dc = GetDC(hwnd);
    HGDIOBJ previous = SelectObject(dc, Font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(hwnd, dc);
    const int dpi = form->Native()->dpi;
    RECT area;
    GetClientRect(hwnd, &area);
    const int room = area.bottom - metrics.tmHeight - Scaled(5, dpi);
    const int count = int(items.size());
    const int itemHeight = room / count;
    const int top = metrics.tmHeight + 1 + (room - itemHeight * count) / 2;
    for (int i = 0; i < count; ++i)
        MoveWindow(items[size_t(i)], Scaled(8, dpi), top + i * itemHeight,
                   area.right - Scaled(10 + 8, dpi), itemHeight, TRUE);
}

int TControl::Impl::ItemOf(HWND window) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == window)
            return int(i);
    return -1;
}

void TControl::Impl::Check(int index)
{
    checked = index;
    for (size_t i = 0; i < items.size(); ++i)
        SendMessageW(items[i], BM_SETCHECK, int(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

// --- TControl -------------------------------------------------------------

TControl::TControl(TForm* parent)
    : TComponent(parent), impl_(std::make_unique<Impl>()), parent_(parent)
{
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
        ::SetFocus(ParentWindowOf(parent_));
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
    return IsWindowEnabled(impl_->hwnd) != FALSE;
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order;
}

void TControl::SetFont(const TFont& font)
{
    if (impl_->ownFont != nullptr)
        DeleteObject(impl_->ownFont);
    impl_->ownFontSpec = font;
    impl_->ownFont = MakeFont(font, parent_->Native()->dpi);
    impl_->textColor = ToColorRef(font.Color);
    impl_->hasTextColor = true;
    impl_->ApplyFont();
}

void TControl::SetAccessibleName(const std::string& name)
{
    AnnotateName(impl_->hwnd, Widen(name));
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    AnnotateDescription(impl_->hwnd, Widen(description));
}

void TControl::SetFocus()
{
    // A form that is not active takes the focus back where it was last
    // given, when it is activated.
    HWND form = ParentWindowOf(parent_);
    if (GetActiveWindow() == form) {
        FocusControl(this);
        return;
    }
    const Impl& impl = *impl_;
    parent_->Native()->lastFocus =
        impl.items.empty() ? impl.hwnd : impl.items[size_t(impl.checked >= 0 ? impl.checked : 0)];
}

void FocusControl(TControl* control)
{
    const TControl::Impl& impl = *control->Native();
    if (impl.items.empty())
        ::SetFocus(impl.hwnd);
    else
        ::SetFocus(impl.items[size_t(impl.checked >= 0 ? impl.checked : 0)]);
}

// --- TMemo ----------------------------------------------------------------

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
    HWND edit = MakeChild(ParentWindowOf(impl.form), L"EDIT", style, WS_EX_CLIENTEDGE);
    if (old != nullptr) {
        SetWindowTextW(edit, TextOf(old).c_str());
        EnableWindow(edit, IsWindowEnabled(old));
        SetWindowPos(edit, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const bool focused = GetFocus() == old;
        DestroyWindow(old);
        if (focused)
            ::SetFocus(edit);
    }
    impl.hwnd = edit;
    impl.Place();
    SendMessageW(edit, WM_SETFONT, WPARAM(impl.Font()), TRUE);
}

}  // namespace

TMemo::TMemo(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::memo;
    MakeMemoWindow(*impl_);
}

void TMemo::SetText(const std::string& text)
{
    SetWindowTextW(impl_->hwnd, WithCrLf(Widen(text)).c_str());
}

std::string TMemo::Text() const
{
    return Narrow(TextOf(impl_->hwnd));
}

void TMemo::SetWordWrap(bool wrap)
{
    impl_->wordWrap = wrap;
    MakeMemoWindow(*impl_);
}

void TMemo::SetScrollBars(bool visible)
{
    impl_->scrollBars = visible;
    MakeMemoWindow(*impl_);
}

void TMemo::SetReadOnly(bool readOnly)
{
    impl_->readOnly = readOnly;
    SendMessageW(impl_->hwnd, EM_SETREADONLY, readOnly, 0);
}

// --- TRadioGroup ----------------------------------------------------------

TRadioGroup::TRadioGroup(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::radioGroup;
    impl_->click = [this] {
        if (OnClick)
            OnClick(this);
    };
    impl_->hwnd = MakeChild(ParentWindowOf(parent), L"BUTTON", BS_GROUPBOX);
    SendMessageW(impl_->hwnd, WM_SETFONT, WPARAM(impl_->Font()), FALSE);
    SetWindowSubclass(impl_->hwnd, GroupProc, 0, DWORD_PTR(impl_.get()));
}

void TRadioGroup::SetItems(const std::vector<std::string>& items)
{
    for (HWND old : impl_->items)
        DestroyWindow(old);
    impl_->items.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        // Not an automatic radio button: the group checks items itself, so
        // that only the user's picks raise OnClick.
        HWND item = MakeChild(impl_->hwnd, L"BUTTON", BS_RADIOBUTTON | (i == 0 ? WS_GROUP : 0));
        SetWindowTextW(item, Widen(items[i]).c_str());
        SendMessageW(item, WM_SETFONT, WPARAM(impl_->Font()), FALSE);
        EnableWindow(item, IsWindowEnabled(impl_->hwnd));
        impl_->items.push_back(item);
    }
    impl_->Check(-1);
    impl_->ArrangeItems();
}

std::int32_t TRadioGroup::ItemCount() const
{
    return std::int32_t(impl_->items.size());
}

void TRadioGroup::SetItemIndex(std::int32_t index)
{
    impl_->Check(index >= 0 && index < ItemCount() ? index : -1);
}

std::int32_t TRadioGroup::ItemIndex() const
{
    return impl_->checked;
}

// --- TButton --------------------------------------------------------------

TButton::TButton(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::button;
    impl_->click = [this] {
        if (OnClick)
            OnClick(this);
    };
    impl_->hwnd = MakeChild(ParentWindowOf(parent), L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
    SendMessageW(impl_->hwnd, WM_SETFONT, WPARAM(impl_->Font()), FALSE);
}

void TButton::SetCaption(const std::string& caption)
{
    SetWindowTextW(impl_->hwnd, Widen(caption).c_str());
}

std::string TButton::Caption() const
{
    return Narrow(TextOf(impl_->hwnd));
}

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    impl_->kind = ControlKind::label;
    impl_->click = [this] {
        if (OnClick)
            OnClick(this);
    };
    // One line, drawn by the form (see DrawLabel), closed up to fit.
    impl_->hwnd = MakeChild(ParentWindowOf(parent), L"STATIC", SS_OWNERDRAW | SS_NOTIFY);
    SendMessageW(impl_->hwnd, WM_SETFONT, WPARAM(impl_->Font()), FALSE);
    SetWindowSubclass(impl_->hwnd, LabelProc, 0, DWORD_PTR(this));
}

void TLabel::SetCaption(const std::string& caption)
{
    SetWindowTextW(impl_->hwnd, Widen(caption).c_str());
}

std::string TLabel::Caption() const
{
    return Narrow(TextOf(impl_->hwnd));
}

void TLabel::SetTabStop(bool tabStop)
{
    impl_->tabStop = tabStop;
    // What Tab reaches and Enter presses is a link to a screen reader.
    if (tabStop)
        AnnotateLink(impl_->hwnd);
}

}  // namespace toolkit
