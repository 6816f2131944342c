#include "web_native.h"

#include "toolkit/shell.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, web_open_address, (const char* address), { Page.openAddress(UTF8ToString(address)); });
// clang-format on

namespace toolkit {

namespace {

web::AddressProbe* probe = nullptr;

}  // namespace

web::AddressProbe::AddressProbe()
{
    probe = this;
}

web::AddressProbe::~AddressProbe()
{
    probe = nullptr;
}

// The browser opens the address: a web page in a tab of its own, a mail
// address with the mail program it knows. A link of the page has followed
// its own address already, and is not followed twice.
void ShellOpen(const std::string& address)
{
    if (probe != nullptr)
        probe->address = address;
    else
        web_open_address(address.c_str());
}

}  // namespace toolkit
