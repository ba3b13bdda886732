/*
 * Tests how a DevicePrompt turns the wait state of an instrument board into a question, and how
 * the reply gets back to that board. The prompt under test is wired to two lambdas: one returns
 * the board member as it stands at the time of the call, the other records answers in sent. A test
 * sets board.request, calls open(), answers through the ScriptedPromptService and then looks at
 * sent and at the finished signal. Changing board between open() and the answer plays a board that
 * has moved on. Meter readings take another path: they open a u_MeterReadingsInput dialog
 * directly, so those tests drive its widgets instead.
 */
#include "instruments/vorel/VorelStatus.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/PopupPromptService.h"
#include "ui/testing/DevicePrompt.h"
#include "ui/testing/u_MeterReadingsInput.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {
using Kind = DevicePromptRequest::Kind;
using Family = DevicePromptRequest::Family;

// Two hosts give ids of the same family and model that differ in serial and address: host 2 gets
// serial SN2 and an address ending in 2. That is how the tests tell one board from another.
DeviceId boardId(int host)
{
    return DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("SN%1").arg(host),
                    QStringLiteral("127.113.0.%1").arg(host));
}

// The defaults matter to followsTheBoard(): its "same question" row builds a request through
// fromWaitState() with the same message, "Pass" and "Fail", and expects the two to count as equal.
// Change them here and there together.
DevicePromptRequest request(Kind kind, qint32 state, const QString& message = QStringLiteral("Go on?"))
{
    DevicePromptRequest r;
    r.kind = kind;
    r.state = state;
    r.message = message;
    r.yesText = QStringLiteral("Pass");
    r.noText = QStringLiteral("Fail");
    return r;
}

// What rich text shows to the reader.
QString shownText(const QString& richText)
{
    // Parsing the HTML and reading it back as plain text tells escaped markup from live markup: an
    // escaped <b> comes back as the characters <b>, while a live tag disappears from the result.
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// One call of the prompt's answer callback, with the id it named and the answer it carried.
struct Sent
{
    DeviceId devId;
    DevicePrompt::Answer answer;
};
} // namespace

// QTest::addColumn() and QFETCH carry their values through QMetaType, so both enums are declared
// to it. The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Kind)

// The device prompt: the wait states of each family, the popup it opens for
// each and the answer it hands on, only while the board it was opened for
// still asks; and the meter readings popup.
class TestDevicePrompt : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // Handed to the prompt on construction, and the parent widget of the readings popup.
    std::unique_ptr<QWidget> owner;
    // Stands for the board now on screen. The prompt reads it through a lambda, so an assignment
    // here takes effect at its next read, even while a popup is open.
    DevicePrompt::Board board;
    QVector<Sent> sent;
    // Made anew by init(). cleanup() destroys owner first and then clears this pointer, so it must
    // not be used in between.
    DevicePrompt* prompt = nullptr;

private slots:
    // QtTest runs this before every test function and again before every data row, so no row sees
    // the answers or the open popup of the row before.
    void init()
    {
        prompts = std::make_unique<ScriptedPromptService>();
        owner = std::make_unique<QWidget>();
        owner->show();
        board = DevicePrompt::Board{boardId(1), DevicePromptRequest()};
        sent.clear();
        prompt = new DevicePrompt(
            owner.get(), [this]() { return board; },
            [this](const DeviceId& devId, const DevicePrompt::Answer& answer) { sent.append({devId, answer}); });
    }

    void cleanup()
    {
        // The owner goes before the prompt service, because a test such as openReplaces() ends
        // with a popup still pending, and that has to end while the service still exists.
        owner.reset();
        prompt = nullptr;
        prompts.reset();
    }

    // The same number means different things per family, so the family must be passed along with
    // it: 4 is an error for Vorel and Fennick but undefined for Quibex, and 5 is a yes/no question
    // for Vorel and Ombrel3 but an error for Quibex and Fennick.
    void waitStatesPerFamily_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("state");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("vorel none") << Family::Vorel << 0 << Kind::None;
        QTest::newRow("vorel delay") << Family::Vorel << 1 << Kind::Delay;
        QTest::newRow("vorel paused") << Family::Vorel << 2 << Kind::Paused;
        QTest::newRow("vorel info") << Family::Vorel << 3 << Kind::Info;
        QTest::newRow("vorel error") << Family::Vorel << 4 << Kind::Error;
        QTest::newRow("vorel bool") << Family::Vorel << 5 << Kind::YesNo;
        QTest::newRow("vorel int") << Family::Vorel << 6 << Kind::IntValue;
        QTest::newRow("vorel double") << Family::Vorel << 7 << Kind::DoubleValue;
        QTest::newRow("vorel string") << Family::Vorel << 8 << Kind::TextValue;
        QTest::newRow("vorel 9") << Family::Vorel << 9 << Kind::Unsupported;
        // Numbers outside the known range, above or below, become Unsupported rather than None, so
        // a board that waits for something unknown is not taken for one that asks nothing.
        QTest::newRow("vorel negative") << Family::Vorel << -1 << Kind::Unsupported;
        QTest::newRow("quibex 4 undefined") << Family::Quibex << 4 << Kind::Unsupported;
        QTest::newRow("quibex error") << Family::Quibex << 5 << Kind::Error;
        QTest::newRow("quibex bool") << Family::Quibex << 6 << Kind::YesNo;
        QTest::newRow("quibex string") << Family::Quibex << 9 << Kind::TextValue;
        QTest::newRow("fennick error") << Family::Fennick << 4 << Kind::Error;
        QTest::newRow("fennick measure error") << Family::Fennick << 5 << Kind::Error;
        QTest::newRow("fennick bool") << Family::Fennick << 6 << Kind::YesNo;
        QTest::newRow("fennick int") << Family::Fennick << 7 << Kind::IntValue;
        QTest::newRow("ombrel3 bool") << Family::Ombrel3 << 5 << Kind::YesNo;
        // A gap inside the range: 5 and 8 have a kind for Ombrel3, 6 has none.
        QTest::newRow("ombrel3 6 unnamed") << Family::Ombrel3 << 6 << Kind::Unsupported;
        QTest::newRow("ombrel3 double") << Family::Ombrel3 << 8 << Kind::DoubleValue;
    }

    void waitStatesPerFamily()
    {
        QFETCH(Family, family);
        QFETCH(int, state);
        QFETCH(Kind, kind);
        const DevicePromptRequest r =
            DevicePromptRequest::fromWaitState(family, state, QStringLiteral("m"), QStringLiteral("y"), QStringLiteral("n"));
        QCOMPARE(r.kind, kind);
        // The raw number is kept beside the kind, even where the kind is Unsupported: -1 stays -1.
        QCOMPARE(r.state, state);
    }

    // No wait state while the first active test wants the readings.
    void vorelMeterReadings()
    {
        MeterTestResult readings;
        readings.testType = TestSetup::MeterReadings;
        MeterTestResult accuracy;
        accuracy.testType = TestSetup::MeterAccuracy;
        VorelStatus status;
        // With no active tests the list is empty, and the result is still None.
        QCOMPARE(DevicePromptRequest::fromVorel(status, true).kind, Kind::None);
        // The readings test is in the list but second, which is not enough; swapping the two below
        // makes it count.
        status.activeTestResults = {accuracy, readings};
        QCOMPARE(DevicePromptRequest::fromVorel(status, true).kind, Kind::None);
        status.activeTestResults = {readings, accuracy};
        QCOMPARE(DevicePromptRequest::fromVorel(status, true).kind, Kind::MeterReadings);
        // The same status with the second argument false asks for nothing.
        QCOMPARE(DevicePromptRequest::fromVorel(status, false).kind, Kind::None);
        // A real wait state wins over the readings, although the readings test is still first in
        // the list.
        status.userInputState = VorelStatus::WaitForInt;
        QCOMPARE(DevicePromptRequest::fromVorel(status, true).kind, Kind::IntValue);
    }

    void messageTable()
    {
        // The %1 is there on purpose: if the message were put into the table before a later arg()
        // call, that call would replace it and the text would no longer match. The tag, the
        // ampersand and the quotes test the escaping.
        const QString markup = QStringLiteral("<b>Hot</b> & <img src=\"x\"/> %1");
        // Unequal sides, so that the size check below would also notice swapped dimensions.
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString table = DevicePromptRequest::messageTable(QPixmap::fromImage(image), markup);
        QVERIFY(table.startsWith(QStringLiteral("<table><tr><td width=\"40px\"")));
        // The board's text shows as written, markup and all.
        QVERIFY(shownText(table).contains(markup));
        // Skips the 7 characters of "base64,"; the data then runs up to the quote that closes the
        // src attribute.
        const int from = table.indexOf(QStringLiteral("base64,")) + 7;
        const QByteArray png = QByteArray::fromBase64(table.mid(from, table.indexOf('"', from) - from).toLatin1());
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(8, 6));

        // A null icon gives an empty image.
        QVERIFY(DevicePromptRequest::messageTable(QPixmap(), QStringLiteral("x"))
                    .contains(QStringLiteral("src=\"data:image/png;base64,\"")));
    }

    void popupPerKind_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("state");
        QTest::addColumn<PromptAnswer>("reply");
        // Held as an int, so PromptQuestion::Kind needs no metatype declaration here.
        QTest::addColumn<int>("questionKind");
        QTest::addColumn<bool>("sends");
        // Left invalid where the answer carries no value; popupPerKind() then skips the value
        // check.
        QTest::addColumn<QVariant>("value");
        using Q = PromptQuestion::Kind;
        QTest::newRow("info ok") << Kind::Info << 3 << PromptAnswer::yes() << int(Q::Message) << true << QVariant();
        // Closing a message popup is no acknowledgement, so nothing is sent and the board goes on
        // waiting.
        QTest::newRow("info closed") << Kind::Info << 3 << PromptAnswer::no() << int(Q::Message) << false << QVariant();
        QTest::newRow("error ok") << Kind::Error << 4 << PromptAnswer::yes() << int(Q::Message) << true << QVariant();
        QTest::newRow("yes") << Kind::YesNo << 5 << PromptAnswer::yes() << int(Q::YesNo) << true << QVariant(true);
        // Here "no" is a real answer and is sent as false, unlike the closed message and value
        // popups, which send nothing.
        QTest::newRow("no") << Kind::YesNo << 5 << PromptAnswer::no() << int(Q::YesNo) << true << QVariant(false);
        QTest::newRow("int") << Kind::IntValue << 6 << PromptAnswer::withValue(42) << int(Q::IntValue) << true
                             << QVariant(42);
        QTest::newRow("double") << Kind::DoubleValue << 7 << PromptAnswer::withValue(2.5) << int(Q::DoubleValue)
                                << true << QVariant(2.5);
        QTest::newRow("string") << Kind::TextValue << 8 << PromptAnswer::withValue(QStringLiteral("abc"))
                                << int(Q::TextValue) << true << QVariant(QStringLiteral("abc"));
        QTest::newRow("value closed") << Kind::IntValue << 6 << PromptAnswer::no() << int(Q::IntValue) << false
                                      << QVariant();
    }

    void popupPerKind()
    {
        QFETCH(Kind, kind);
        QFETCH(int, state);
        QFETCH(PromptAnswer, reply);
        QFETCH(int, questionKind);
        QFETCH(bool, sends);
        QFETCH(QVariant, value);

        board.request = request(kind, state, QStringLiteral("Is <b>it</b> on?"));
        QSignalSpy finished(prompt, &DevicePrompt::finished);
        // The reply has to be scripted before open(), which is what puts the question to the
        // service.
        prompts->script(reply);
        QVERIFY(prompt->open(KelmPreferences()));
        QCOMPARE(prompt->deviceId(), boardId(1));
        QCOMPARE(prompts->questions().size(), 1);
        const PromptQuestion q = prompts->questions().first();
        QCOMPARE(int(q.kind), questionKind);
        // The board's message shows as written in every popup.
        const QString shown = shownText(q.text);
        QVERIFY2(shown.contains(QStringLiteral("Is <b>it</b> on?")), qPrintable(q.text));
        // Escaped, it is drawn as rich text.
        QVERIFY(q.richText);
        if (kind == Kind::Info || kind == Kind::Error) {
            QCOMPARE(q.title, QStringLiteral("Device popup"));
        } else {
            QVERIFY(q.title.isEmpty());
        }
        if (kind == Kind::YesNo) {
            QCOMPARE(q.yesText, QStringLiteral("Pass"));
            QCOMPARE(q.noText, QStringLiteral("Fail"));
        }

        // Waited for, since the reply may arrive after open() has returned. The signal comes once
        // for closed popups too, where nothing is sent.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!prompt->isOpen());
        QCOMPARE(sent.size(), sends ? 1 : 0);
        if (!sends)
            return;
        QCOMPARE(sent.first().devId, boardId(1));
        QCOMPARE(sent.first().answer.kind, kind);
        if (kind == Kind::YesNo)
            QCOMPARE(sent.first().answer.yes, value.toBool());
        else if (value.isValid())
            QCOMPARE(sent.first().answer.value, value);
    }

    // The real message popup shows the table as rich text: the board's markup
    // stays text.
    void messagePopupShowsMarkupAsText()
    {
        board.request = request(Kind::Info, 3, QStringLiteral("<b>Hot</b>"));
        QVERIFY(prompt->open(KelmPreferences()));
        auto value = std::make_shared<QVariant>();
        // The recorded question goes through the popup builder of the real service. It gets no
        // parent, so the unique_ptr alone owns the dialog.
        std::unique_ptr<QDialog> popup(PopupPromptService::makePopup(prompts->questions().first(), nullptr, value));
        auto* label = popup->findChild<QLabel*>(QStringLiteral("lblMessage"));
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(shownText(label->text()).contains(QStringLiteral("<b>Hot</b>")));
    }

    void noPopupWithoutQuestion_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("none") << Kind::None;
        QTest::newRow("delay") << Kind::Delay;
        QTest::newRow("paused") << Kind::Paused;
        QTest::newRow("unsupported") << Kind::Unsupported;
    }

    void noPopupWithoutQuestion()
    {
        QFETCH(Kind, kind);
        // The state is 1 in every row, so the kind alone decides that nothing opens.
        board.request = request(kind, 1);
        QVERIFY(!prompt->open(KelmPreferences()));
        QVERIFY(!prompt->isOpen());
        QVERIFY(prompts->questions().isEmpty());
        // Also rules out a dialog opened past the prompt service, as the readings popup is.
        QVERIFY(owner->findChildren<QDialog*>().isEmpty());
    }

    // The popup closes, sending nothing, once the board shown is another one
    // or no longer asks the same question; a repeat of the question keeps it.
    void followsTheBoard_data()
    {
        QTest::addColumn<bool>("otherBoard");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("same question") << false << 5 << QStringLiteral("Go on?") << true;
        QTest::newRow("other board") << true << 5 << QStringLiteral("Go on?") << false;
        QTest::newRow("no longer waits") << false << 0 << QString() << false;
        QTest::newRow("other question") << false << 5 << QStringLiteral("Again?") << false;
        QTest::newRow("other state") << false << 6 << QStringLiteral("Go on?") << false;
    }

    void followsTheBoard()
    {
        QFETCH(bool, otherBoard);
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(bool, keeps);

        board.request = request(Kind::YesNo, 5);
        QVERIFY(prompt->open(KelmPreferences()));
        QCOMPARE(prompts->pending().size(), 1);
        // Built afresh, so the first row shows that requests are compared by content. State 6
        // makes the last row an integer question, so its kind changes along with its number.
        const DevicePrompt::Board now{otherBoard ? boardId(2) : boardId(1),
                                      DevicePromptRequest::fromWaitState(Family::Vorel, state, message,
                                                                         QStringLiteral("Pass"), QStringLiteral("Fail"))};
        prompt->follow(now);
        QCOMPARE(prompt->isOpen(), keeps);
        QCOMPARE(prompts->pending().size(), keeps ? 1 : 0);

        // An answer given after the board moved on (before any follow)
        // reaches no board.
        board = now;
        if (keeps) {
            QVERIFY(prompts->answerPending(PromptAnswer::yes()));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().devId, boardId(1));
        } else {
            QVERIFY(sent.isEmpty());
        }
    }

    void answerAfterBoardChangeSendsNothing()
    {
        board.request = request(Kind::IntValue, 6);
        QVERIFY(prompt->open(KelmPreferences()));
        // Only the id changes and follow() is not called, so the popup is still pending and takes
        // the answer. The prompt has to compare the board again at that moment, or the 5 would
        // reach the wrong board.
        board.id = boardId(2);
        QVERIFY(prompts->answerPending(PromptAnswer::withValue(5)));
        QVERIFY(sent.isEmpty());
    }

    // A second open replaces the first popup.
    void openReplaces()
    {
        board.request = request(Kind::Info, 3);
        QVERIFY(prompt->open(KelmPreferences()));
        board.request = request(Kind::YesNo, 5);
        QVERIFY(prompt->open(KelmPreferences()));
        // One pending popup, not two: the second open() has withdrawn the Info question, which was
        // never answered.
        QCOMPARE(prompts->pending().size(), 1);
        QCOMPARE(prompts->pending().first()->question().kind, PromptQuestion::Kind::YesNo);
    }

    void meterReadingsPopup()
    {
        board.request = request(Kind::MeterReadings, 0, QString());
        QSignalSpy finished(prompt, &DevicePrompt::finished);
        QVERIFY(prompt->open(KelmPreferences()));
        // The readings do not pass through the prompt service; the dialog comes from popup()
        // instead.
        QVERIFY(prompts->questions().isEmpty());
        auto* popup = qobject_cast<u_MeterReadingsInput*>(prompt->popup());
        QVERIFY(popup);
        QCOMPARE(popup->parentWidget(), owner.get());
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->windowModality(), Qt::WindowModal);

        const auto spin = [popup](const char* name) { return popup->findChild<QDoubleSpinBox*>(QLatin1String(name)); };
        // Whole energies, three decimals of demand, within 0 and the maxima.
        spin("spnKwhrF")->setValue(12.6);
        // The spin boxes round and clamp on setValue(): 12.6 becomes 13, -5 becomes 0, 1.23456
        // becomes 1.235, 2000000 stops at 1000000 and 20000000 at 10000000.
        spin("spnKwhrR")->setValue(-5);
        spin("spnKw")->setValue(1.23456);
        spin("spnKvarhrF")->setValue(2000000);
        spin("spnKvarhrR")->setValue(7);
        spin("spnCkvar")->setValue(20000000);
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);

        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().answer.kind, Kind::MeterReadings);
        // Reply order: kWhr forward, kWhr reverse, kW, kVARhr forward,
        // kVARhr reverse, CkVAR.
        QCOMPARE(sent.first().answer.readings, (QVector<double>{13.0, 0.0, 1.235, 1000000.0, 7.0, 10000000.0}));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!prompt->isOpen());
        // The QPointer turns null when the dialog is deleted, which happens later, from the event
        // loop; the raw popup pointer would just dangle.
        QPointer<QDialog> gone(popup);
        QTRY_VERIFY(!gone);
    }

    void meterReadingsForm()
    {
        u_MeterReadingsInput popup(KelmPreferences(), nullptr);
        QCOMPARE(popup.windowTitle(), QStringLiteral("Enter Meter Readings"));
        QCOMPARE(popup.minimumSize(), QSize(580, 180));
        QCOMPARE(popup.maximumSize(), QSize(600, 200));
        QVERIFY(!popup.styleSheet().isEmpty());
        const QStringList chain{"spnKwhrF", "spnKwhrR", "spnKw", "spnKvarhrF", "spnKvarhrR", "spnCkvar", "btnConfirm"};
        // Compares neighbours, so the last name, btnConfirm, is only ever a target.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QWidget* from = popup.findChild<QWidget*>(chain.at(i));
            // The spin box's own line edit follows it in the chain.
            QWidget* next = from->nextInFocusChain();
            while (from->isAncestorOf(next))
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), chain.at(i + 1));
        }
        for (QDoubleSpinBox* box : popup.findChildren<QDoubleSpinBox*>()) {
            QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
            QCOMPARE(box->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        }
        QCOMPARE(popup.findChild<QLabel*>(QStringLiteral("lblCkvar"))->text(), QStringLiteral("CkVAR:"));
    }

    // Closing the readings popup without confirming sends nothing.
    void meterReadingsClosed()
    {
        board.request = request(Kind::MeterReadings, 0, QString());
        QSignalSpy finished(prompt, &DevicePrompt::finished);
        QVERIFY(prompt->open(KelmPreferences()));
        // QDialog takes this same path when the user presses Escape. The prompt still reports that
        // it has finished, at once.
        prompt->popup()->reject();
        QCOMPARE(finished.count(), 1);
        QVERIFY(sent.isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDevicePrompt)
#include "tst_deviceprompt.moc"
