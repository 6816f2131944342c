// A storm of random user input at the program's real forms, on Qt's
// offscreen platform: clicks anywhere and on every control, keys, the menu,
// About and its links (with a stand-in opener), and the message boxes, which
// the storm answers itself. After every event the pass must still make
// sense. Events go in through the window system's path, so modality holds as
// it does for a person.
//
//   STORM_SEED    seed of the storm (default: a fixed one); printed on failure
//   STORM_EVENTS  number of events (default 100000)
#include "qt_native.h"

#include "AppTexts.h"
#include "Unit1.h"
#include "Unit2.h"
#include "questionnaire.h"
#include "toolkit/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <random>
#include <vector>

using namespace questionnaire;

namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const qulonglong parsed = value.toULongLong(&ok);
    return ok ? parsed : fallback;
}

const std::vector<std::pair<int, Qt::KeyboardModifiers>> kKeys = {
    {Qt::Key_Tab, {}},
    {Qt::Key_Backtab, Qt::ShiftModifier},
    {Qt::Key_Up, {}},
    {Qt::Key_Down, {}},
    {Qt::Key_Left, {}},
    {Qt::Key_Right, {}},
    {Qt::Key_Space, {}},
    {Qt::Key_Return, {}},
    {Qt::Key_Enter, {}},
    {Qt::Key_Escape, {}},
    {Qt::Key_Home, {}},
    {Qt::Key_End, {}},
    {Qt::Key_Backspace, {}},
    {Qt::Key_Delete, {}},
    {Qt::Key_A, {}},
    {Qt::Key_1, {}},
    {Qt::Key_F10, {}},
    {Qt::Key_F, Qt::AltModifier},
    {Qt::Key_Z, Qt::ControlModifier},
};

// The storm itself: one event per turn of whichever event loop runs, the
// main one or that of a modal box.
class Storm {
public:
    Storm(std::uint64_t seed, std::uint64_t events) : seed_(seed), total_(events), random_(seed) {}

    void Start() { Next(); }
    bool Done() const { return done_; }
    bool Failed() const { return !failure_.isEmpty(); }
    QString Failure() const { return failure_; }
    std::uint64_t Sent() const { return sent_; }
    int ExitsChosen() const { return exits_; }
    int AboutsOpened() const { return abouts_; }
    int ResultsSeen() const { return results_; }

    void CountExit() { ++exits_; }
    void Check(const char* when)
    {
        if (Failed() || Form1 == nullptr || Form2 == nullptr || Questions.Count() == 0)
            return;
        const QString problem = Broken();
        if (!problem.isEmpty())
            Fail(QStringLiteral("%1 (%2)").arg(problem, QString::fromLatin1(when)));
    }

private:
    void Next()
    {
        // Scheduled before the event is sent: if the event opens a modal box,
        // the storm goes on inside the box's own loop.
        QTimer::singleShot(0, [this] { Turn(); });
    }

    void Turn()
    {
        if (done_)
            return;
        // Sending an event runs the pending events too (QTest does): a turn
        // met there waits for the event to be through. Only a modal box's own
        // loop, one level deeper, takes turns while an event is being sent.
        const int level = QThread::currentThread()->loopLevel();
        if (!sendingAtLevel_.empty() && level <= sendingAtLevel_.back()) {
            Next();
            return;
        }
        Check("before the event");
        if (Failed()) {
            done_ = true;
            return;
        }
        if (sent_ >= total_) {
            Unwind();
            return;
        }
        Next();
        ++sent_;
        sendingAtLevel_.push_back(level);
        SendOne();
        sendingAtLevel_.pop_back();
        Check("after the event");
    }

    // Answers what is still up, then ends the storm in the main loop.
    void Unwind()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Next();
            QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            Next();
            const auto buttons = modal->findChildren<QAbstractButton*>();
            if (!buttons.isEmpty())
                Click(buttons.first(), buttons.first()->rect().center());
        } else {
            done_ = true;
        }
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    QList<QWidget*> VisibleWindows() const
    {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() != nullptr)
                windows.append(w);
        return windows;
    }

    // Mostly the window a person would be looking at; sometimes any other.
    QWidget* Target()
    {
        QWidget* front = QApplication::activePopupWidget();
        if (front == nullptr)
            front = QApplication::activeModalWidget();
        if (front == nullptr && Form2 != nullptr && WindowOf(Form2)->isVisible())
            front = WindowOf(Form2);
        const QList<QWidget*> windows = VisibleWindows();
        if (front != nullptr && (windows.isEmpty() || Pick(10) < 7))
            return front;
        return windows.isEmpty() ? nullptr : windows[Pick(int(windows.size()))];
    }

    static QWidget* WindowOf(toolkit::TForm* form) { return toolkit::RealisedWindow(form); }

    void Click(QWidget* widget, QPoint at, bool twice = false)
    {
        QWidget* window = widget->window();
        QWindow* handle = window->windowHandle();
        const QPoint point = widget->mapTo(window, at);
        // The window manager's part: a click activates a window that takes
        // input now.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == window)
            handle->requestActivate();
        if (twice)
            QTest::mouseDClick(handle, Qt::LeftButton, {}, point);
        else
            QTest::mouseClick(handle, Qt::LeftButton, {}, point);
        Log(QStringLiteral("%1 %2 at %3,%4 of %5")
                .arg(twice ? "double-click" : "click", Describe(widget))
                .arg(at.x())
                .arg(at.y())
                .arg(window->windowTitle()));
    }

    static QString Describe(const QWidget* widget)
    {
        QString name = QString::fromLatin1(widget->metaObject()->className());
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            name += QStringLiteral(" '%1'").arg(button->text());
        else if (auto* label = qobject_cast<const QLabel*>(widget))
            name += QStringLiteral(" '%1'").arg(label->text().left(20));
        return name;
    }

    QPoint Anywhere(const QWidget* widget)
    {
        return {Pick(std::max(1, widget->width())), Pick(std::max(1, widget->height()))};
    }

    void SendOne()
    {
        QWidget* window = Target();
        if (window == nullptr)
            return;
        const int kind = Pick(100);
        if (kind < 25) {
            Click(window, Anywhere(window), Pick(20) == 0);
        } else if (kind < 55) {
            // A control of the window, or an item of its menu bar or menu.
            QList<QWidget*> controls;
            for (QWidget* child : window->findChildren<QWidget*>())
                if (child->isVisible())
                    controls.append(child);
            if (auto* menu = qobject_cast<QMenu*>(window)) {
                const auto actions = menu->actions();
                if (!actions.isEmpty()) {
                    const QRect r = menu->actionGeometry(actions[Pick(int(actions.size()))]);
                    Click(menu, r.center());
                    return;
                }
            }
            if (controls.isEmpty())
                return Click(window, Anywhere(window));
            QWidget* control = controls[Pick(int(controls.size()))];
            if (auto* bar = qobject_cast<QMenuBar*>(control); bar && !bar->actions().isEmpty()) {
                const auto actions = bar->actions();
                Click(bar, bar->actionGeometry(actions[Pick(int(actions.size()))]).center());
                return;
            }
            Click(control, Pick(2) ? control->rect().center() : Anywhere(control));
        } else if (kind < 95) {
            // Keys go where the keyboard focus is, as from a real keyboard.
            QWindow* focus = QGuiApplication::focusWindow();
            if (focus == nullptr)
                focus = window->windowHandle();
            const auto& [key, modifiers] = kKeys[Pick(int(kKeys.size()))];
            QTest::keyClick(focus, Qt::Key(key), modifiers);
            Log(QStringLiteral("key %1 (modifiers %2) to %3")
                    .arg(QKeySequence(key).toString())
                    .arg(int(modifiers))
                    .arg(focus->title()));
        } else {
            // The menu bar's own items, at once: File drops down, About opens.
            QMenuBar* bar = WindowOf(Form1)->findChild<QMenuBar*>();
            if (bar == nullptr || bar->actions().isEmpty())
                return;
            const auto actions = bar->actions();
            Click(bar, bar->actionGeometry(actions[Pick(int(actions.size()))]).center());
        }
    }

    // What must hold between any two events; empty when all does.
    QString Broken()
    {
        int modal = 0;
        bool resultUp = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowModality() == Qt::NonModal)
                continue;
            ++modal;
            for (QLabel* label : w->findChildren<QLabel*>())
                for (const ResultBand& band : ResultBands)
                    resultUp = resultUp || label->text() == toolkit::ToQt(band.text);
        }
        if (modal > 1)
            return QStringLiteral("%1 modal boxes are open at once").arg(modal);
        if (resultUp && !resultShown_)
            ++results_;
        resultShown_ = resultUp;
        // Once the result box has been answered, the pass stays counted until
        // the next one begins at its first question.
        passCounted_ = resultUp || (passCounted_ && QuestionIndex != 1);
        if (WindowOf(Form2)->isVisible() && !aboutShown_)
            ++abouts_;
        aboutShown_ = WindowOf(Form2)->isVisible();

        if (QuestionIndex < 1 || QuestionIndex > Questions.Count())
            return QStringLiteral("QuestionIndex is %1").arg(QuestionIndex);
        // While the result box is up, the whole pass has been counted.
        const int counted = passCounted_ ? Questions.Count() : QuestionIndex - 1;
        if (Score < 0 || Score > 2 * counted)
            return QStringLiteral("Score %1 after %2 answers").arg(Score).arg(counted);

        // The person may type into the question box; only an untouched box
        // must show the question.
        auto* memo = qobject_cast<QPlainTextEdit*>(Form1->Memo1->Native()->widget.data());
        const QTextDocument* text = memo->document();
        const bool untouched = text->availableUndoSteps() == 0 && text->availableRedoSteps() == 0;
        const QString shown = memo->toPlainText();
        if (untouched && shown != toolkit::ToQt(Questions.Get(QuestionIndex - 1)))
            return QStringLiteral("question %1 is due, the box shows '%2'")
                .arg(QuestionIndex)
                .arg(shown.left(40));

        const bool chosen = Form1->RadioGroup1->ItemIndex() != -1;
        const bool enabled = Form1->Button1->Enabled();
        if (enabled != chosen || Form1->Button1->Native()->widget->isEnabled() != enabled)
            return QStringLiteral("Next is %1 with %2 answer chosen")
                .arg(enabled ? "enabled" : "disabled", chosen ? "an" : "no");
        return {};
    }

    void Log(const QString& event)
    {
        recent_.push_back(QStringLiteral("#%1 %2").arg(sent_).arg(event));
        if (recent_.size() > 25)
            recent_.pop_front();
    }

    void Fail(const QString& problem)
    {
        failure_ =
            QStringLiteral("%1 at event %4\nseed %2 (replay: STORM_SEED=%2 STORM_EVENTS=%3); the "
                           "last events:\n")
                .arg(problem)
                .arg(seed_)
                .arg(total_)
                .arg(sent_);
        for (const QString& event : recent_)
            failure_ += "  " + event + "\n";
        done_ = true;
    }

    std::uint64_t seed_;
    std::uint64_t total_;
    std::mt19937_64 random_;
    std::uint64_t sent_ = 0;
    bool done_ = false;
    QString failure_;
    std::deque<QString> recent_;
    std::vector<int> sendingAtLevel_;
    int exits_ = 0;
    int abouts_ = 0;
    int results_ = 0;
    bool resultShown_ = false;
    bool passCounted_ = false;
    bool aboutShown_ = false;
};

// A HOME whose default sound device takes the tone at once, and a PATH whose
// only xdg-open writes down what it was asked to open.
class Surroundings {
public:
    Surroundings()
    {
        QFile sound(dir_.filePath(".asoundrc"));
        sound.open(QIODevice::WriteOnly);
        sound.write("pcm.!default { type null }\n");
        QFile opener(dir_.filePath("xdg-open"));
        opener.open(QIODevice::WriteOnly);
        opener.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(OpenedLog()).toUtf8());
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(".config").toUtf8());
        qputenv("PATH", (dir_.path() + ":/usr/bin:/bin").toUtf8());
    }

    QString OpenedLog() const { return dir_.filePath("opened.log"); }

    QStringList Opened() const
    {
        QFile log(OpenedLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

class StormTest : public QObject {
    Q_OBJECT

private slots:
    void theRunHoldsTogetherUnderRandomInput()
    {
        Surroundings surroundings;
        const std::uint64_t seed = FromEnvironment("STORM_SEED", 20261216);
        const std::uint64_t events = FromEnvironment("STORM_EVENTS", 100000);
        Storm storm(seed, events);

        // The storm begins before the forms: the instruction box that the
        // main form's creation shows is its first box to answer.
        storm.Start();
        toolkit::Application->CreateForm(Form1);
        toolkit::Application->CreateForm(Form2);
        // Exit would end the storm; it is counted instead (its own tests
        // are elsewhere).
        Form1->Exit1->OnClick = [&](toolkit::TObject*) { storm.CountExit(); };
        Form1->Show();
        // The main loop, until the storm is over (or far past its time).
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (storm.Done())
                loop.quit();
        });
        poll.start(50);
        QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY2(storm.Done(), "the storm did not end");
        storm.Check("at the end");
        if (storm.Failed()) {
            std::fputs(qPrintable(storm.Failure()), stderr);
            QFAIL("the storm broke the run; see above");
        }

        std::printf("seed %llu: %llu events, %d passes ended, About opened %d times, Exit %d "
                    "times\n",
                    static_cast<unsigned long long>(seed),
                    static_cast<unsigned long long>(storm.Sent()), storm.ResultsSeen(),
                    storm.AboutsOpened(), storm.ExitsChosen());
        QCOMPARE(storm.Sent(), events);
        // The storm reached what it is meant to reach.
        QVERIFY(storm.ResultsSeen() > 0);
        QVERIFY(storm.AboutsOpened() > 0);
        // The links were followed, and every one handed over one of About's
        // two addresses.
        QTest::qWait(200);
        QVERIFY(!surroundings.Opened().isEmpty());
        for (const QString& opened : surroundings.Opened())
            QVERIFY2(opened.startsWith("mailto:") || opened.startsWith("http://"),
                     qPrintable(opened));
        toolkit::Application->ReleaseForms();
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::Application->SetProgramTexts(AppTexts());
    toolkit::Application->Initialize();
    StormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "storm_test.moc"
