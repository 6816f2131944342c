// What a screen reader is given to say, and where the keyboard focus goes:
// the question named in full on the answers, the focus on the answers
// whenever a new question is shown, and About's links reached by Tab and
// pressed from the keyboard.
#include "program.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace questionnaire;

namespace {

// Reads names, roles and descriptions through Qt's accessibility interface, as a screen reader
// would, and checks them together with the keyboard focus. Heard() builds the expected name of the
// answer group from a question number counted from 1, so number 2 takes the text of Get(1), with a
// prefix for a new pass. AnswerAndNext() moves the program on and AssertOnTheAnswersOf() then
// checks index, name and focus. About is modal, so WhileAboutIsOpen() runs its checks from a timer
// inside ShowModal().
QString Heard(int number, const QString& prefix = {})
{
    return prefix + QString("Вопрос %1 из 16: ").arg(number) +
           QString::fromStdString(Questions.Get(number - 1));
}

}  // namespace

class SpeechTest : public QObject {
    Q_OBJECT

    ToneCapture tones;
    std::unique_ptr<RunningProgram> program;

    static QRadioButton* Answer(int position) { return RunningProgram::Answer(position); }
    static QPushButton* Next() { return RunningProgram::Next(); }
    QString GroupName() const
    {
        // The group has no visible caption, so this name is where the question reaches someone who
        // is on the answers.
        return QAccessible::queryAccessibleInterface(WidgetOf(Form1->RadioGroup1))
            ->text(QAccessible::Name);
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 6)); }
    // Picks an answer by mouse and presses Next in one of the three ways.
    void AnswerAndNext(int position, const QString& how)
    {
        Click(Answer(position));
        if (how == "click") {
            Click(Next());
            return;
        }
        // The mouse left the focus elsewhere, so Next takes it first, as it would for a keyboard
        // user.
        Next()->setFocus();
        QTest::keyClick(Next(), how == "Space" ? Qt::Key_Space : Qt::Key_Return);
    }
    // A failed check in here returns to the caller, which goes on with its next step; the failure
    // is still recorded.
    void AssertOnTheAnswersOf(int number, const QString& prefix = {})
    {
        QCOMPARE(QuestionIndex, number);
        QCOMPARE(GroupName(), Heard(number, prefix));
        // The window's focus: after a message box, the window has it again
        // once the window manager gives the window back the focus.
        QCOMPARE(WindowOf(Form1)->focusWidget(), Answer(0));
        if (WindowOf(Form1)->isActiveWindow())
            QCOMPARE(QApplication::focusWidget(), Answer(0));
    }

    QWidget* About() const { return WindowOf(Form2); }
    // Runs what a user does while About is open, then closes it.
    void WhileAboutIsOpen(const std::function<void()>& user)
    {
        bool ran = false;
        // Has to be queued before ShowModal(), which does not return until Form2->Close() has been
        // called from here.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitForWindowActive(About()));
            // A failed check inside user() leaves that lambda alone, so Close() is still reached
            // and the test does not hang.
            user();
            ran = true;
            Form2->Close();
        });
        Form2->ShowModal();
        // Fails if About returned without the user's steps having run to their end.
        QVERIFY(ran);
    }

private slots:
    void init()
    {
        program = std::make_unique<RunningProgram>();
        QVERIFY(QTest::qWaitForWindowActive(WindowOf(Form1)));
    }
    void cleanup() { program.reset(); }

    void theFirstQuestionIsNamedOnTheAnswersWhichHaveTheFocus()
    {
        AssertOnTheAnswersOf(1);
        // Nothing of it is on screen: the group has no caption.
        QVERIFY(qobject_cast<QGroupBox*>(WidgetOf(Form1->RadioGroup1))->title().isEmpty());
    }

    void theQuestionBoxHasANameOfItsOwnAndStaysEditable()
    {
        auto* box = qobject_cast<QPlainTextEdit*>(WidgetOf(Form1->Memo1));
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                 QString("Текст вопроса"));
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
    }

    void everyNextQuestionIsNamedAndFocused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return") << "Return";
        QTest::newRow("Space") << "Space";
        QTest::newRow("click") << "click";
    }
    void everyNextQuestionIsNamedAndFocused()
    {
        QFETCH(QString, how);
        // Question 1 is up from the start, so 15 rounds lead to question 16, and the last Next,
        // with its result box, is never pressed.
        for (int number = 2; number <= 16; ++number) {
            // The remainder varies the answer: 2, 0, 1 and so on. The focus must return to answer
            // 0 whichever was picked.
            AnswerAndNext(number % 3, how);
            AssertOnTheAnswersOf(number);
        }
    }

    void spaceAfterNextPicksAnAnswerAndTypesNothing()
    {
        AnswerAndNext(1, "Space");
        // Answer 1 was picked before, so index 0 shows that the focus had moved to the first
        // answer. Had it gone to the editable question box, the space would have changed the text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 0);
        QCOMPARE(RunningProgram::ShownQuestion(), Questions.Get(1));
        QVERIFY(Next()->isEnabled());
    }

    void aNewPassSaysSoAndFocusesItsFirstQuestion()
    {
        // The second round makes sure the prefix is there again and has not been added twice.
        for (int pass = 1; pass <= 2; ++pass) {
            for (int number = 1; number <= 16; ++number)
                AnswerAndNext(2, "Return");
            // One instruction plus one result for a finished pass: 2 boxes after the first, 3
            // after the second.
            QCOMPARE(program->boxes->seen.size(), 1 + pass);
            AssertOnTheAnswersOf(1, "Тест начат заново. ");
            QCOMPARE(RunningProgram::ShownQuestion(), Questions.Get(0));
        }
    }

    void theAboutSentenceIsHeardWholeAndShownAsDesigned()
    {
        auto name = [](toolkit::TLabel* label) {
            return QAccessible::queryAccessibleInterface(WidgetOf(label))->text(QAccessible::Name);
        };
        // The spoken sentence is complete, while the shown text has a gap and stops before the
        // host. Label2 and Label3 carry those two parts, so a reader of Label1 alone would miss
        // them.
        QCOMPARE(name(Form2->Label1),
                 QString("Разработал Ludrevan, специально для сайта " SOCIABILITY_SITE_HOST));
        QCOMPARE(qobject_cast<QLabel*>(WidgetOf(Form2->Label1))->text(),
                 QString("Разработал               , специально для сайта"));
        // Ok, which has the focus when About opens, tells it too.
        QCOMPARE(QAccessible::queryAccessibleInterface(WidgetOf(Form2->Button1))
                     ->text(QAccessible::Description),
                 name(Form2->Label1));
        QCOMPARE(name(Form2->Label2), QString("Ludrevan"));
        QCOMPARE(name(Form2->Label3), QString(SOCIABILITY_SITE_HOST));
    }

    void tabGoesFromOkToTheNameToTheHostAndRound()
    {
        QWidget* ok = WidgetOf(Form2->Button1);
        QWidget* name = WidgetOf(Form2->Label2);
        QWidget* host = WidgetOf(Form2->Label3);
        WhileAboutIsOpen([&] {
            QCOMPARE(QApplication::focusWidget(), ok);
            QList<QWidget*> forward;
            // Three Tabs make the full circle from Ok: the name, the host, then Ok again.
            // Shift+Tab from there must lead back to the host.
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                forward.append(QApplication::focusWidget());
            }
            QCOMPARE(forward, (QList<QWidget*>{name, host, ok}));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), host);
            for (QWidget* link : {name, host}) {
                auto* described = QAccessible::queryAccessibleInterface(link);
                QCOMPARE(described->role(), QAccessible::Link);
                QVERIFY(described->state().focusable);
            }
        });
    }

    void aClickDoesNotMoveTheFocusToALink()
    {
        // An empty handler keeps the click from running the program's own action for the link.
        Form2->Label2->OnClick = [](toolkit::TObject*) {};
        WhileAboutIsOpen([&] {
            Click(WidgetOf(Form2->Label2));
            // The focus stays on Ok, so a link gets it from the keyboard and not from the mouse.
            QCOMPARE(QApplication::focusWidget(), WidgetOf(Form2->Button1));
        });
    }

    void keysOnAFocusedLinkPressItAsAClickDoes_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<int>("key");
        // Gives six rows, such as "Label2 Space". They hold label numbers because the forms do not
        // exist yet when the rows are made.
        for (int label : {2, 3}) {
            const QByteArray name = "Label" + QByteArray::number(label);
            QTest::newRow(name + " Return") << label << int(Qt::Key_Return);
            QTest::newRow(name + " keypad Enter") << label << int(Qt::Key_Enter);
            QTest::newRow(name + " Space") << label << int(Qt::Key_Space);
        }
    }
    void keysOnAFocusedLinkPressItAsAClickDoes()
    {
        QFETCH(int, label);
        QFETCH(int, key);
        toolkit::TLabel* link = label == 2 ? Form2->Label2 : Form2->Label3;
        QList<toolkit::TObject*> pressed;
        // Both links write to one list, so a list with just the tested link proves one press, the
        // right sender and silence from the other link.
        Form2->Label2->OnClick = [&](toolkit::TObject* s) { pressed.append(s); };
        Form2->Label3->OnClick = [&](toolkit::TObject* s) { pressed.append(s); };
        WhileAboutIsOpen([&] {
            QWidget* widget = WidgetOf(link);
            widget->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), widget);
            QTest::keyClick(widget, Qt::Key(key));
            QCOMPARE(pressed, QList<toolkit::TObject*>{link});
            QVERIFY2(About()->isVisible(), "pressing a link leaves About open");
            QCOMPARE(QApplication::focusWidget(), widget);
        });
    }

    void thePlainLabelTakesNoFocus()
    {
        // Label1 is plain text; a stop there would break the round of Ok, name and host.
        QCOMPARE(WidgetOf(Form2->Label1)->focusPolicy(), Qt::NoFocus);
    }
};

FORMS_TEST_MAIN(SpeechTest)
#include "speech_test.moc"
