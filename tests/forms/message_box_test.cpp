// The message box behind every instruction, refusal and result.
#include "support.h"

#include "toolkit/message_box.h"

#include <QScreen>

namespace {
// Puts up real boxes through toolkit::ShowMessage and checks their title, text, button, size and
// place, as well as how they are dismissed. The call blocks, so a BoxAnswerer made beforehand
// looks at the box from its timer and then presses the key. Show() wraps that exchange and hands
// back what was seen; the wrapping test does it by hand, as it needs the live label.
const char* const kTitle = "Заголовок программы";
}

class MessageBoxTest : public QObject {
    Q_OBJECT

    // Shows text and returns what the user saw; key dismisses the box.
    SeenBox Show(const QString& text, Qt::Key key = Qt::Key_Return)
    {
        BoxAnswerer answerer(key);
        bool returned = false;
        bool upBeforeReturn = false;
        // Runs while the box is up. If ShowMessage did not block, no box would be seen before the
        // checks, and the flag would stay false.
        answerer.whileUp = [&](QDialog*) { upBeforeReturn = !returned; };
        toolkit::ShowMessage(text.toStdString());
        returned = true;
        // QVERIFY2 and QCOMPARE contain a bare return, which a function with a result cannot hold,
        // so each sits in a lambda. A failure is recorded, but Show() carries on.
        [&] { QVERIFY2(upBeforeReturn, "the call returned before the box was dismissed"); }();
        [&] { QCOMPARE(answerer.seen.size(), 1); }();
        // value(0) gives an empty SeenBox if none was seen, where an index would be out of range.
        return answerer.seen.value(0);
    }
    static QRect Screen() { return QApplication::primaryScreen()->geometry(); }

private slots:
    void initTestCase() { toolkit::Application->SetTitle(kTitle); }

    void bearsTheTitleOneDefaultOkAndNoIcon()
    {
        const SeenBox box = Show("Надо выбрать один из ответов");
        QCOMPARE(box.title, QString(kTitle));
        QCOMPARE(box.text, QString("Надо выбрать один из ответов"));
        QCOMPARE(box.buttons, QString("OK"));
        QVERIFY(box.defaultIsOk);
        QVERIFY(!box.hasIcon);
    }

    void enterAndEscapeBothDismissIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void enterAndEscapeBothDismissIt()
    {
        QFETCH(int, key);
        Show("Текст", Qt::Key(key));  // Show fails unless the box went away
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void keepsEveryLineBreakAndIsCentredAndSizedToItsText()
    {
        const SeenBox one = Show("Одна строка.");
        const SeenBox three = Show("Первая строка\r\nвторая\r\nтретья, последняя");
        QCOMPARE(three.text, QString("Первая строка\nвторая\nтретья, последняя"));
        QVERIFY(three.geometry.height() > one.geometry.height());
        QVERIFY(one.geometry.width() < Screen().width() / 4);
        // Centres are whole pixels, so an even width or height may put them one off.
        for (const SeenBox& box : {one, three})
            QVERIFY2(qAbs(box.geometry.center().x() - Screen().center().x()) <= 1 &&
                         qAbs(box.geometry.center().y() - Screen().center().y()) <= 1,
                     "not centred on the screen");
    }

    void wrapsOnlyALineWiderThanHalfTheScreen()
    {
        // Grows to the full screen width, twice the limit, so it cannot stay on one line.
        QString longLine;
        while (QFontMetrics(QApplication::font()).horizontalAdvance(longLine) < Screen().width())
            longLine += "слово ";
        BoxAnswerer answerer;
        QLabel* label = nullptr;
        answerer.whileUp = [&](QDialog* box) {
            label = box->findChild<QLabel*>();
            QVERIFY(label->wordWrap());
            QVERIFY(label->width() <= Screen().width() / 2 + 1);
            QVERIFY(label->height() > 2 * label->fontMetrics().height());
            QVERIFY(box->width() < Screen().width());
        };
        toolkit::ShowMessage(longLine.toStdString());
        // The box may be gone by now; the pointer is compared and not followed, to prove that the
        // callback ran.
        QVERIFY(label != nullptr);
    }
};

FORMS_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
