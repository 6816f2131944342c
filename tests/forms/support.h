// Shared pieces of the in-process tests of the forms: access to the widgets
// behind the toolkit's objects, a stand-in user for modal boxes, and a
// captured tone.
#pragma once

#include "AppTexts.h"
#include "qt_native.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The backend makes widgets only when first needed; a test that looks at
// one needs it, so these make it if need be.
inline QWidget* WidgetOf(const toolkit::TControl* control)
{
    return toolkit::RealisedWidget(control);
}

inline QWidget* WindowOf(toolkit::TForm* form)
{
    return toolkit::RealisedWindow(form);
}

// What the user saw in a message box.
struct SeenBox {
    QString title;
    QString text;
    bool hasIcon = false;
    QRect geometry;
    QString buttons;  // captions, comma-separated
    bool defaultIsOk = false;
};

// Answers every message box that comes up, with a key, like a user at the
// keyboard, and writes down what each showed.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(Qt::Key key = Qt::Key_Return) : key_(key)
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
        timer_.start();
    }

    QList<SeenBox> seen;
    // Runs while a box is up, before it is answered (e.g. to look at the
    // windows behind it).
    std::function<void(QDialog*)> whileUp;

private:
    void Poll()
    {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == answering_)
            return;
        answering_ = box;
        SeenBox s;
        s.title = box->windowTitle();
        s.geometry = box->frameGeometry();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                s.hasIcon = true;
            else
                s.text += label->text();
        }
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            s.buttons += (s.buttons.isEmpty() ? "" : ",") + button->text();
            if (button->isDefault() && button->text() == "OK")
                s.defaultIsOk = true;
        }
        seen.append(s);
        if (whileUp)
            whileUp(box);
        QTest::keyClick(box, key_);
        answering_ = nullptr;
    }

    Qt::Key key_;
    QTimer timer_;
    QDialog* answering_ = nullptr;
};

// A HOME whose ALSA configuration sends the default device's samples into a
// file, so that a test can count the tones the program sounded.
class ToneCapture {
public:
    ToneCapture()
    {
        QFile config(home_.filePath(".asoundrc"));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("pcm.!default { type file; slave.pcm \"null\"; "
                                    "file \"|cat >> %1/tone_%r_%f.raw\"; format \"raw\" }\n")
                         .arg(home_.path())
                         .toUtf8());
        qputenv("HOME", home_.path().toUtf8());
    }

    // Bytes of 16-bit mono samples captured so far.
    qint64 Bytes() const
    {
        qint64 total = 0;
        for (const QFileInfo& file : QDir(home_.path()).entryInfoList({"tone_*.raw"}))
            total += file.size();
        return total;
    }
    // The captured rate, from the file's name; 0 before the first tone.
    int Rate() const
    {
        const QStringList files = QDir(home_.path()).entryList({"tone_*.raw"});
        return files.isEmpty() ? 0 : files.first().section('_', 1, 1).toInt();
    }
    // The number of whole 300 ms tones captured; waits for the writer.
    int Tones() const
    {
        QTest::qWait(50);
        const int rate = Rate();
        return rate == 0 ? 0 : int(Bytes() / (2 * rate * 3 / 10));
    }

private:
    QTemporaryDir home_;
};

// Sets up the process the way the program does, then runs the test class.
#define FORMS_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        toolkit::Application->SetProgramTexts(AppTexts());                                         \
        toolkit::Application->Initialize();                                                        \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
