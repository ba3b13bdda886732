/*
 * Drives the page's answer path from end to end: a fake board on its own thread raises a wait
 * state or a meter-readings test, the window's status reports it, a click on the unit-input button
 * opens the popup, and the answer is read back from the board's request log. The boards, the
 * window and the page are built once and shared by the tests. Request logs are therefore cleared
 * before each test, and board A is returned to idle after it. Board B shows that an answer does
 * not reach the wrong board.
 */
#include "WaitStateCases.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/LogCapture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_MeterReadingsInput.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// This program's boards.
const QString addressA = LoopbackClaim::claim(QStringLiteral("127.113.1.1"));
const QString addressB = LoopbackClaim::claim(QStringLiteral("127.113.1.2"));

// Returns what a reader would see of the rich text. An escaped angle bracket or ampersand comes
// back as the plain character, while unescaped markup disappears, so searching the result for the
// raw message tells the two apart.
QString shownText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// The board's requests of the "waitState" group and the meter readings.
QVector<QJsonObject> answers(FakeOnThread<FakeVorel>& board)
{
    QVector<QJsonObject> found;
    // The log is read on the board's thread and copied out, so the loop below works on a list the
    // running board cannot change.
    const QVector<QJsonObject> requests = board.call([](FakeVorel& b) { return b.instrument().requests(); });
    for (const QJsonObject& request : requests) {
        // A request that matches neither test is dropped, so other traffic to the board does not
        // disturb the counts the tests compare.
        const QString command = request.value(QStringLiteral("command")).toString();
        const QString type = request.value(QStringLiteral("type")).toString();
        if (command == QLatin1String("waitState") || type == QLatin1String("meterReadings"))
            found.append(request);
    }
    return found;
}

} // namespace


// The page's answers to a board's prompts, with the real core and fake
// boards: each wait state opens its popup and the answer reaches the board
// that asked, and only while the page still shows it asking.
class TestManualTestingPrompts : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // The boards answer from threads of their own.
    std::unique_ptr<FakeOnThread<FakeVorel>> boardA;
    std::unique_ptr<FakeOnThread<FakeVorel>> boardB;
    // The window is taken from the fixture and the page from the window. Neither is owned here, so
    // both pointers are good only as long as the fixture keeps them alive.
    u_MainWindow* window = nullptr;
    std::unique_ptr<MainWindowFixture> fx;
    u_ManualMeterTesting* page = nullptr;
    DeviceId idA;
    DeviceId idB;

    // A board that is not in the status yields a default-constructed info, so callers can poll
    // before the board has appeared.
    VorelDeviceInfo lastInfo(const DeviceId& id) const { return window->getLastStatus().vorelDevices.value(id); }

    // Waits until the window holds a status of the board that passes, then
    // selects the board on the page, which redraws it from that status.
    bool showWhen(const DeviceId& id, const std::function<bool(const VorelDeviceInfo&)>& test)
    {
        // qWaitFor runs the event loop between checks, which lets new statuses reach the window
        // while this waits.
        if (!QTest::qWaitFor([&]() { return test(lastInfo(id)); }, 10000))
            return false;
        page->setSelectedDevice(id);
        return true;
    }

    // The state is a plain int because callers pass both the numbers of the data rows and the
    // enum's names.
    bool showWaitState(const DeviceId& id, int state)
    {
        return showWhen(id, [state](const VorelDeviceInfo& info) { return info.status.userInputState == state; });
    }

    QPushButton* unitInput() const { return page->findChild<QPushButton*>(QStringLiteral("btnUnitInput")); }

    // Gives the id of the board at this address once it is connected and needs no update. Until
    // then the id is blank, which the caller uses as the sign to keep waiting.
    DeviceId connectedBoard(const QString& address) const
    {
        for (const VorelDeviceInfo& info : window->getLastStatus().vorelDevices)
            if (info.isConnected && !info.updateRequired && info.id.deviceIp == address)
                return info.id;
        return DeviceId();
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        // The metatypes let the core's types travel in queued signals between threads, and the
        // page must be registered before jumpToPage asks for it by name below.
        registerKelmCoreMetaTypes();
        u_ManualMeterTesting::registerPage();
        prompts = std::make_unique<ScriptedPromptService>();

        boardA = std::make_unique<FakeOnThread<FakeVorel>>(addressA);
        boardB = std::make_unique<FakeOnThread<FakeVorel>>(addressB);
        int number = 0;
        for (FakeOnThread<FakeVorel>* board : {boardA.get(), boardB.get()}) {
            // The boards become 40001-01-0001 and 40001-01-0002, and each gives the same serial in
            // its configuration and its fixed configuration.
            const QString serial = QStringLiteral("40001-01-000%1").arg(++number);
            // The board is configured before start(), so its first reply already carries these
            // values. The lambda returns the result of start(), which makes a failed start stop
            // the whole run here.
            QVERIFY(board->call([&serial](FakeVorel& b) {
                QJsonObject config = FakeVorel::defaultConfiguration();
                config.insert("sysSerialNumber", serial);
                config.insert("mainBoardSN", serial);
                b.setConfiguration(config);
                QJsonObject fixed = FakeVorel::defaultFixedConfig();
                fixed.insert("deviceSerial", serial);
                fixed.insert("dbSchemaRev", "4.1.12r");
                fixed.insert("applicableMeterForms", QJsonArray{2, 12, 16});
                b.setFixedConfig(fixed);
                b.setSocketMeterStatus({1});
                return b.start();
            }));
        }

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("u_ManualMeterTesting-prompts"));
        QVERIFY(fx->startLoggedIn(QSize(1600, 1000)));
        window = fx->window;

        emit window->beginDeviceScan({addressA, addressB});
        QTRY_VERIFY_WITH_TIMEOUT(!connectedBoard(addressA).isBlank() && !connectedBoard(addressB).isBlank(), 60000);
        // The ids are read only after both boards have connected; taken earlier they would be
        // blank.
        idA = connectedBoard(addressA);
        idB = connectedBoard(addressB);
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page && page->isVisible());
    }

    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase failed, so the fixture may not exist. It is
        // finished before the boards are destroyed, so the program does not lose its boards while
        // still running.
        if (fx)
            QVERIFY(fx->finish());
        boardA.reset();
        boardB.reset();
        prompts.reset();
    }

    void init()
    {
        // Qt Test runs init before each data row as well as before each plain test, so every
        // request count below starts from zero.
        prompts->clear();
        boardA->call([](FakeVorel& board) { board.instrument().clearRequests(); });
        boardB->call([](FakeVorel& board) { board.instrument().clearRequests(); });
    }

    void cleanup()
    {
        // This also runs after a failed test. Both causes of a request for input are withdrawn,
        // the wait state and the active test, because either one would keep the button showing.
        boardA->call([](FakeVorel& board) {
            board.setWaitState(QStringLiteral("none"));
            board.setActiveTest(QJsonObject(), QJsonArray(), 0);
        });
        // Changing the board is not enough: the window keeps its last status until a new one
        // arrives, and the next test could act on the old prompt. showWhen also puts board A back
        // on the page after a test that selected board B.
        QVERIFY(showWhen(idA, [](const VorelDeviceInfo& info) {
            return info.status.userInputState == VorelStatus::WaitNone && info.status.activeTestResults.isEmpty();
        }));
    }

    void waitStateAnswered_data() { addWaitStateCases({3, 4, 5, 6, 7, 8}); }

    void waitStateAnswered()
    {
        QFETCH(QString, wire);
        QFETCH(int, state);
        QFETCH(PromptAnswer, reply);
        QFETCH(QString, type);
        QFETCH(QJsonValue, response);

        // Markup in the board's message shows as text.
        const QString message = QStringLiteral("Check <b>socket</b> 1 & go");
        boardA->call([&](FakeVorel& board) {
            board.setWaitState(wire, message, {QStringLiteral("Pass"), QStringLiteral("Fail")});
        });
        QVERIFY(showWaitState(idA, state));
        QVERIFY(unitInput()->isVisible());

        // The reply is scripted before the click because the prompt is raised during the click:
        // the question is already recorded on the next line, without a wait.
        prompts->script(reply);
        QTest::mouseClick(unitInput(), Qt::LeftButton);
        QCOMPARE(prompts->questions().size(), 1);
        const PromptQuestion question = prompts->questions().first();
        QVERIFY2(shownText(question.text).contains(message), qPrintable(question.text));
        // In this state the positive button takes its caption from the first of the board's two
        // options.
        if (state == 5)
            QCOMPARE(question.yesText, QStringLiteral("Pass"));

        // The answer travels to the board's thread, so its arrival is polled for, unlike the
        // question above.
        QTRY_COMPARE_WITH_TIMEOUT(answers(*boardA).size(), 1, 10000);
        const QJsonObject sent = answers(*boardA).first();
        QCOMPARE(sent.value(QStringLiteral("command")).toString(), QStringLiteral("waitState"));
        QCOMPARE(sent.value(QStringLiteral("type")).toString(), type);
        // A data row whose expected response is null or undefined leaves the response unchecked;
        // command and type are still compared.
        if (!response.isUndefined() && !response.isNull())
            QCOMPARE(sent.value(QStringLiteral("response")), response);
        QVERIFY(answers(*boardB).isEmpty());

        // The board took the answer: the button goes away.
        QVERIFY(showWaitState(idA, VorelStatus::WaitNone));
        QVERIFY(unitInput()->isHidden());
    }

    void meterReadingsAnswered()
    {
        // No wait state is set here, so the type of the running test alone has to bring up the
        // button.
        const QJsonObject readings{{QStringLiteral("testType"), QStringLiteral("MeterReadings")},
                                   {QStringLiteral("testIndex"), 1},
                                   {QStringLiteral("testIteration"), 1}};
        boardA->call([&](FakeVorel& board) { board.setActiveTest(readings, QJsonArray{readings}, 1); });
        QVERIFY(showWhen(idA, [](const VorelDeviceInfo& info) {
            return !info.status.activeTestResults.isEmpty()
                   && info.status.activeTestResults.first().testType == TestSetup::MeterReadings;
        }));
        QVERIFY(unitInput()->isVisible());
        QTest::mouseClick(unitInput(), Qt::LeftButton);
        // Readings have a popup of their own, so the prompt service must not have been asked
        // anything.
        QVERIFY(prompts->questions().isEmpty());

        u_MeterReadingsInput* popup = nullptr;
        // The page may hold hidden instances too, so the popup is picked by visibility.
        for (auto* candidate : page->findChildren<u_MeterReadingsInput*>())
            if (candidate->isVisible())
                popup = candidate;
        QVERIFY(popup);
        // The six values all differ, so two swapped fields would show up. setValue clamps to a
        // spin box's range and rounds to its decimals, so the boxes must allow values such as 1234
        // and 0.25.
        const QVector<QPair<const char*, double>> values{{"spnKwhrF", 1234}, {"spnKwhrR", 5},  {"spnKw", 1.5},
                                                         {"spnKvarhrF", 60},  {"spnKvarhrR", 7}, {"spnCkvar", 0.25}};
        for (const auto& v : values)
            popup->findChild<QDoubleSpinBox*>(QLatin1String(v.first))->setValue(v.second);
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);

        const auto lastReadings = [this]() {
            return boardA->call([](FakeVorel& board) { return board.lastMeterReadings(); });
        };
        // The object stays empty until the board has received readings, so a non-empty one marks
        // their arrival.
        QTRY_VERIFY_WITH_TIMEOUT(!lastReadings().isEmpty(), 10000);
        const QJsonObject sent = lastReadings();
        // JSON keys are case sensitive, and a missing key reads as 0.0, which none of the expected
        // values is.
        QCOMPARE(sent.value(QStringLiteral("kWHrF")).toDouble(), 1234.0);
        QCOMPARE(sent.value(QStringLiteral("kWhrR")).toDouble(), 5.0);
        QCOMPARE(sent.value(QStringLiteral("kW")).toDouble(), 1.5);
        QCOMPARE(sent.value(QStringLiteral("kVarHrF")).toDouble(), 60.0);
        QCOMPARE(sent.value(QStringLiteral("kVarHrR")).toDouble(), 7.0);
        QCOMPARE(sent.value(QStringLiteral("cKVar")).toDouble(), 0.25);
    }

    // A wait state the board family does not define opens nothing.
    void unsupportedWaitStateLogged()
    {
        // The fake board is not involved: a copy of the last status is altered and handed straight
        // to the window. The click follows without a wait, since the next real status would
        // replace the 9.
        KelmStatus status = window->getLastStatus();
        VorelDeviceInfo info = status.vorelDevices.value(idA);
        info.status.userInputState = static_cast<VorelStatus::VR_USER_WAIT_STATE>(9);
        status.vorelDevices.insert(idA, info);
        window->kelmStatusUpdated(status);
        page->setSelectedDevice(idA);
        QVERIFY(unitInput()->isVisible());

        LogCapture log;
        QTest::mouseClick(unitInput(), Qt::LeftButton);
        QCOMPARE(log.count(QStringLiteral("on_btnUnitInput_clicked() Unsupported user input state: 9")), 1);
        QVERIFY(prompts->questions().isEmpty());
        // Hidden children count here as well. Qt Test runs the slots in declaration order, so the
        // popup confirmed in meterReadingsAnswered must have been destroyed by now, not merely
        // closed.
        QVERIFY(page->findChildren<u_MeterReadingsInput*>().isEmpty());
    }

    // Another board selected while the popup is open: the popup closes and
    // neither board hears an answer.
    void boardChangeSendsNothing()
    {
        boardA->call([](FakeVorel& board) {
            board.setWaitState(QStringLiteral("waitForBool"), QStringLiteral("Meter OK?"),
                               {QStringLiteral("Yes"), QStringLiteral("No")});
        });
        QVERIFY(showWaitState(idA, VorelStatus::WaitForBool));
        QTest::mouseClick(unitInput(), Qt::LeftButton);
        // No reply was scripted, so the question stays pending after the click.
        QCOMPARE(prompts->pending().size(), 1);

        page->setSelectedDevice(idB);
        QVERIFY(prompts->pending().isEmpty());
        // A late yes finds no question to answer, which answerPending reports as false.
        QVERIFY(!prompts->answerPending(PromptAnswer::yes()));
        // Silence cannot be polled for, as both lists are empty from the start. The fixed wait
        // gives a stray answer time to arrive before they are checked.
        QTest::qWait(300);
        QVERIFY(answers(*boardA).isEmpty());
        QVERIFY(answers(*boardB).isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingPrompts)
#include "tst_manualtestingprompts.moc"
