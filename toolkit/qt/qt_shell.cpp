#include "qt_native.h"

#include "toolkit/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace toolkit {

void ShellOpen(const std::string& address)
{
    // The address is one argument of the desktop's opener; no shell reads it.
    // Only setsid is waited for: --fork starts the opener in a session of its
    // own and returns at once, so a missing, failing or hanging opener leaves
    // the program as it was, the browser it starts outlives the program, and
    // no child is left to reap. posix_spawn does not copy the program's memory
    // as fork does, which a sanitized build pays dearly for. The opener gets
    // the environment without the bus address the program set to keep itself
    // from starting a bus (KeepFromAutolaunchingTheBus).
    static constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS=";
    constexpr std::size_t kBusVariableLength = sizeof kBusVariable - 1;
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, kBusVariable, kBusVariableLength) == 0 &&
            std::strcmp(*variable + kBusVariableLength, kNoSessionBus) == 0)
            continue;
        environment.push_back(*variable);
    }
    environment.push_back(nullptr);

    std::string setsid = "setsid", fork = "--fork", opener = "xdg-open", argument = address;
    char* const arguments[] = {setsid.data(), fork.data(), opener.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "setsid", nullptr, nullptr, arguments, environment.data()) == 0)
        while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
        }
}

}  // namespace toolkit
