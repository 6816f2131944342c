#include "qt_native.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace toolkit {
namespace {

// The program takes no command line: Qt sees only the program's name.
int argc = 1;
char programName[] = "sociability-test";
char* argv[] = {programName, nullptr};

}  // namespace

void TApplication::Initialize()
{
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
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
