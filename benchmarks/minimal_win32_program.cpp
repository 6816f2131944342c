// The least Win32 program of the same shape as ours: a message box, then a
// window, with our title and instruction. Its start-up under Wine is the
// floor the Windows build is held to.
#include "floor_text.h"

#include <windows.h>

namespace {

// Into a buffer of the caller's: the C++ library's strings would make the
// floor several times its size.
const wchar_t* Widen(const char* text, wchar_t* wide, int room)
{
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, room);
    return wide;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    wchar_t title[128];
    wchar_t text[1024];
    MessageBoxW(nullptr, Widen(FloorText, text, 1024), Widen(FloorTitle, title, 128), MB_OK);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"Window";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"Window", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                418, 286, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
