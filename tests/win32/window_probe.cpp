// Reports the visible top-level windows of the Windows session it runs in,
// and the controls inside each, one JSON object a line, for the checks of
// the Windows build under Wine. It reads what a person sees: captions,
// texts, places, states, and the font each control draws with.
//
// It stays running and answers each line read from its input with one
// report, ended by a line "end", so that a test can look many times a
// second without starting a Windows process each time; a line with the
// word "fonts" asks for the fonts too, "hidden" for the windows not shown.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "probe_json.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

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

const char* Bool(bool value)
{
    return value ? "true" : "false";
}

// The font a control draws with is read inside the program, by font_hook.dll
// hooked onto the window procedures of the control's thread; it answers
// with WM_COPYDATA to this window.
HWND replyWindow = nullptr;
std::string fontAnswer;
HMODULE hookModule = nullptr;
HOOKPROC hookProcedure = nullptr;
std::vector<DWORD> hookedThreads;
bool readFonts = false;
bool readHidden = false;

LRESULT CALLBACK ReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        fontAnswer.assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void PrepareFontQueries()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder.resize(folder.find_last_of(L"\\/") + 1);
    hookModule = LoadLibraryW((folder + L"font_hook.dll").c_str());
    if (hookModule != nullptr)
        hookProcedure = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void*>(GetProcAddress(hookModule, "FontQueryHook")));
    WNDCLASSW type{};
    type.lpfnWndProc = ReplyProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"WindowProbeReply";
    RegisterClassW(&type);
    replyWindow = CreateWindowW(L"WindowProbeReply", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                type.hInstance, nullptr);
}

// Asks the hook inside the window's process: 0 for the font, 1 for the menu.
std::string Query(HWND window, int what)
{
    if (hookProcedure == nullptr)
        return what == 1 ? "[]" : "null";
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    bool hooked = false;
    for (DWORD done : hookedThreads)
        hooked = hooked || done == thread;
    if (!hooked) {
        SetWindowsHookExW(WH_CALLWNDPROC, hookProcedure, hookModule, thread);
        hookedThreads.push_back(thread);
    }
    static const UINT query = RegisterWindowMessageW(L"WindowProbeFontQuery");
    fontAnswer = what == 1 ? "[]" : "null";
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, query, WPARAM(replyWindow), LPARAM(what), SMTO_ABORTIFHUNG, 2000,
                        &ignored);
    return fontAnswer;
}

// An edit control's lines as it wrapped them, each with where its first and
// last letters stand in the client area, and the client area's size: what
// shows whether a line runs past the box or below it.
std::string EditLines(HWND edit)
{
    if (ClassOf(edit) != L"Edit")
        return "null";
    RECT client;
    GetClientRect(edit, &client);
    std::string lines = "{\"client\":[" + std::to_string(client.right) + "," +
                        std::to_string(client.bottom) + "],\"lines\":[";
    const std::wstring whole = TextOf(edit);
    const int count = int(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    for (int line = 0; line < count; ++line) {
        const int start = int(SendMessageW(edit, EM_LINEINDEX, line, 0));
        const int length = int(SendMessageW(edit, EM_LINELENGTH, start, 0));
        // Cut from the whole text: Wine copies only part of a line that
        // EM_GETLINE is asked for from another process.
        const std::wstring text = whole.substr(size_t(start), size_t(length));
        const LRESULT first = SendMessageW(edit, EM_POSFROMCHAR, start, 0);
        const LRESULT last =
            SendMessageW(edit, EM_POSFROMCHAR, start + (length > 0 ? length - 1 : 0), 0);
        lines += (line > 0 ? "," : "") + std::string("{\"text\":") + Quoted(text) +
                 ",\"top\":" + std::to_string(short(HIWORD(first))) +
                 ",\"last_x\":" + std::to_string(short(LOWORD(last))) + "}";
    }
    return lines + "]}";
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
    const bool button = ClassOf(control) == L"Button";
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    const bool checked = button && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const std::wstring text = TextOf(control);
    std::printf("{\"kind\":\"control\",\"top\":%lld,\"parent\":%lld,\"class\":%s,\"text\":%s,"
                "\"screen\":%s,\"enabled\":%s,\"visible\":%s,\"focused\":%s,\"checked\":%s,"
                "\"radio\":%s,\"font\":%s,\"edit\":%s}\n",
                owner->id, reinterpret_cast<long long>(GetParent(control)),
                Quoted(ClassOf(control)).c_str(), Quoted(text).c_str(), Rect(place).c_str(),
                Bool(IsWindowEnabled(control)), Bool(IsWindowVisible(control)),
                Bool(owner->focus == control), Bool(checked),
                Bool(button && (style & BS_TYPEMASK) == BS_RADIOBUTTON),
                readFonts ? Query(control, 0).c_str() : "null", EditLines(control).c_str());
    return TRUE;
}

// Per-monitor DPI of a window, where the system can tell.
int DpiOf(HWND window)
{
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return forWindow != nullptr ? int(forWindow(window)) : 0;
}

BOOL CALLBACK ReportWindow(HWND window, LPARAM)
{
    const bool menu = ClassOf(window) == L"#32768";  // an open drop-down menu
    const bool visible = IsWindowVisible(window) != FALSE;
    if ((!visible && !readHidden) || (TextOf(window).empty() && !menu))
        return TRUE;
    RECT frame;
    GetWindowRect(window, &frame);
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    GUITHREADINFO input{};
    input.cbSize = sizeof(input);
    GetGUIThreadInfo(thread, &input);
    TITLEBARINFO bar{};
    bar.cbSize = sizeof(bar);
    GetTitleBarInfo(window, &bar);
    const auto id = reinterpret_cast<long long>(window);
    std::printf(
        "{\"kind\":\"window\",\"id\":%lld,\"class\":%s,\"title\":%s,\"frame\":%s,"
        "\"client\":[%ld,%ld],\"origin\":[%ld,%ld],\"enabled\":%s,\"owner\":%lld,"
        "\"pid\":%lu,\"dpi\":%d,\"active\":%s,\"in_menu\":%s,\"style\":%ld,"
        "\"title_bar\":%s,\"visible\":%s}\n",
        id, Quoted(ClassOf(window)).c_str(), Quoted(TextOf(window)).c_str(), Rect(frame).c_str(),
        client.right, client.bottom, origin.x, origin.y, Bool(IsWindowEnabled(window)),
        reinterpret_cast<long long>(GetWindow(window, GW_OWNER)), process, DpiOf(window),
        Bool(input.hwndActive == window), Bool((input.flags & GUI_INMENUMODE) != 0),
        long(GetWindowLongPtrW(window, GWL_STYLE)), Rect(bar.rcTitleBar).c_str(), Bool(visible));
    std::printf("{\"kind\":\"menu\",\"top\":%lld,\"items\":%s}\n", id, Query(window, 1).c_str());
    const Owner owner{id, input.hwndFocus};
    EnumChildWindows(window, ReportControl, LPARAM(&owner));
    return TRUE;
}

}  // namespace

int main()
{
    // Our own figures are in screen pixels, whatever the DPI.
    SetProcessDPIAware();
    PrepareFontQueries();
    std::string request;
    while (std::getline(std::cin, request)) {
        // Fonts are read only when asked for: each takes a trip into the
        // program.
        readFonts = request.find("fonts") != std::string::npos;
        readHidden = request.find("hidden") != std::string::npos;
        EnumWindows(ReportWindow, 0);
        std::printf("end\n");
        std::fflush(stdout);
    }
    return 0;
}
