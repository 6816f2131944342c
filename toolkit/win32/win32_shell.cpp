#include "win32_native.h"

#include "toolkit/shell.h"

#include <shellapi.h>

namespace toolkit {

void ShellOpen(const std::string& address)
{
    ShellExecuteW(nullptr, L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace toolkit
