// The Qt backend makes a form's widgets only when first needed: nothing of
// the main window exists while the instruction is up, and what the setters
// kept before reaches the widgets once they are made.
#include "program.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace toolkit;

// A null pointer in Native() shows that a widget has not been made yet. WindowOf makes the window
// when there is none, so the checks for absence read Native() directly and come before such a
// call.
class LazyWidgetsTest : public QObject {
    Q_OBJECT

    ToneCapture tones;  // keeps the start tone off the real device

private slots:
    void nothingOfTheMainWindowIsMadeWhileTheInstructionIsUp()
    {
        QStringList madeWhileUp;
        // Starts true so that the check below fails if the box never comes up and whileUp never
        // runs.
        bool windowMadeWhileUp = true;
        // Must stand before the forms are created: the instruction box comes up and is answered
        // inside those calls.
        BoxAnswerer answerer;
        answerer.whileUp = [&](QDialog* box) {
            // The instruction box is a top-level widget too, so it is left out. Class names are
            // gathered so that a failed comparison tells which widget came too early.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != box)
                    madeWhileUp << window->metaObject()->className();
            windowMadeWhileUp = Form1->Native()->window != nullptr;
        };
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(!windowMadeWhileUp);
        QCOMPARE(madeWhileUp, QStringList());
        // Still nothing after start-up, until the loop shows the window...
        QVERIFY(Form1->Native()->window == nullptr);
        QVERIFY(Form1->MainMenu1->Native()->bar == nullptr);
        QVERIFY(Form2->Native()->window == nullptr);
        // ...which then has the first question, as the start-up left it.
        Form1->Show();
        auto* memo = qobject_cast<QPlainTextEdit*>(Form1->Memo1->Native()->widget.data());
        QVERIFY(memo != nullptr);
        QCOMPARE(memo->toPlainText(), QString::fromStdString(questionnaire::Questions.Get(0)));
        // ShowNextQuestion disabled Next at start-up, when the button had no widget to disable.
        QVERIFY(!Form1->Button1->Native()->widget->isEnabled());
        QVERIFY(Form1->Native()->menuBar != nullptr);
        // Form1 and Form2 outlive the test function, unlike the local forms of the tests below, so
        // they are released explicitly.
        Application->ReleaseForms();
    }

    void whatIsSetBeforeTheWidgetsExistReachesThem()
    {
        TForm form;
        form.SetCaption("Форма");
        form.SetPosition(30, 40);
        form.SetClientSize(300, 200);
        form.SetBorderStyle(TBorderStyle::bsDialog);
        auto* memo = new TMemo(&form);
        memo->SetBounds(1, 2, 150, 60);
        memo->SetText("строка 1\r\nстрока 2");
        memo->SetReadOnly(true);
        memo->SetScrollBars(false);
        memo->SetWordWrap(true);
        auto* group = new TRadioGroup(&form);
        group->SetBounds(0, 70, 200, 90);
        group->SetItems({"один", "два"});
        group->SetItemIndex(1);
        auto* button = new TButton(&form);
        button->SetBounds(10, 170, 75, 25);
        button->SetCaption("Кнопка");
        button->SetEnabled(false);
        auto* label = new TLabel(&form);
        label->SetBounds(100, 170, 90, 13);
        label->SetCaption("Метка");
        label->SetFont(TFont{"MS Sans Serif", -11, clBlue, fsUnderline});

        // The getters, and the memo for its text, answer from what was kept.
        QVERIFY(form.Native()->window == nullptr);
        QCOMPARE(form.Caption(), std::string("Форма"));
        QCOMPARE(form.ClientWidth(), 300);
        // The kept text still has its CR LF; once in the widget, toPlainText gives a single LF for
        // the same break, so the later check compares with a different string.
        QCOMPARE(memo->Native()->text, std::string("строка 1\r\nстрока 2"));
        QCOMPARE(group->ItemIndex(), 1);
        QCOMPARE(group->ItemCount(), 2);
        QVERIFY(!button->Enabled());
        QCOMPARE(label->Caption(), std::string("Метка"));
        QCOMPARE(button->Width(), 75);

        // This call makes the window, without Show(). The checks after it read the Qt objects, not
        // the kept values.
        QWidget* window = WindowOf(&form);
        QCOMPARE(window->windowTitle(), QString("Форма"));
        QCOMPARE(window->pos(), QPoint(30, 40));
        QVERIFY(window->windowFlags() & Qt::Dialog);
        // The size set is that of the client area, the parent of the controls, so it is checked
        // there and not on the window.
        QCOMPARE(form.Native()->client->size(), QSize(300, 200));
        auto* edit = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
        QCOMPARE(edit->geometry(), QRect(1, 2, 150, 60));
        QCOMPARE(edit->toPlainText(), QString("строка 1\nстрока 2"));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Children are found in the order they were added, so items[1] is "два", the one chosen by
        // index 1 before any button existed.
        const QList<QRadioButton*> items = WidgetOf(group)->findChildren<QRadioButton*>();
        QCOMPARE(items.size(), 2);
        QVERIFY(!items[0]->isChecked());
        QVERIFY(items[1]->isChecked());
        QCOMPARE(items[1]->text(), QString("два"));
        QVERIFY(!WidgetOf(button)->isEnabled());
        QCOMPARE(qobject_cast<QPushButton*>(WidgetOf(button))->text(), QString("Кнопка"));
        QCOMPARE(WidgetOf(label)->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(WidgetOf(label)->font().underline());
        // Controls stack in the order they were made, the newest on top.
        const QObjectList children = form.Native()->client->children();
        // For sibling widgets Qt's child list runs from the bottom of the stack to the top, so a
        // smaller index means lower down.
        QVERIFY(children.indexOf(edit) < children.indexOf(WidgetOf(group)));
        QVERIFY(children.indexOf(WidgetOf(group)) < children.indexOf(WidgetOf(label)));

        // From now on a setter updates the widget too.
        memo->SetText("новый");
        button->SetEnabled(true);
        // Qt does not let the checked button of an exclusive group be unchecked by a plain
        // setChecked(false), so returning to no choice needs its own check. ClearAnswer depends on
        // that state between questions.
        group->SetItemIndex(-1);
        QCOMPARE(edit->toPlainText(), QString("новый"));
        QVERIFY(WidgetOf(button)->isEnabled());
        QVERIFY(!items[1]->isChecked());
        QCOMPARE(group->ItemIndex(), -1);
    }

    void aControlMadeOnAShownFormAppearsAtOnce()
    {
        TForm form;
        form.SetClientSize(200, 100);
        form.Show();
        // Waits until the form is really on screen, so the button cannot simply appear along with
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(WindowOf(&form)));
        auto* button = new TButton(&form);
        button->SetCaption("Позже");
        button->SetBounds(5, 5, 80, 25);
        // Taken straight from Native() to see that the widget exists already, with nothing here
        // asking for it.
        QWidget* widget = button->Native()->widget;
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget(), form.Native()->client);
        // Qt leaves a child hidden when it is added to a parent already visible, until the child
        // itself is shown, so this fails if the backend only creates the widget.
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->geometry(), QRect(5, 5, 80, 25));
        QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), QString("Позже"));
    }
};

FORMS_TEST_MAIN(LazyWidgetsTest)
#include "lazy_widgets_test.moc"
