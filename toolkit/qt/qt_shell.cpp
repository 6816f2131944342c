#include "qt_native.h"

#include "toolkit/shell.h"

#include <QProcess>
#include <QStringList>

namespace toolkit {

void ShellOpen(const std::string& address)
{
    // The address is one argument of the desktop's opener; no shell reads it.
    QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{ToQt(address)});
}

}  // namespace toolkit
