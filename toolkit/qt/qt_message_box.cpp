#include "qt_native.h"

#include "toolkit/application.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace toolkit {

namespace {

// Centres itself on the screen once its final size is known, on an X11
// desktop. A Wayland compositor places windows itself (sway centres a
// dialog), and an XWayland window moved just after it appears is left drawn
// away from its frame by sway 1.10, where its OK takes no click.
class MessageDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            return;
        const QRect area = screen()->geometry();
        const QRect frame = frameGeometry();
        // A window's position is that of its frame.
        move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
};

}  // namespace

void ShowMessage(const std::string& text)
{
    MessageDialog box(QApplication::activeWindow());
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(ToQt(Application->Title()));
    box.setFont(ToQt(TFont{}));

    const QString message = ToQt(text);
    auto* label = new QLabel(message, &box);
    label->setTextFormat(Qt::PlainText);

    // As wide as the widest line, but never wider than half the screen:
    // longer lines wrap there, every given break is kept.
    QScreen* screen = box.screen();
    const int limit = screen->geometry().width() / 2;
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& line : message.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    label->setWordWrap(widest > limit);
    label->setFixedWidth(std::min(widest, limit) + 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);  // Enter; Escape rejects the box, which also closes it
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* layout = new QVBoxLayout(&box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);

    box.setModal(true);
    box.exec();
}

}  // namespace toolkit
