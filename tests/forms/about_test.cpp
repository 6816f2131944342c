// The About dialog: its layout, its modality and the hand-off of its links.
#include "program.h"
#include "toolkit/caption_fit.h"

#include <QAccessible>
#include <QFontInfo>
#include <QMenuBar>
#include <QRadioButton>

#include <functional>

using namespace questionnaire;

namespace {

QLabel* LabelOf(toolkit::TLabel* label)
{
    return qobject_cast<QLabel*>(WidgetOf(label));
}

// A PATH whose only xdg-open writes each argument it gets on a line of its
// own, and one with no opener at all.
class FakeOpener {
public:
    FakeOpener()
    {
        QFile script(bin_.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done"
                                    " >> '%1'\necho --- >> '%1'\n")
                         .arg(log_)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", (bin_.path() + ":/usr/bin:/bin").toUtf8());
    }
    ~FakeOpener() { qputenv("PATH", savedPath_); }

    // Every call's arguments, one call a list; waits for the calls expected.
    QList<QStringList> Calls(int expected) const
    {
        QList<QStringList> calls;
        (void)QTest::qWaitFor(
            [&] {
                calls = Read();
                return calls.size() >= expected;
            },
            5000);
        return calls;
    }

private:
    QList<QStringList> Read() const
    {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> calls{{}};
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            if (line == "---")
                calls.append(QStringList{});
            else
                calls.last().append(line);
        }
        calls.removeLast();
        return calls;
    }

    QTemporaryDir bin_;
    QString log_ = bin_.filePath("calls.log");
    QByteArray savedPath_;
};

}  // namespace

class AboutTest : public QObject {
    Q_OBJECT

    ToneCapture tones;  // keeps the start tone off the real device
    std::unique_ptr<RunningProgram> program;

    QWidget* Dialog() const { return WindowOf(Form2); }
    QAction* AboutCommand() const
    {
        return WindowOf(Form1)->findChild<QMenuBar*>()->actions().at(1);
    }
    // Opens About as the menu does, runs what a user does while it is up,
    // and returns once the dialog has closed.
    void WhileOpen(const std::function<void()>& user)
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(Dialog()));
            user();
            ran = true;
            if (Dialog()->isVisible())
                Form2->Close();
        });
        AboutCommand()->trigger();
        QVERIFY(ran);
        QVERIFY(!Dialog()->isVisible());
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3)); }

private slots:
    void init() { program = std::make_unique<RunningProgram>(); }
    void cleanup() { program.reset(); }

    void isMadeHiddenWithItsDesignedFrame()
    {
        QVERIFY(!Dialog()->isVisible());
        QCOMPARE(Dialog()->windowTitle(), QString("О программе"));
        QCOMPARE(Dialog()->pos(), QPoint(220, 156));
        QCOMPARE(Form2->ClientWidth(), 352);
        QCOMPARE(Form2->ClientHeight(), 62);
        QCOMPARE(Dialog()->minimumSize(), Dialog()->maximumSize());
        const Qt::WindowFlags flags = Dialog()->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void controlsHaveTheirRectanglesTextsAndLooks_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("heard");  // the name a screen reader reads
        // The site follows the sentence: a face whose blanks run short of the
        // designed face's moves it on by up to a blank.
        QTest::addColumn<int>("movesOn");
        QTest::newRow("Label1")
            << 0 << QRect(8, 8, 224, 13) << "Разработал               , специально для сайта"
            << false << "Разработал Ludrevan, специально для сайта " SOCIABILITY_SITE_HOST << 0;
        QTest::newRow("Label2") << 1 << QRect(72, 8, 40, 13) << "Ludrevan" << true << "Ludrevan"
                                << 0;
        QTest::newRow("Label3") << 2 << QRect(240, 8, 108, 13) << SOCIABILITY_SITE_HOST << true
                                << SOCIABILITY_SITE_HOST << 4;
        QTest::newRow("Button1") << 3 << QRect(272, 32, 75, 25) << "Ok" << false << "Ok" << 0;
    }
    void controlsHaveTheirRectanglesTextsAndLooks()
    {
        QFETCH(int, control);
        QFETCH(QRect, rect);
        QFETCH(QString, caption);
        QFETCH(bool, link);
        QFETCH(QString, heard);
        QFETCH(int, movesOn);
        toolkit::TControl* controls[] = {Form2->Label1, Form2->Label2, Form2->Label3,
                                         Form2->Button1};
        QWidget* widget = WidgetOf(controls[control]);
        // Labels take the room their captions need in the face in use (the
        // line's own test is below); their places are as designed.
        QCOMPARE(widget->y(), rect.y());
        QVERIFY2(widget->x() >= rect.x() && widget->x() <= rect.x() + movesOn,
                 qPrintable(QString("at x %1").arg(widget->x())));
        if (control == 3)
            QCOMPARE(widget->geometry(), rect);
        QCOMPARE(widget->parentWidget(), Form2->Native()->client);
        const QString shown = control == 3 ? qobject_cast<QPushButton*>(widget)->text()
                                           : qobject_cast<QLabel*>(widget)->text();
        QCOMPARE(shown, caption);
        const QColor text = widget->palette().color(QPalette::WindowText);
        QCOMPARE(text == QColor(Qt::blue), link);
        QCOMPARE(widget->font().underline(), link);
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), 11);
        QCOMPARE(QFontInfo(widget->font()).family(),
                 QFontInfo(WidgetOf(Form2->Label1)->font()).family());
        QCOMPARE(widget->cursor().shape(), Qt::ArrowCursor);
        if (control == 3)
            QVERIFY(!qobject_cast<QPushButton*>(widget)->isDefault());
        QAccessibleInterface* described = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(described->role() == QAccessible::Link, link);
        QCOMPARE(described->text(QAccessible::Name), heard);
    }

    void theLineReadsWholeInTheFaceInUse()
    {
        // Measured with the faces actually in use: the word before the name
        // ends before it, the comma comes after its end, the site after the
        // sentence's, and the name is closed up by no more than the bound.
        const QLabel* sentence = LabelOf(Form2->Label1);
        const QWidget* name = WidgetOf(Form2->Label2);
        const QWidget* site = WidgetOf(Form2->Label3);
        const QFontMetrics plain(sentence->font());
        const QString caption = sentence->text();
        const auto& parts = Form2->Label1->Native()->drawnParts;
        const int comma =
            8 + (parts.empty() ? plain.horizontalAdvance(caption.left(caption.indexOf(',')))
                               : parts.back().second);
        const QString rest = caption.mid(caption.indexOf(','));
        const int wordEnd = 8 + plain.horizontalAdvance(caption.left(caption.indexOf(' ')));
        const int nameEnd = name->x() + QFontMetrics(name->font()).horizontalAdvance("Ludrevan");
        const int sentenceEnd = comma + plain.horizontalAdvance(rest);
        QVERIFY2(wordEnd <= name->x(), qPrintable(QString("the word ends at %1").arg(wordEnd)));
        QVERIFY2(
            nameEnd <= comma && name->geometry().right() < comma,
            qPrintable(
                QString("the name ends at %1, the comma stands at %2").arg(nameEnd).arg(comma)));
        QVERIFY2(nameEnd <= name->geometry().right() + 1, "the name is cut by its label");
        QVERIFY2(sentenceEnd < site->x(),
                 qPrintable(QString("the sentence ends at %1, the site starts at %2")
                                .arg(sentenceEnd)
                                .arg(site->x())));
        QVERIFY(name->font().letterSpacing() >= -toolkit::kMostTightening);
        QVERIFY(Form2->Native()->client->geometry().right() >= site->geometry().right());
    }

    void isModalEscapeKeepsItOpenOkClosesIt()
    {
        WhileOpen([&] {
            QCOMPARE(QApplication::activeModalWidget(), Dialog());
            QTest::keyClick(Dialog(), Qt::Key_Escape);
            QTest::qWait(20);
            QVERIFY(Dialog()->isVisible());
            Click(WidgetOf(Form2->Button1));
            QVERIFY(!Dialog()->isVisible());
        });
    }

    void theCloseBoxClosesIt()
    {
        WhileOpen([&] {
            QWidget* dialog = Dialog();
            QVERIFY(dialog->close());  // what the frame's close box asks for
            QVERIFY(!dialog->isVisible());
        });
        // And it can be opened again: the same dialog, reused.
        WhileOpen([&] { QVERIFY(Dialog()->isVisible()); });
    }

    void openingAndClosingLeavesThePassAsItWas()
    {
        auto* chosen =
            qobject_cast<QRadioButton*>(Form1->RadioGroup1->Native()->buttons->button(1));
        Click(WidgetOf(Form1->RadioGroup1));
        QTest::mouseClick(chosen, Qt::LeftButton, {}, QPoint(6, 6));
        const std::string question = RunningProgram::ShownQuestion();
        WhileOpen([] {});
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 1);
        QVERIFY(Form1->Button1->Enabled());
        QCOMPARE(RunningProgram::ShownQuestion(), question);
        QCOMPARE(QuestionIndex, 1);
        QCOMPARE(Score, 0);
        QCOMPARE(program->boxes->seen.size(), 1);  // only the instruction at start-up
    }

    void linksHandTheirAddressToTheOpenerAndKeepTheDialogOpen()
    {
        FakeOpener opener;
        // One click at a time: the opener runs detached, and two of them
        // writing the log at once would interleave their lines.
        WhileOpen([&] {
            Click(WidgetOf(Form2->Label2));
            QCOMPARE(opener.Calls(1).size(), 1);
            Click(WidgetOf(Form2->Label3));
            QVERIFY(Dialog()->isVisible());
        });
        const QList<QStringList> calls = opener.Calls(2);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0], QStringList{"mailto:" SOCIABILITY_DEVELOPER_MAIL});
        QCOMPARE(calls[1], QStringList{"http://" SOCIABILITY_SITE_HOST});
    }

    void aScreenReaderCanFollowALink()
    {
        FakeOpener opener;
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(WidgetOf(Form2->Label3));
        QVERIFY(link->actionInterface() != nullptr);
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opener.Calls(1).value(0), QStringList{"http://" SOCIABILITY_SITE_HOST});
    }

    void aLinkWithNoOpenerDoesNothing()
    {
        const QByteArray saved = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        WindowOf(Form2);  // made when About first opens: counted among those before
        const int windowsBefore = int(QApplication::topLevelWidgets().size());
        WhileOpen([&] {
            Click(WidgetOf(Form2->Label2));
            Click(WidgetOf(Form2->Label3));
            QTest::qWait(100);
            QVERIFY(Dialog()->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), Dialog());
        });
        qputenv("PATH", saved);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
        QCOMPARE(program->boxes->seen.size(), 1);
    }
};

FORMS_TEST_MAIN(AboutTest)
#include "about_test.moc"
