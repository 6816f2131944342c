#include "qt_native.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace toolkit {
namespace {

// The program takes no command line: Qt sees only the program's name.
int argc = 1;
std::string programName;
char* argv[] = {nullptr, nullptr};

// Qt's messages while it connects to the window system. Without a display
// Qt says so in several lines and then aborts; the person gets one line
// and status 1 instead. On success the messages go out as Qt wrote them.
struct StartupMessages {
    QtMessageHandler previous = nullptr;
    std::vector<std::pair<QtMsgType, QString>> held;
};
StartupMessages* startup = nullptr;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        startup->held.emplace_back(type, text);
        return;
    }
    bool noDisplay = false;
    for (const auto& [_, held] : startup->held)
        noDisplay = noDisplay || held.contains(QLatin1String("could not connect to display"));
    const QByteArray display = qgetenv("DISPLAY");
    if (noDisplay && display.isEmpty())
        std::fprintf(stderr, "%s: no display to show the windows on (DISPLAY is not set)\n",
                     programName.c_str());
    else if (noDisplay)
        std::fprintf(stderr, "%s: cannot open the display \"%s\"\n", programName.c_str(),
                     display.constData());
    else
        std::fprintf(stderr, "%s: cannot start the window system: %s\n", programName.c_str(),
                     qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
    // Qt is half way through making the application and would abort here;
    // the exit handlers and static destructors must not meet its half-made
    // state, so the process ends at once, as an abort would, with status 1.
    std::_Exit(1);
}

void StartQt(const std::string& name)
{
    programName = name;
    argv[0] = programName.data();
    StartupMessages messages;
    startup = &messages;
    messages.previous = qInstallMessageHandler(HoldStartupMessage);
    new QApplication(argc, argv);
    qInstallMessageHandler(messages.previous);
    startup = nullptr;
    for (const auto& [type, text] : messages.held)
        messages.previous(type, QMessageLogContext(), text);
}

// Without a session bus, libdbus "autolaunches" one through dbus-launch at
// Qt's first use of the bus, which leaves a daemon and ~/.dbus behind. An
// address of a transport libdbus does not know makes every connection fail
// at once instead; a desktop's own address is never replaced.
void KeepFromAutolaunchingTheBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0')
        setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
}

}  // namespace

void TApplication::Initialize()
{
    if (QApplication::instance() == nullptr) {
        KeepFromAutolaunchingTheBus();
        StartQt(ProgramTexts().Name);
    }
    InstallAccessibility();
    // The program ends when its main form closes, not when the last window
    // does: the instruction box is the only window for a while at start-up.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::SetIcon(const TIcon& icon)
{
    const QImage image(icon.Rgb.data(), icon.Width, icon.Height, icon.Width * 3,
                       QImage::Format_RGB888);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
}

void TApplication::Run()
{
    if (TForm* main = MainForm()) {
        // Every form's window is made now, in the order the forms were
        // created, before the main one shows: a dialog whose window was made
        // only at its first opening hands the focus back differently when it
        // closes (to the first answer instead of nowhere).
        for (TForm* form : forms_)
            RealisedWindow(form);
        main->Show();
        QApplication::exec();
    }
    ReleaseForms();
}

}  // namespace toolkit
