// The main window as the user meets it: layout, keyboard, a whole pass.
#include "program.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

using namespace questionnaire;

// Drives the real main window with simulated clicks and keys, then checks both the widgets and the
// program's own state: QuestionIndex, Score, Questions and the message boxes seen. init() builds a
// RunningProgram before a test and cleanup() destroys it, so a test starts at question 1 with a
// score of 0 and the instruction already dismissed. Message boxes are modal, so a click that
// raises one returns after the BoxAnswerer's timer has pressed a key in it. The tone capture
// outlives these rebuilds and keeps adding up, which is why tests compare tone counts with one
// taken earlier.
class MainWindowTest : public QObject {
    Q_OBJECT

    ToneCapture tones;
    // Declared after tones, so HOME already points at the capture's configuration when init()
    // makes the first form.
    std::unique_ptr<RunningProgram> program;

    static QRadioButton* Answer(int position) { return RunningProgram::Answer(position); }
    static QPushButton* Next() { return RunningProgram::Next(); }
    QPlainTextEdit* QuestionBox() const
    {
        // The cast gives null if Memo1 is ever backed by another widget class, and the callers use
        // the result unchecked.
        return qobject_cast<QPlainTextEdit*>(WidgetOf(Form1->Memo1));
    }
    // Clicks near the top left corner, because the default, the centre, may miss the part of a
    // wide radio button that reacts to the mouse.
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 6)); }
    // Picks an answer and presses Next, as with the mouse.
    void AnswerWith(int position)
    {
        // The answer has to come first: Next is disabled until one is picked, and a disabled
        // button ignores the click.
        Click(Answer(position));
        Click(Next());
    }

private slots:
    void init()
    {
        program = std::make_unique<RunningProgram>();
        // Keyboard focus is reported for the active window, so the focus tests would read null if
        // they ran before activation.
        QVERIFY(QTest::qWaitForWindowActive(WindowOf(Form1)));
    }
    void cleanup() { program.reset(); }

    void startsWithTheInstructionAloneThenTheFirstQuestionAndTheTone()
    {
        // init() went through start-up: one box, the instruction, no window shown behind it.
        QCOMPARE(program->boxes->seen.size(), 1);
        QCOMPARE(program->boxes->seen[0].text, QString::fromUtf8(IntroText));
        QCOMPARE(program->boxes->seen[0].title, QString::fromUtf8(TitleText));
        QCOMPARE(QuestionBox()->toPlainText(), QString::fromStdString(Questions.Get(0)));
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), -1);
        QVERIFY(!Next()->isEnabled());
        QCOMPARE(Questions.Count(), 16);
        // QuestionIndex counts from 1 while Questions.Get counts from 0, so question 1 is the text
        // of Get(0).
        QCOMPARE(QuestionIndex, 1);
        QCOMPARE(Score, 0);
    }

    void instructionBoxIsUpBeforeAnyWindowIsVisible()
    {
        // Undoes the start-up of init() so that it can be watched again. The first answerer goes
        // too, or it could dismiss the new box before the local one has looked.
        program->boxes.reset();
        toolkit::Application->ReleaseForms();
        // Stays -1 if no box comes up, which tells "never looked" from "looked and found no
        // window".
        int visibleWindows = -1;
        BoxAnswerer answerer;
        answerer.whileUp = [&](QDialog* box) {
            visibleWindows = 0;
            for (QWidget* window : QApplication::topLevelWidgets())
                visibleWindows += window->isVisible() && window != box;
        };
        const int tonesBefore = tones.Tones();
        toolkit::Application->CreateForm(Form1);
        QCOMPARE(visibleWindows, 0);
        // CreateForm leaves the window hidden; in a normal start RunningProgram calls Show
        // afterwards.
        QVERIFY(!WindowOf(Form1)->isVisible());
        QCOMPARE(tones.Tones(), tonesBefore + 1);  // sounded before the window shows
        QCOMPARE(answerer.seen.size(), 1);
    }

    void windowHasItsDesignedFrame()
    {
        QWidget* window = WindowOf(Form1);
        QCOMPARE(window->windowTitle(), QString::fromUtf8(TitleText));
        QCOMPARE(window->pos(), QPoint(192, 107));
        QCOMPARE(Form1->ClientWidth(), 418);
        QCOMPARE(Form1->ClientHeight(), 286);
        QWidget* client = Form1->Native()->client;
        QCOMPARE(client->size(), QSize(418, 286));
        QMenuBar* menu = window->findChild<QMenuBar*>();
        QVERIFY(menu != nullptr);
        // The client area begins right under the menu bar, so the height of 286 leaves the menu
        // out, and control positions count from below it.
        QCOMPARE(client->mapTo(window, QPoint(0, 0)), QPoint(0, menu->height()));
        // Fixed size: it cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void controlsSitAtTheirRectangles_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(0, 144, 417, 105);
        QTest::newRow("Button1") << "Button1" << QRect(168, 256, 75, 25);
        // Memo1 covers rows 0 to 144 and RadioGroup1 starts at row 144, so the two share one row
        // of pixels.
        QTest::newRow("Memo1") << "Memo1" << QRect(0, 0, 417, 145);
    }
    void controlsSitAtTheirRectangles()
    {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        // Qt calls the data function before init() has made the forms, so the rows carry names,
        // and the pointers are looked up here. Both lists must keep the same order, as the index
        // in one is used in the other.
        const toolkit::TControl* controls[] = {Form1->RadioGroup1, Form1->Button1, Form1->Memo1};
        const QStringList names{"RadioGroup1", "Button1", "Memo1"};
        QWidget* widget = WidgetOf(controls[names.indexOf(control)]);
        QCOMPARE(widget->geometry(), rect);
        QCOMPARE(widget->parentWidget(), Form1->Native()->client);
        QVERIFY(widget->isVisible());
    }

    void controlsHaveTheirTextsAndSettings()
    {
        QCOMPARE(Form1->RadioGroup1->ItemCount(), 3);
        const QStringList items{"Да", "Иногда", "Нет"};
        // -1 means "not known yet". Item 0 sets previousTop, item 1 sets the spacing, and item 2
        // is the first whose distance is compared with it.
        int previousTop = -1;
        int spacing = -1;
        for (int i = 0; i < 3; ++i) {
            QRadioButton* item = Answer(i);
            QCOMPARE(item->text(), items[i]);
            QVERIFY(!item->isChecked());
            QVERIFY(WidgetOf(Form1->RadioGroup1)->rect().contains(item->geometry()));
            if (previousTop >= 0) {
                if (spacing >= 0)
                    QCOMPARE(item->y() - previousTop, spacing);  // evenly spaced, one column
                spacing = item->y() - previousTop;
                QCOMPARE(item->x(), Answer(0)->x());
            }
            previousTop = item->y();
        }
        QCOMPARE(qobject_cast<QGroupBox*>(WidgetOf(Form1->RadioGroup1))->title(), QString());

        QCOMPARE(Next()->text(), QString("Далее"));
        // Were it the default button, Enter in another control could press it;
        // enterElsewherePressesNothing() tests the same rule with keys.
        QVERIFY(!Next()->isDefault());

        QPlainTextEdit* memo = QuestionBox();
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!memo->isReadOnly());
        QVERIFY(memo->tabChangesFocus());
        // The longest question wraps into lines that all fit the box.
        Form1->Memo1->SetText(Questions.Get(10));
        // A QPlainTextEdit's document gives its height in lines, not pixels, so more than 1 means
        // the text did wrap. The scroll maximum of 0 then shows that no line sticks out sideways.
        QVERIFY(memo->document()->size().height() > 1);
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
    }

    void menuHasFileExitAndAbout()
    {
        QMenuBar* menu = WindowOf(Form1)->findChild<QMenuBar*>();
        const QList<QAction*> top = menu->actions();
        // A failed QCOMPARE leaves the test function, so the size checks also guard the indexing
        // after them.
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QString("File"));
        QVERIFY(top[0]->menu() != nullptr);
        QCOMPARE(top[0]->menu()->actions().size(), 1);
        QCOMPARE(top[0]->menu()->actions()[0]->text(), QString("Exit"));
        QCOMPARE(top[1]->text(), QString("About"));
        QVERIFY(top[1]->menu() == nullptr);  // a command, not a drop-down
    }

    void fontIsTheDesignedFaceOrASansSerifWithCyrillic()
    {
        const QFont font = QuestionBox()->font();
        // QFont holds the face that was asked for; QFontInfo tells which one the system really
        // matched, and that is the one to judge.
        const QFontInfo info(font);
        QCOMPARE(info.pixelSize(), 11);
        const QStringList acceptable{
            "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
            "Arial",         "DejaVu Sans",          "FreeSans"};
        QVERIFY2(acceptable.contains(info.family()), qPrintable(info.family()));
        const QFontMetrics metrics(font);
        // Ё and ё lie outside the unbroken Unicode run from А to я, so a font may have the other
        // letters and still lack these two.
        for (QChar c : QString("ДаИногдаНетЁё"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        QCOMPARE(QFontInfo(Next()->font()).family(), info.family());
    }

    void tabVisitsAnswersThenNextThenTheQuestionBox()
    {
        Click(Answer(1));  // enables Next, so that Tab may stop on it
        QVERIFY(Next()->isEnabled());
        Answer(1)->setFocus();
        QCOMPARE(QApplication::focusWidget(), Answer(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Next());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), QuestionBox());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab comes back to the chosen answer, not to the first one: the radio buttons act as a
        // single stop, held by the checked button.
        QVERIFY2(QApplication::focusWidget() == Answer(1),
                 "Tab leaves the question box, typing no tab");
        QVERIFY(!QuestionBox()->toPlainText().contains('\t'));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), QuestionBox());
    }

    void keyboardPicksAnswers()
    {
        Answer(0)->setFocus();
        QTest::keyClick(Answer(0), Qt::Key_Space);
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 0);
        QVERIFY(Next()->isEnabled());
        // Within the group an arrow moves the focus and the choice together, so both are checked
        // after the key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Answer(1));
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 1);
    }

    // From the first answer with none chosen, as every question opens: an
    // arrow picks as a click does, round the column's ends.
    void arrowsPickFromNothingChosen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("picked");
        QTest::newRow("Down") << int(Qt::Key_Down) << 1;
        QTest::newRow("Right") << int(Qt::Key_Right) << 1;
        // Up from answer 0 goes round to answer 2, the last one; Left does the same.
        QTest::newRow("Up") << int(Qt::Key_Up) << 2;
        QTest::newRow("Left") << int(Qt::Key_Left) << 2;
    }
    void arrowsPickFromNothingChosen()
    {
        QFETCH(int, key);
        QFETCH(int, picked);
        Answer(0)->setFocus();
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), -1);
        QVERIFY(!Next()->isEnabled());
        QTest::keyClick(Answer(0), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), Answer(picked));
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), picked);
        QVERIFY2(Next()->isEnabled(), "the arrow's pick raised the group's OnClick");
        Next()->click();
        // On this question the answers 0, 1 and 2 score 2, 1 and 0. Down picks 1 and leaves a
        // score of 1; Up picks 2 and leaves 0.
        QCOMPARE(Score, 2 - picked);
    }

    void focusedNextIsPressedByEnterAndBySpace_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        // Qt gives the main Enter key and the keypad's different key codes, so a handler for one
        // need not catch the other.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void focusedNextIsPressedByEnterAndBySpace()
    {
        QFETCH(int, key);
        Click(Answer(0));
        Next()->setFocus();
        QTest::keyClick(Next(), Qt::Key(key));
        QCOMPARE(QuestionIndex, 2);
        QCOMPARE(Score, 2);
        QCOMPARE(QuestionBox()->toPlainText(), QString::fromStdString(Questions.Get(1)));
    }

    void enterElsewherePressesNothing()
    {
        // Enables Next first. With Next disabled the test would pass even if Enter did reach the
        // button.
        Click(Answer(0));
        // The casts give both pointers one type, without which the list's type could not be
        // deduced.
        for (QWidget* target :
             {static_cast<QWidget*>(Answer(0)), static_cast<QWidget*>(QuestionBox())}) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
        }
        QCOMPARE(QuestionIndex, 1);
        QCOMPARE(Score, 0);
        QCOMPARE(program->boxes->seen.size(), 1);
    }

    void disabledNextCannotBePressed()
    {
        QVERIFY(!Next()->isEnabled());
        Click(Next());
        Next()->setFocus();
        // The keys are sent straight to the button, so the check does not depend on whether a
        // disabled button accepted the focus.
        QTest::keyClick(Next(), Qt::Key_Return);
        QTest::keyClick(Next(), Qt::Key_Space);
        QCOMPARE(QuestionIndex, 1);
        QCOMPARE(program->boxes->seen.size(), 1);  // not even the refusal
    }

    void clearingTheAnswerRaisesNoEvent()
    {
        int clicks = 0;
        // Takes the place of the group's handler for this test; the next init() makes new forms,
        // so the counter does not carry over.
        Form1->RadioGroup1->OnClick = [&](toolkit::TObject*) { ++clicks; };
        // Chooses an answer from code first, so that there is something to clear. Neither call may
        // count as a click.
        Form1->RadioGroup1->SetItemIndex(2);
        Form1->RadioGroup1->SetItemIndex(-1);
        QCOMPARE(clicks, 0);
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), -1);
        // An exclusive QButtonGroup refuses to uncheck its checked button, so ItemIndex() could
        // say -1 while a button still looks chosen.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!Answer(i)->isChecked());
        // A real click does count, which proves that the counter was connected while it stayed at
        // 0.
        Click(Answer(2));
        QCOMPARE(clicks, 1);
    }

    void textTypedIntoTheQuestionBoxDoesNotScore()
    {
        QuestionBox()->setFocus();
        QTest::keyClicks(QuestionBox(), "abc");
        QVERIFY(QuestionBox()->toPlainText().contains("abc"));
        // Typing changes the box alone: answer 1 still scores 1, and the next question replaces
        // the edited text.
        AnswerWith(1);
        QCOMPARE(Score, 1);
        QCOMPARE(QuestionBox()->toPlainText(), QString::fromStdString(Questions.Get(1)));
    }

    void aWholePassByMouseEndsInItsBandAndStartsAgain_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("band");
        QTest::newRow("all Да") << 0 << 7;
        QTest::newRow("all Иногда") << 1 << 4;
        QTest::newRow("all Нет") << 2 << 1;
    }
    void aWholePassByMouseEndsInItsBandAndStartsAgain()
    {
        QFETCH(int, position);
        QFETCH(int, band);
        const int tonesBefore = tones.Tones();
        // 16 is the number of questions. The last Next raises the result box, and the click
        // returns once that box has been answered.
        for (int i = 0; i < 16; ++i)
            AnswerWith(position);
        // The instruction from start-up and one result; starting again shows no second
        // instruction.
        QCOMPARE(program->boxes->seen.size(), 2);
        // Bands count from 1 and the array from 0, so band 7 reads ResultBands[6]. The stored text
        // has CR LF line ends, while the box shows plain LF.
        QCOMPARE(program->boxes->seen[1].text,
                 QString::fromUtf8(ResultBands[std::size_t(band - 1)].text).replace("\r\n", "\n"));
        QCOMPARE(program->boxes->seen[1].title, QString::fromUtf8(TitleText));
        // A new pass: question 1, no answer, Next disabled, and one tone.
        QCOMPARE(QuestionBox()->toPlainText(), QString::fromStdString(Questions.Get(0)));
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), -1);
        QVERIFY(!Next()->isEnabled());
        QCOMPARE(Score, 0);
        QCOMPARE(tones.Tones(), tonesBefore + 1);
    }

    void theMenuIsReachedFromTheKeyboard()
    {
        // Alt alone moves into the menu bar; the arrows and Enter choose.
        QMenuBar* menu = WindowOf(Form1)->findChild<QMenuBar*>();
        Answer(0)->setFocus();
        QTest::keyClick(Answer(0), Qt::Key_Alt);
        QCOMPARE(menu->activeAction(), menu->actions()[0]);
        QTest::keyClick(menu, Qt::Key_Right);
        QCOMPARE(menu->activeAction(), menu->actions()[1]);
        bool aboutOpened = false;
        // Queued before the key press, because the check follows keyClick directly: the timer has
        // to fire in the event loop that runs while About is open, and closing About there lets
        // keyClick return.
        QTimer::singleShot(0, this, [&] {
            aboutOpened = WindowOf(Form2)->isVisible();
            Form2->Close();
        });
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(aboutOpened);
    }

    void exitReleasesTheBankAndClosesTheWindow()
    {
        // Puts the pass at question 2, so that Exit is tried with a test under way.
        AnswerWith(0);
        QAction* exit = WindowOf(Form1)->findChild<QMenuBar*>()->actions()[0]->menu()->actions()[0];
        exit->trigger();
        // Falls from 16 to 0, so question texts cannot be read after Exit.
        QCOMPARE(Questions.Count(), 0);
        QVERIFY(!WindowOf(Form1)->isVisible());
        QCOMPARE(program->boxes->seen.size(), 1);  // no result on the way out
    }
};

// Expands to main(). The class has Q_OBJECT in a source file, so its moc output is included below,
// after the full definition.
FORMS_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
