// Reports what a Windows screen reader reads of the program's controls: for
// every child window of the program's visible forms, the name, role and
// description of its accessible object, one JSON object a line.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <oleacc.h>

#include "probe_json.h"

#include <cstdio>
#include <string>

namespace {

// Accessible texts may be null.
std::string QuotedText(const wchar_t* text)
{
    return Quoted(std::wstring(text != nullptr ? text : L""));
}

// The keyboard focus of the program's thread: this probe runs in a process
// of its own.
bool Focused(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
           info.hwndFocus == window;
}

BOOL CALLBACK ReportControl(HWND window, LPARAM form)
{
    wchar_t type[64] = {};
    GetClassNameW(window, type, 64);
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    IAccessible* accessible = nullptr;
    BSTR name = nullptr;
    BSTR description = nullptr;
    long role = -1;
    const HRESULT found = AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                                     reinterpret_cast<void**>(&accessible));
    if (SUCCEEDED(found)) {
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        accessible->get_accName(self, &name);
        accessible->get_accDescription(self, &description);
        VARIANT kind;
        VariantInit(&kind);
        if (SUCCEEDED(accessible->get_accRole(self, &kind)) && kind.vt == VT_I4)
            role = kind.lVal;
        accessible->Release();
    }
    std::printf("{\"form\": %lld, \"class\": %s, \"text\": %s, \"name\": %s, \"role\": %ld, "
                "\"description\": %s, \"focused\": %s, \"result\": %ld}\n",
                static_cast<long long>(form), QuotedText(type).c_str(), QuotedText(text).c_str(),
                QuotedText(name).c_str(), role, QuotedText(description).c_str(),
                Focused(window) ? "true" : "false", long(found));
    SysFreeString(name);
    SysFreeString(description);
    return TRUE;
}

BOOL CALLBACK ReportForm(HWND window, LPARAM)
{
    wchar_t type[64] = {};
    GetClassNameW(window, type, 64);
    if (IsWindowVisible(window) && lstrcmpW(type, L"ToolkitForm") == 0)
        EnumChildWindows(window, ReportControl, LPARAM(window));
    return TRUE;
}

}  // namespace

int main()
{
    CoInitialize(nullptr);
    EnumWindows(ReportForm, 0);
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
