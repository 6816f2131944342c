// The program's own forms, in-process on Qt's offscreen platform, driven by
// mouse clicks: how long Next takes until the next question is painted, and
// how much heap is in use after many passes.
//
//   response_bench presses N     Next to painted, median and p99 over N presses
//   response_bench passes A B C  heap in use after A, B and C whole passes
//
// Each figure is printed as one line "name value unit".
#include "qt_native.h"

#include "AppTexts.h"
#include "Unit1.h"
#include "Unit2.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

// Accepts every message box as soon as it shows, as a quick user would.
class BoxCloser : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QDialog*>(object))
                QTimer::singleShot(0, box, &QDialog::accept);
        return false;
    }
};

// Notes that the widget it watches has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct Window {
    QRadioButton* answer = nullptr;
    QPushButton* next = nullptr;
    QPlainTextEdit* question = nullptr;
};

Window Find()
{
    QWidget* window = Form1->Native()->window;
    Window found;
    found.answer = window->findChildren<QRadioButton*>().value(1);
    found.next = window->findChild<QPushButton*>();
    found.question = window->findChild<QPlainTextEdit*>();
    if (found.answer == nullptr || found.next == nullptr || found.question == nullptr) {
        std::fprintf(stderr, "the main window's controls were not found\n");
        std::exit(2);
    }
    return found;
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 6));
}

// Lets every queued event, paints included, run to its end.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// One answer and Next; returns the milliseconds from the click on Next to
// the end of the question box's paint, or a negative number when this Next
// ended the pass (a result box then came and went instead).
double Press(const Window& window, PaintWatch& watch)
{
    Click(window.answer);
    Settle();
    const bool endsPass = questionnaire::QuestionIndex >= questionnaire::Questions.Count();
    watch.painted = false;
    const auto start = std::chrono::steady_clock::now();
    Click(window.next);
    while (!watch.painted)
        QCoreApplication::processEvents();
    const auto end = std::chrono::steady_clock::now();
    if (endsPass)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void Pass(const Window& window, PaintWatch& watch)
{
    const int count = questionnaire::Questions.Count();
    for (int i = 0; i < count; ++i)
        Press(window, watch);
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(q * double(values.size())));
    return values[index];
}

}  // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if ((mode != "presses" && mode != "passes") || argc < 3) {
        std::fprintf(stderr, "usage: %s presses N | passes A [B ...]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The start tone goes to a device that swallows it at once.
    QTemporaryDir home;
    QFile config(QDir(home.path()).filePath(".asoundrc"));
    if (!config.open(QIODevice::WriteOnly) || config.write("pcm.!default { type null }\n") < 0)
        return 2;
    config.close();
    qputenv("HOME", home.path().toUtf8());

    toolkit::Application->SetProgramTexts(AppTexts());
    toolkit::Application->Initialize();
    BoxCloser closer;
    qApp->installEventFilter(&closer);
    toolkit::Application->CreateForm(Form1);
    toolkit::Application->CreateForm(Form2);
    Form1->Show();
    Settle();
    const Window window = Find();
    PaintWatch watch;
    window.question->viewport()->installEventFilter(&watch);

    if (mode == "presses") {
        const int presses = std::atoi(argv[2]);
        std::vector<double> times;
        while (int(times.size()) < presses) {
            const double ms = Press(window, watch);
            if (ms >= 0)
                times.push_back(ms);
        }
        std::printf("next_to_painted_median %.4f ms\n", Quantile(times, 0.5));
        std::printf("next_to_painted_p99 %.4f ms\n", Quantile(times, 0.99));
    } else {
        int done = 0;
        for (int i = 2; i < argc; ++i) {
            const int target = std::atoi(argv[i]);
            while (done < target) {
                Pass(window, watch);
                ++done;
            }
            std::printf("heap_in_use_after_%d_passes %zu B\n", done, mallinfo2().uordblks);
        }
    }
    std::fflush(stdout);
    toolkit::Application->ReleaseForms();
    return 0;
}
