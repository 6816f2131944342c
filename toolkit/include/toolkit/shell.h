#pragma once

#include <string>

namespace toolkit {

// Hands an address ("mailto:...", "http://...") to the desktop, which opens
// it with the registered mail program or browser. Failure is not reported.
void ShellOpen(const std::string& address);

}  // namespace toolkit
