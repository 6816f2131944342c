#include "win32_native.h"

#include "toolkit/shell.h"

#include <shellapi.h>

namespace toolkit {

// The shell is loaded at the first address handed over rather than with the
// program: it brings several libraries that start-up does not need.
void ShellOpen(const std::string& address)
{
    using ShellExecuteFunction = decltype(&ShellExecuteW);
    static const auto shellExecute = [] {
        HMODULE shell = LoadLibraryW(L"shell32.dll");
        return shell != nullptr ? reinterpret_cast<ShellExecuteFunction>(reinterpret_cast<void*>(
                                      GetProcAddress(shell, "ShellExecuteW")))
                                : nullptr;
    }();
    if (shellExecute != nullptr)
        shellExecute(nullptr, L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace toolkit
