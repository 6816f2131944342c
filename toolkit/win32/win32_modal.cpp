// Modal loops and the keyboard of our windows, which behave as dialogs.
#include "win32_native.h"

#include <algorithm>

namespace toolkit {
namespace {

struct Disabling {
    HWND keep;
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM data)
{
    auto* disabling = reinterpret_cast<Disabling*>(data);
    if (window != disabling->keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabling->windows.push_back(window);
    }
    return TRUE;
}

bool IsPushButton(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(name, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool IsMessageBox(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return lstrcmpW(name, MessageClassName) == 0;
}

void MoveAlongTabOrder(TForm* form, bool backwards)
{
    const std::vector<TControl*> stops = form->Native()->TabStops();
    if (stops.empty())
        return;
    const auto count = std::ptrdiff_t(stops.size());
    TControl* current = form->Native()->ControlOf(GetFocus());
    const std::ptrdiff_t at = std::find(stops.begin(), stops.end(), current) - stops.begin();
    std::ptrdiff_t next = backwards ? count - 1 : 0;
    if (at < count)
        next = (at + (backwards ? count - 1 : 1)) % count;
    FocusControl(stops[size_t(next)]);
}

// Arrows move the choice inside a radio group, round its ends, as a pick of
// the user.
bool MoveInsideGroup(TControl* group, HWND focus, WPARAM key)
{
    TControl::Impl& impl = *group->Native();
    const int at = impl.ItemOf(focus);
    if (at < 0)
        return false;
    const int count = int(impl.itemWindows.size());
    const bool backwards = key == VK_UP || key == VK_LEFT;
    const int next = (at + (backwards ? count - 1 : 1)) % count;
    SetFocus(impl.itemWindows[size_t(next)]);
    impl.Check(next);
    impl.Click();
    return true;
}

}  // namespace

bool RunModal(HWND window, const std::function<bool()>& done)
{
    Disabling disabling{window, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, LPARAM(&disabling));
    bool quitting = false;
    MSG message;
    while (!done()) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // The outer loop must see the quit as well.
            PostQuitMessage(int(message.wParam));
            quitting = true;
            break;
        }
        if (!HandleDialogKey(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Enabled again before the modal window goes, so that activation returns
    // to the window under it.
    for (auto it = disabling.windows.rbegin(); it != disabling.windows.rend(); ++it)
        EnableWindow(*it, TRUE);
    return !quitting;
}

bool HandleDialogKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    const WPARAM key = message.wParam;
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_UP && key != VK_DOWN &&
        key != VK_LEFT && key != VK_RIGHT && key != VK_SPACE)
        return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && IsMessageBox(root)) {
        if (key == VK_RETURN || key == VK_ESCAPE)
            AnswerMessage(root);
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    }
    TForm* form = FormOf(root);
    if (form == nullptr)
        return false;
    HWND focus = GetFocus();
    TControl* control = form->Native()->ControlOf(focus);
    const bool controlHeld = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Enter and Space press a focused link label as a click does.
    if (control != nullptr && control->Native()->kind == ControlKind::label &&
        (key == VK_RETURN || key == VK_SPACE)) {
        if ((message.lParam & (1 << 30)) == 0)  // not a key held down
            control->Native()->Click();
        return true;
    }
    if (key == VK_SPACE)
        return false;
    switch (key) {
    case VK_TAB:
        if (controlHeld)
            return false;
        MoveAlongTabOrder(form, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return true;
    case VK_RETURN:
        // A form has no default button: Enter presses only a focused one,
        // and types a line break in a memo.
        if (control != nullptr && control->Native()->kind == ControlKind::memo)
            return false;
        if (IsPushButton(focus) && IsWindowEnabled(focus))
            SendMessageW(focus, BM_CLICK, 0, 0);
        return true;
    case VK_ESCAPE:
        // Nor a cancel button: Escape closes nothing.
        return true;
    default:
        return control != nullptr && control->Native()->kind == ControlKind::radioGroup &&
               MoveInsideGroup(control, focus, key);
    }
}

}  // namespace toolkit
