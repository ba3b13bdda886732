/*
 * Takes the bulk testing page from a device scan to a running sequence, with the window, the core
 * and the fake boards all talking for real. The test slot is entered in two roles: the outer
 * process only hands over to the Xvfb run, and the inner one does the work. The boards list ties
 * everything together, since its index also picks the fake, the device id and the tile, so the
 * order must stay the same throughout. Boards are started first, sequences are stored before the
 * page opens, and meters are typed in before the start button is used.
 */
#include "app/KelmCore.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/XvfbRun.h"
#include "ui/devices/u_MeterSocket.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/u_BulkMeterTesting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

struct BoardSetup
{
    // Holds the wanted address at first and the claimed one after the claim loop; the fakes, the
    // scan and the id matching all read it afterwards.
    QString address;
    QString serial;
    QString synth;
};

} // namespace

// Bulk testing on a real X server (Xvfb) with the real core and three fake
// boards found by a scan: a tile each, a meter typed into every tile and a
// run started on the three-phase board; a screenshot stays under the build
// folder.
class TestBulkMeterTestingXvfb : public QObject
{
    Q_OBJECT

private slots:
    void threeBoards()
    {
        // The screen is 1600 wide, 1024 high and 24 bits deep, so the 1600 by 1000 size given to
        // startLoggedIn fits on it.
        MainWindowFixture fx(QStringLiteral("u_BulkMeterTesting-run"),
                             QStringLiteral("1600x1024x24"), QSize(1024, 700));
        // The outer process must return here, as everything below needs the X server.
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("threeBoards");
            return;
        }

        // Stops a run on another Qt platform plugin, such as offscreen, from passing as a run on a
        // real X server.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        u_BulkMeterTesting::registerPage();
        ScriptedPromptService prompts;

        // Another copy of the suite may hold an address: the boards listen
        // where the claims put them, and the scan looks there.
        QVector<BoardSetup> boards{{"127.130.1.1", "SP-7", "SeriesParallelUnit"},
                                   {"127.130.1.2", "TP-7", "ThreePhaseUnit"},
                                   {"127.130.1.3", "SG-7", "SinglePhaseUnit"}};
        // The reference matters: the claimed address is written back into the list and may differ
        // from the one asked for.
        for (BoardSetup& board : boards) {
            board.address = LoopbackClaim::claim(board.address);
            QVERIFY(!board.address.isEmpty());
        }
        // Each board answers from a thread of its own while this one paints.
        std::vector<std::unique_ptr<FakeOnThread<FakeVorel>>> fakes;
        for (const BoardSetup& board : boards) {
            fakes.push_back(std::make_unique<FakeOnThread<FakeVorel>>(board.address));
            // Everything is set before start(), so the board's first answer already carries its
            // type and serial. The result of start() comes back through call, and a board that
            // fails to start ends the test here.
            QVERIFY(fakes.back()->call([&board](FakeVorel& fake) {
                QJsonObject config = FakeVorel::defaultConfiguration();
                config.insert("synthType", board.synth);
                config.insert("accuracyCapable", true);
                fake.setConfiguration(config);
                QJsonObject fixed = FakeVorel::defaultFixedConfig();
                fixed.insert("deviceSerial", board.serial);
                fixed.insert("dbSchemaRev", "4.1.12r");
                fixed.insert("applicableMeterForms", QJsonArray{2, 9, 16});
                fake.setFixedConfig(fixed);
                fake.setSocketMeterStatus({1});
                return fake.start();
            }));
        }

        QVERIFY(fx.startLoggedIn(QSize(1600, 1000)));
        u_MainWindow* window = fx.window;
        {
            // The block ends the handle's life before the scan begins. Both sequences must be
            // stored by the time the page is opened, because its three-phase field is expected to
            // show "Bulk 3P".
            DatabaseHandle db(ManualTestingSeed::userDatabasePath());
            QCOMPARE(db.saveSequence(ManualTestingSeed::sequence("Bulk SP", Sequence::VorelSeriesParallel,
                                                                 "Universal", {TestSetup::MeterAccuracy}))
                         .errorCode,
                     0);
            QCOMPARE(db.saveSequence(ManualTestingSeed::sequence("Bulk 3P", Sequence::VorelThreePhase, "3-Wire, 1 Ph",
                                                                 {TestSetup::MeterAccuracy, TestSetup::MeterDrive}))
                         .errorCode,
                     0);
        }

        QVector<QString> addresses;
        for (const BoardSetup& board : boards)
            addresses << board.address;
        emit window->beginDeviceScan(addresses);
        // An empty deviceIp marks a board not seen yet. Entries stay filled between polls, so the
        // three boards need not become ready in the same one.
        QVector<DeviceId> ids(boards.size());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                for (const VorelDeviceInfo& info : window->getLastStatus().vorelDevices) {
                    for (int i = 0; i < boards.size(); ++i) {
                        // The whole status vector is compared, so a board counts only with exactly
                        // one socket and a meter in it.
                        if (info.isConnected && !info.updateRequired && info.id.deviceIp == boards.at(i).address
                            && info.status.socketMeterStatus == QVector<VorelMeterState>{MeterInserted})
                            ids[i] = info.id;
                    }
                }
                return std::all_of(ids.begin(), ids.end(), [](const DeviceId& id) { return !id.deviceIp.isEmpty(); });
            }(),
            60000);

        // The cast gives null for a missing page or another type, which is why the next check
        // tests the pointer before using it.
        auto* page = qobject_cast<u_BulkMeterTesting*>(window->jumpToPage(QStringLiteral("u_BulkMeterTesting")));
        QVERIFY(page && page->isVisible());
        QTest::qWait(300);
        QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("txtTpSequence"))->text(), QStringLiteral("Bulk 3P"));
        // The slot is looked up by name at run time, so a renamed addDevice or a changed argument
        // type fails here and not in the build.
        for (const DeviceId& id : ids)
            QVERIFY(QMetaObject::invokeMethod(page, "addDevice", Q_ARG(DeviceId, id)));
        QCOMPARE(page->sockets().size(), 3);

        // A meter typed into each tile, as a technician does.
        for (int i = 0; i < boards.size(); ++i) {
            u_MeterSocket* tile = page->sockets().at(i);
            auto* serial = tile->findChild<QLineEdit*>(QStringLiteral("txtMeterSerial"));
            // Keys sent to a read-only line edit change nothing, so typing has to wait until the
            // tile opens its field.
            QTRY_VERIFY_WITH_TIMEOUT(!serial->isReadOnly(), 15000);
            serial->setFocus();
            QTest::keyClicks(serial, QStringLiteral("BULK-%1").arg(i + 1));
        }
        // The three-phase board runs its sequence.
        auto* start = page->sockets().at(1)->findChild<QPushButton*>(QStringLiteral("btnStartTesting"));
        // A click on a disabled button is ignored, so the test waits for the tile to accept the
        // typed serial first.
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 15000);
        QTest::mouseClick(start, Qt::LeftButton);
        // Asks the fake through its own thread, and is called afresh on each poll below.
        const auto activeSequence = [&]() {
            return fakes.at(1)->call([](FakeVorel& fake) { return fake.currentActiveSequence(); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(activeSequence().value("sequenceName").toString(), QStringLiteral("Bulk 3P"), 15000);
        // Read once without polling: the meter info has to be on the board by the time the
        // sequence is active. Tile index 1 was given "BULK-" plus 1 + 1, hence BULK-2.
        QCOMPARE(fakes.at(1)
                     ->call([](FakeVorel& fake) { return fake.lastMeterInfo(); })
                     .first()
                     .toObject()
                     .value("meterSerial")
                     .toString(),
                 QStringLiteral("BULK-2"));
        QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("STOP \nTEST"), 15000);
        // No step of this flow may ask the user anything; if one does, the question texts become
        // the failure message.
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join(QLatin1String(" | "))));

        QVERIFY(fx.saveScreenshot(window));

        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestBulkMeterTestingXvfb)
#include "tst_bulkmetertesting_xvfb.moc"
