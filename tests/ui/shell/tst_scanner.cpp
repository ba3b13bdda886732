/*
 * Tests how a scanner that types like a keyboard is told from a person at the keys. The timing
 * rows drive ScannerInput directly: runScript turns a script into key presses on a simulated
 * clock, applies each outcome to a model of the field and returns a ScanRun for comparison. The
 * widget rows send real key clicks to a focused field while a u_MainWindow exists, so real events
 * and timers take part. The last test puts a TakingPage on screen, registered once in
 * initTestCase, and checks that it gets the code in place of the field.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/Iu_Widget.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/ScannerInput.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// What a key script did: the text that reached the field, the texts
// delivered (with their times) and the terminators that went on.
struct ScanRun
{
    QString field;
    QStringList delivered;
    // Runs parallel to delivered: the entry at an index is the simulated time, in milliseconds, of
    // the text at that index. A commit with empty text leaves no entry in either list.
    QList<qint64> deliveredAt;
    int terminatorsPassed = 0;
};

struct ScriptKey
{
    int qtKey = 0;
    QString text;
    bool control = false;
};

ScriptKey special(const QString& name)
{
    if (name == QLatin1String("Return"))
        return {Qt::Key_Return, QStringLiteral("\r")};
    if (name == QLatin1String("Enter"))
        return {Qt::Key_Enter, QStringLiteral("\r")};
    if (name == QLatin1String("Tab"))
        return {Qt::Key_Tab, QStringLiteral("\t")};
    if (name == QLatin1String("Shift"))
        return {Qt::Key_Shift, QString()};
    if (name == QLatin1String("Left"))
        return {Qt::Key_Left, QString()};
    if (name == QLatin1String("Escape"))
        return {Qt::Key_Escape, QStringLiteral("\x1b")};
    if (name == QLatin1String("Ctrl+v"))
        return {Qt::Key_V, QStringLiteral("\x16"), true};
    qFatal("unknown key %s", qPrintable(name));
    return {};
}

// Runs a key script through ScannerInput with a simulated clock and silence
// timer, the way the window does. "@N" sets the time between keys from then
// on, "{+N}" makes the next key come N ms after the one before, "{Name}" is
// a special key, any other character is typed.
ScanRun runScript(const QString& script)
{
    ScannerInput scanner;
    ScanRun run;
    qint64 now = 0;
    qint64 gap = 100;
    // Holds the one-off gap of "{+N}"; -1 means none is pending, so that a gap of 0 stays
    // possible.
    qint64 nextGap = -1;
    qint64 timerAt = -1;

    const auto apply = [&](const ScannerInput::Outcome& o, const ScriptKey* key, qint64 at) {
        switch (o.action) {
        case ScannerInput::Action::Pass:
            if (!key)
                break;
            if (key->qtKey == Qt::Key_Return || key->qtKey == Qt::Key_Enter || key->qtKey == Qt::Key_Tab)
                ++run.terminatorsPassed;
            else if (key->text.size() == 1 && key->text.at(0).isPrint() && !key->control)
                run.field += key->text;
            break;
        case ScannerInput::Action::Swallow:
            break;
        case ScannerInput::Action::StartCapture:
            // The first two marker characters were passed on as ordinary typing and are in the
            // field by now; the third, which completes the marker, is not added. With "abc<T>" the
            // field holds "abc<T" when the last key arrives and goes back to "abc".
            run.field.chop(2);
            break;
        case ScannerInput::Action::Commit:
            timerAt = -1;
            if (!o.text.isEmpty()) {
                run.delivered << o.text;
                run.deliveredAt << at;
            }
            break;
        }
        if (o.armTimer)
            timerAt = at + ScannerInput::SilenceMs;
    };
    const auto fireTimerUntil = [&](qint64 t) {
        // The timer is cleared before silence() is called, since apply may arm it again. If the
        // capture goes on, the timer is set to the rest of the wait, and the loop looks again in
        // case that also falls within t.
        while (timerAt >= 0 && timerAt <= t) {
            const qint64 at = timerAt;
            timerAt = -1;
            const ScannerInput::Outcome o = scanner.silence(at);
            apply(o, nullptr, at);
            if (o.action != ScannerInput::Action::Commit && scanner.isCapturing())
                timerAt = at + scanner.msUntilSilence(at);
        }
    };
    const auto press = [&](const ScriptKey& key) {
        // The clock moves first, then due timers fire, and only then is the key handled. A timer
        // due at the very moment of a key therefore wins: in "@5<T>12{+180}34" the 2 comes at 25,
        // the capture ends at 205, and the 3 of the same moment is ordinary typing.
        now += nextGap >= 0 ? nextGap : gap;
        nextGap = -1;
        fireTimerUntil(now);
        const ScannerInput::Key kind = ScannerInput::classify(key.qtKey, key.text, key.control);
        // Keys such as Shift carry an empty text, so the first character is read for printable
        // keys only.
        const QChar ch = kind == ScannerInput::Key::Printable ? key.text.at(0) : QChar();
        apply(scanner.keyPressed(kind, ch, now), &key, now);
    };

    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('@')) {
            // Takes all digits after the @: for "@120a" j stops at 4, the gap becomes 120 and i is
            // set to 3, which the loop's own step moves on to the a. A typed digit cannot follow
            // directly, as it would be read as part of the number.
            int j = i + 1;
            while (j < script.size() && script.at(j).isDigit())
                ++j;
            gap = script.mid(i + 1, j - i - 1).toInt();
            i = j - 1;
        } else if (c == QLatin1Char('{')) {
            const int end = script.indexOf(QLatin1Char('}'), i);
            const QString name = script.mid(i + 1, end - i - 1);
            if (name.startsWith(QLatin1Char('+')))
                nextGap = name.mid(1).toInt();
            else
                press(special(name));
            i = end;
        } else {
            // Qt's codes for ASCII letters are those of the capitals, so an a is sent as key 65
            // with the text "a". Characters outside ASCII get key 0 and are known by their text
            // alone.
            press({c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, QString(c)});
        }
    }
    // Lets a capture still open after the last key run into its silence; without this "@5<T>12345"
    // would never deliver.
    fireTimerUntil(now + 10000);
    return run;
}

// A page that takes every scanned text.
class TakingPage : public Iu_Widget
{
public:
    explicit TakingPage(u_MainWindow* w)
        : Iu_Widget(w)
    {
    }
    // Marks the text as handled through a property on the page; pageTakesTheCodeAndTheLogHidesIt
    // expects the focused field to be left alone then.
    void scannerTextReceived(const QString& text) override
    {
        received << text;
        setProperty("scannerHandled", true);
    }
    QStringList received;
};

} // namespace

class TestScanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PageRegistry::registerPage(QStringLiteral("u_ManualMeterTesting"),
                                   [](u_MainWindow* w) { return new TakingPage(w); });
    }

    // Key scripts with their timings; keys 5 ms apart are the scanner's,
    // 100 ms and more a person's.
    void keyTimings_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<QList<qint64>>("deliveredAt");
        QTest::addColumn<int>("terminatorsPassed");

        // An empty list of times means that keyTimings does not compare them.
        const QList<qint64> any;
        QTest::newRow("typed by hand, no marker") << "@120a<b>c" << "a<b>c" << QStringList() << any << 0;
        // The clock starts at 0: the c comes at 300, the first marker ends at 315, the code runs
        // from 320 to 340, and the closing > at 355 delivers.
        QTest::newRow("both markers after typing")
            << "@100abc@5<T>12345<T>" << "abc" << QStringList{"12345"} << QList<qint64>{355} << 0;
        QTest::newRow("Return ends the capture and is held back")
            << "@5<T>12345{Return}" << "" << QStringList{"12345"} << QList<qint64>{45} << 0;
        QTest::newRow("Enter and Tab end it too") << "@5<T>12{Enter}@5<T>34{Tab}" << "" << QStringList{"12", "34"}
                                                  << QList<qint64>{30, 60} << 0;
        QTest::newRow("Return outside a capture goes on") << "@100ab{Return}" << "ab" << QStringList() << any << 1;
        QTest::newRow("silence delivers 180 ms after the last key")
            << "@5<T>12345" << "" << QStringList{"12345"} << QList<qint64>{220} << 0;
        // The 2 comes at 25 and the 3 at 204, one millisecond before the silence would end the
        // capture. The wider gap holds for that key only, so the closing > comes at 224.
        QTest::newRow("a pause of 179 ms keeps capturing")
            << "@5<T>12{+179}34<T>" << "" << QStringList{"1234"} << QList<qint64>{224} << 0;
        QTest::newRow("a pause of 180 ms ends the capture")
            << "@5<T>12{+180}34" << "34" << QStringList{"12"} << QList<qint64>{205} << 0;
        QTest::newRow("blanks only deliver nothing") << "@5<T>  <T>" << "" << QStringList() << any << 0;
        QTest::newRow("markers back to back deliver nothing") << "@5<T><T>" << "" << QStringList() << any << 0;
        QTest::newRow("one character between markers") << "@5<T>1<T>" << "" << QStringList{"1"} << QList<qint64>{35} << 0;
        QTest::newRow("blanks around the code are trimmed")
            << "@5<T> 12 3 <T>" << "" << QStringList{"12 3"} << QList<qint64>{60} << 0;
        // Even 400 ms between its keys do not break a marker: it is complete at 1200, the b comes
        // at 1300 and silence delivers at 1480. In the next row the a comes only at 1600, after
        // the silence has run out at 1380, so both letters are plain typing.
        QTest::newRow("marker typed slowly, code quickly")
            << "@400<T>@50ab" << "" << QStringList{"ab"} << QList<qint64>{1480} << 0;
        QTest::newRow("marker typed slowly, code slowly")
            << "@400<T>ab" << "ab" << QStringList() << any << 0;
        QTest::newRow("Control combination swallowed during a capture")
            << "@5<T>12{Ctrl+v}34<T>" << "" << QStringList{"1234"} << QList<qint64>{55} << 0;
        QTest::newRow("Shift does not end a capture")
            << "@5<T>{Shift}A{Shift}B<T>" << "" << QStringList{"AB"} << QList<qint64>{50} << 0;
        QTest::newRow("Escape during a capture swallowed")
            << "@5<T>1{Escape}2<T>" << "" << QStringList{"12"} << QList<qint64>{45} << 0;
        QTest::newRow("a non-printable key breaks a marker")
            << "@50<T{Left}>" << "<T>" << QStringList() << any << 0;
        QTest::newRow("Shift does not break a marker")
            << "@5<{Shift}T>9<T>" << "" << QStringList{"9"} << QList<qint64>{40} << 0;
        QTest::newRow("a marker inside typing starts a capture")
            << "@100ab<T>@5cd" << "ab" << QStringList{"cd"} << QList<qint64>{690} << 0;
    }

    void keyTimings()
    {
        QFETCH(QString, script);
        QFETCH(QString, field);
        QFETCH(QStringList, delivered);
        QFETCH(QList<qint64>, deliveredAt);
        QFETCH(int, terminatorsPassed);

        const ScanRun run = runScript(script);
        QCOMPARE(run.field, field);
        QCOMPARE(run.delivered, delivered);
        if (!deliveredAt.isEmpty())
            QCOMPARE(run.deliveredAt, deliveredAt);
        QCOMPARE(run.terminatorsPassed, terminatorsPassed);
    }

    // The window's filter on real widgets: what the focused field ends with.
    void scanIntoFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending"); // "", "return" or "silence"
        QTest::addColumn<QString>("after");

        QTest::newRow("line edit, end marker") << "line" << "abc" << 3 << "<T>12345<T>" << "" << "12345";
        QTest::newRow("line edit, Return") << "line" << "abc" << 3 << "<T>12345" << "return" << "12345";
        QTest::newRow("line edit, silence") << "line" << "abc" << 3 << "<T>12345" << "silence" << "12345";
        QTest::newRow("line edit, typed by hand") << "line" << "" << 0 << "a<b>c" << "" << "a<b>c";
        QTest::newRow("line edit, blanks only") << "line" << "abc" << 3 << "<T>  <T>" << "" << "abc";
        QTest::newRow("editable combo box") << "combo" << "abc" << 3 << "<T>M-77<T>" << "" << "M-77";
        QTest::newRow("plain text edit inserts at the cursor")
            << "plain" << "abcdef" << 3 << "<T>12345<T>" << "" << "abc12345def";
        // Without a capture even the marker characters stay in the field, so the text ends up as
        // typed.
        QTest::newRow("password field is never captured")
            << "password" << "" << 0 << "<T>12345<T>" << "" << "<T>12345<T>";
    }

    void scanIntoFields()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QFETCH(QString, after);

        ScriptedPromptService prompts;
        u_MainWindow w;
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        QWidget* field = nullptr;
        QLineEdit* line = nullptr;
        QPlainTextEdit* plain = nullptr;
        if (kind == QLatin1String("plain")) {
            plain = new QPlainTextEdit(before);
            QTextCursor c = plain->textCursor();
            c.setPosition(cursor);
            plain->setTextCursor(c);
            field = plain;
        } else if (kind == QLatin1String("combo")) {
            auto* combo = new QComboBox;
            combo->setEditable(true);
            combo->setEditText(before);
            line = combo->lineEdit();
            field = combo;
        } else {
            line = new QLineEdit(before);
            line->setCursorPosition(cursor);
            if (kind == QLatin1String("password"))
                line->setEchoMode(QLineEdit::Password);
            field = line;
        }
        layout->addWidget(field);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        field->setFocus();
        // The line edit of an editable combo box hands its focus to the combo box, so the combo
        // box is the focus widget and takes the keys, while the text is read from its line edit.
        QTRY_COMPARE(QApplication::focusWidget(), field);

        // QPlainTextEdit has no returnPressed signal, so the spy is given textChanged there; its
        // count is read for line edits only.
        QSignalSpy returns(line ? static_cast<QObject*>(line) : plain,
                           line ? SIGNAL(returnPressed()) : SIGNAL(textChanged()));
        QTest::keyClicks(field, typed);
        if (ending == QLatin1String("return"))
            QTest::keyClick(field, Qt::Key_Return);

        const auto text = [&]() { return plain ? plain->toPlainText() : line->text(); };
        if (ending == QLatin1String("silence")) {
            // Only the two marker characters are erased until the silence ends.
            QCOMPARE(text(), before);
            QTRY_COMPARE_WITH_TIMEOUT(text(), after, 2000);
        } else {
            QCOMPARE(text(), after);
        }
        // The Return that ends a capture belongs to the scan; if it reached the line edit, a scan
        // would also act like a person pressing Return.
        if (line && ending == QLatin1String("return"))
            QCOMPARE(returns.count(), 0);
    }

    // The page on screen takes the code first; the log shows only its length.
    void pageTakesTheCodeAndTheLogHidesIt()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        QVERIFY(w.showPage(QStringLiteral("u_ManualMeterTesting")));
        auto* page = dynamic_cast<TakingPage*>(w.currentPage());
        QVERIFY(page);

        // The focused field sits in a window of its own, so the code must reach the page even
        // though the page has no focus.
        QWidget host;
        auto* line = new QLineEdit(QStringLiteral("keep"), &host);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        line->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), line);

        LogCapture log;
        QTest::keyClicks(line, QStringLiteral("<T>SN-990017<T>"));
        QCOMPARE(page->received, QStringList{QStringLiteral("SN-990017")});
        QCOMPARE(line->text(), QStringLiteral("keep"));
        // Proves that the scan was logged at all; the check below would also pass on an empty log.
        QVERIFY(log.contains(QStringLiteral("updateScannerField:")));
        QVERIFY(!log.contains(QStringLiteral("990017")));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestScanner)
#include "tst_scanner.moc"
