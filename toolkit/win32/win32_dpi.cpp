// The designed layout is in pixels at 96 dots per inch; each window scales
// it by the DPI of the monitor it is on. The per-monitor functions exist
// since Windows 10 and are looked up when first needed, so that the program
// still starts on older systems, where the system DPI holds for all.
#include "win32_native.h"

namespace toolkit {
namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <class Function>
Function User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

}  // namespace

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignedDpi;
}

int DpiOf(HWND window)
{
    static const auto forWindow = User32Function<DpiForWindow>("GetDpiForWindow");
    if (window != nullptr && forWindow != nullptr) {
        const UINT dpi = forWindow(window);
        if (dpi > 0)
            return int(dpi);
    }
    return SystemDpi();
}

int Scaled(int designed, int dpi)
{
    return MulDiv(designed, dpi, kDesignedDpi);
}

RECT Scaled(const RECT& designed, int dpi)
{
    return {Scaled(designed.left, dpi), Scaled(designed.top, dpi), Scaled(designed.right, dpi),
            Scaled(designed.bottom, dpi)};
}

void AdjustFrame(RECT& frame, DWORD style, bool menu, DWORD extended, int dpi)
{
    static const auto forDpi = User32Function<AdjustForDpi>("AdjustWindowRectExForDpi");
    if (forDpi != nullptr)
        forDpi(&frame, style, menu, extended, UINT(dpi));
    else
        AdjustWindowRectEx(&frame, style, menu, extended);
}

}  // namespace toolkit
