// Reports the visible top-level windows of the Windows session it runs in,
// and the controls inside each, one JSON object a line, for the checks of
// the Windows build under Wine. It reads what a person sees: captions,
// texts, places and states.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::string Quoted(const std::wstring& text)
{
    std::string result = "\"";
    for (const char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", unsigned(c));
            result += escape;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// Asked of the window itself: GetWindowText gives only captions of windows
// of another process, not what their controls hold.
std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    text.resize(size_t(copied));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::string Rect(const RECT& rect)
{
    return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
}

struct Owner {
    long long id;
    HWND focus;  // the focused control of the window's thread
};

BOOL CALLBACK ReportControl(HWND control, LPARAM data)
{
    const auto* owner = reinterpret_cast<const Owner*>(data);
    RECT place;
    GetWindowRect(control, &place);
    const bool checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("{\"kind\":\"control\",\"top\":%lld,\"class\":%s,\"text\":%s,\"screen\":%s,"
                "\"enabled\":%s,\"visible\":%s,\"focused\":%s,\"checked\":%s}\n",
                owner->id, Quoted(ClassOf(control)).c_str(), Quoted(TextOf(control)).c_str(),
                Rect(place).c_str(), IsWindowEnabled(control) ? "true" : "false",
                IsWindowVisible(control) ? "true" : "false",
                owner->focus == control ? "true" : "false",
                ClassOf(control) == L"Button" && checked ? "true" : "false");
    return TRUE;
}

BOOL CALLBACK ReportWindow(HWND window, LPARAM)
{
    if (!IsWindowVisible(window) || TextOf(window).empty())
        return TRUE;
    RECT frame;
    GetWindowRect(window, &frame);
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const auto id = reinterpret_cast<long long>(window);
    std::printf("{\"kind\":\"window\",\"id\":%lld,\"class\":%s,\"title\":%s,\"frame\":%s,"
                "\"client\":[%ld,%ld],\"origin\":[%ld,%ld],\"enabled\":%s}\n",
                id, Quoted(ClassOf(window)).c_str(), Quoted(TextOf(window)).c_str(),
                Rect(frame).c_str(), client.right, client.bottom, origin.x, origin.y,
                IsWindowEnabled(window) ? "true" : "false");
    GUITHREADINFO input{};
    input.cbSize = sizeof(input);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &input);
    const Owner owner{id, input.hwndFocus};
    EnumChildWindows(window, ReportControl, LPARAM(&owner));
    return TRUE;
}

}  // namespace

int main()
{
    EnumWindows(ReportWindow, 0);
    return 0;
}
