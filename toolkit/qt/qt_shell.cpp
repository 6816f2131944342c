#include "qt_native.h"

#include "toolkit/shell.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace toolkit {

void ShellOpen(const std::string& address)
{
    // The address is one argument of the desktop's opener; no shell reads it.
    // The opener is never waited for: a missing, failing or hanging one
    // leaves the program as it was.
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments(QStringList{ToQt(address)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")) ==
        QLatin1String(kNoSessionBus))
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    opener.setProcessEnvironment(environment);
    opener.startDetached();
}

}  // namespace toolkit
