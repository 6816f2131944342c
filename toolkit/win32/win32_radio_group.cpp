// Radio groups: a group box framing one radio button per item, which the
// group checks itself.
#include "win32_native.h"

#include <commctrl.h>

namespace toolkit {
namespace {

// Windows, and Wine 10, send BN_CLICKED for a radio button that gets the
// focus while unchecked, whoever gave it: the program at each question, Tab,
// an arrow. Only a click, Space or an arrow (which the dialog keys handle) is
// the user's pick, and each sends its own BN_CLICKED outside the focus change.
LRESULT CALLBACK ItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data)
{
    auto* impl = reinterpret_cast<TControl::Impl*>(data);
    switch (message) {
    case WM_SETFOCUS: {
        const bool outer = impl->itemTakingFocus;
        impl->itemTakingFocus = true;
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        impl->itemTakingFocus = outer;
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, ItemProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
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
        if (HIWORD(wParam) == BN_CLICKED && item >= 0 && !impl->itemTakingFocus) {
            impl->Check(item);
            impl->Click();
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

}  // namespace

void MakeRadioGroupWindow(TControl::Impl& impl)
{
    impl.hwnd = MakeChild(impl.form->Native()->hwnd, L"BUTTON", BS_GROUPBOX);
    SetWindowSubclass(impl.hwnd, GroupProc, 0, DWORD_PTR(&impl));
    impl.MakeItems();
}

void TControl::Impl::MakeItems()
{
    for (HWND old : itemWindows)
        DestroyWindow(old);
    itemWindows.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        // Not an automatic radio button: the group checks items itself, so
        // that only the user's picks raise OnClick.
        HWND item = MakeChild(hwnd, L"BUTTON", BS_RADIOBUTTON | (i == 0 ? WS_GROUP : 0));
        SetWindowTextW(item, Widen(items[i]).c_str());
        SendMessageW(item, WM_SETFONT, WPARAM(Font()), FALSE);
        SetWindowSubclass(item, ItemProc, 0, DWORD_PTR(this));
        EnableWindow(item, enabled);
        itemWindows.push_back(item);
    }
    Check(itemIndex);
    ArrangeItems();
}

// One column of items sharing the room under the frame's top edge equally,
// each as tall as its share and as wide as the frame less its margins.
void TControl::Impl::ArrangeItems()
{
    if (itemWindows.empty())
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
    const int count = int(itemWindows.size());
    const int itemHeight = room / count;
    const int top = metrics.tmHeight + 1 + (room - itemHeight * count) / 2;
    for (int i = 0; i < count; ++i)
        MoveWindow(itemWindows[size_t(i)], Scaled(8, dpi), top + i * itemHeight,
                   area.right - Scaled(10 + 8, dpi), itemHeight, TRUE);
}

int TControl::Impl::ItemOf(HWND window) const
{
    for (size_t i = 0; i < itemWindows.size(); ++i)
        if (itemWindows[i] == window)
            return int(i);
    return -1;
}

void TControl::Impl::Check(int index)
{
    itemIndex = index;
    for (size_t i = 0; i < itemWindows.size(); ++i)
        SendMessageW(itemWindows[i], BM_SETCHECK, int(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace toolkit
