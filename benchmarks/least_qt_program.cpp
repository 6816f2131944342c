// The least Qt 6 program of the same shape as ours: a modal box with a label
// and a button, then a window, with our title and instruction. Its start-up
// is the floor ours is held to.
#include "floor_text.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    QDialog box;
    box.setWindowTitle(QString::fromUtf8(FloorTitle));
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QString::fromUtf8(FloorText), &box));
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addWidget(ok);
    box.exec();

    QWidget window;
    window.setWindowTitle(QString::fromUtf8(FloorTitle));
    window.resize(418, 286);
    window.show();
    return application.exec();
}
