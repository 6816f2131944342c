#include "win32_native.h"

#include "toolkit/application.h"

namespace toolkit {
namespace {

HICON icon = nullptr;

// A 24-bit colour picture with an all-opaque mask.
HICON MakeIcon(const TIcon& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.Width;
    info.bmiHeader.biHeight = -picture.Height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Wine on a loaded machine once gave a bitmap without its pixels; the
    // window then keeps the system's icon rather than the program writing
    // through a null pointer.
    if (color == nullptr || bits == nullptr) {
        if (color != nullptr)
            DeleteObject(color);
        return nullptr;
    }
    const int stride = (picture.Width * 3 + 3) & ~3;
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t* rgb = &picture.Rgb[size_t((y * picture.Width + x) * 3)];
            std::uint8_t* bgr = rows + y * stride + x * 3;
            bgr[0] = rgb[2];
            bgr[1] = rgb[1];
            bgr[2] = rgb[0];
        }
    }
    // A clear AND mask keeps every pixel of the picture.
    const std::vector<std::uint8_t> clear(size_t((picture.Width + 15) / 16 * 2 * picture.Height));
    HBITMAP mask = CreateBitmap(picture.Width, picture.Height, 1, 1, clear.data());
    ICONINFO parts{TRUE, 0, 0, mask, color};
    HICON result = CreateIconIndirect(&parts);
    DeleteObject(mask);
    DeleteObject(color);
    return result;
}

}  // namespace

HICON ApplicationIcon()
{
    return icon;
}

void SetClassIcon(HWND window, HICON picture)
{
    SetClassLongPtrW(window, GCLP_HICON, LONG_PTR(picture));
    SetClassLongPtrW(window, GCLP_HICONSM, LONG_PTR(picture));
}

void TApplication::Initialize()
{
    RegisterFormClass();
    RegisterMessageClass();
}

void TApplication::SetIcon(const TIcon& picture)
{
    HICON previous = icon;
    icon = MakeIcon(picture);
    // Every form shares one window class, and with it the icon; a form not
    // yet shown takes it when its window is made.
    for (TForm* form : forms_)
        if (HWND window = form->Native()->hwnd)
            SetClassIcon(window, icon);
    if (previous != nullptr)
        DestroyIcon(previous);
}

void TApplication::Run()
{
    if (TForm* main = MainForm()) {
        main->Show();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!HandleDialogKey(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    ReleaseForms();
}

}  // namespace toolkit
