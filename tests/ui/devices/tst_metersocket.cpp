/*
 * Checks the tile for one meter socket at two levels. MeterSocketDisplay::of turns a device
 * snapshot, the typed serial and a counter into the texts, pictures and enabled flags to show, and
 * is tested without any widget. The u_MeterSocket tests then feed snapshots, clicks and keys to a
 * real tile and read its controls. The meter lookups depend on a database that is filled once
 * before the first test.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/devices/MeterSocketDisplay.h"
#include "ui/devices/u_MeterSocket.h"

#include "database/DatabaseHandle.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QStringListModel>

// Needed so that whole snapshots can be stored in a test data column and fetched again.
Q_DECLARE_METATYPE(VorelDeviceInfo)

namespace {
// Builds a snapshot without checking that the parts agree: the index may lie past the end of the
// socket list, and the mode is a plain int so that values without a name can be passed. The fixed
// synthType is what gives the "(Series Parallel)" part of the expected title.
VorelDeviceInfo board(bool connected, QVector<VorelMeterState> sockets, int index, int mode)
{
    VorelDeviceInfo info;
    info.id.deviceModel = QStringLiteral("VKB");
    info.id.deviceSerial = QStringLiteral("00000007");
    info.isConnected = connected;
    info.config.masterSocketIndex = index;
    info.config.synthType = SeriesParallelUnit;
    info.status.socketMeterStatus = sockets;
    info.status.operatingMode = static_cast<VorelStatus::VR_OPERATING_MODE>(mode);
    return info;
}

VorelDeviceInfo inserted(int mode)
{
    return board(true, {MeterInserted}, 0, mode);
}

// The utility and communication serials are derived from the meter serial, so "A100" gives
// "A100-U" and "A100-C". A test can then tell which meter a field was filled from, and that the
// two fields were not swapped.
Meter storedMeter(const QString& serial, int form, double voltage)
{
    Meter m;
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = serial;
    m.meterForm = form;
    m.meterVoltage = voltage;
    m.meterUtilitySerial = serial + QStringLiteral("-U");
    m.meterComSerial = serial + QStringLiteral("-C");
    return m;
}

// Stops the whole run when the control is missing, so callers may use the result without a null
// check. The name has to match the object name in the tile.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing child %s", name);
    return found;
}

// Returns the serials the completer can suggest, whatever has been typed so far. A model of
// another kind gives an empty list, the same as a model without entries.
QStringList offered(u_MeterSocket& tile)
{
    auto* model = qobject_cast<QStringListModel*>(child<QLineEdit>(&tile, "txtMeterSerial")->completer()->model());
    return model ? model->stringList() : QStringList();
}
} // namespace

class TestMeterSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // The folder has to exist before the database file can be created in it.
        QVERIFY(QDir().mkpath(folder));
        DatabaseHandle db(QDir(folder).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        // Form 9 at 240 V matches A100 and A200 only: B300 differs in form and C400 in voltage.
        // The lookup test expects exactly these four serials, so a meter added here changes its
        // lists.
        for (const Meter& m : {storedMeter(QStringLiteral("A100"), 9, 240.0), storedMeter(QStringLiteral("A200"), 9, 240.0),
                               storedMeter(QStringLiteral("B300"), 2, 240.0), storedMeter(QStringLiteral("C400"), 9, 120.0)})
            QCOMPARE(db.saveMeter(m).errorCode, 0);
    }

    // The state the tile shows for one snapshot.
    void shownState_data()
    {
        QTest::addColumn<VorelDeviceInfo>("info");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("socketText");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("serialReadOnly");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<bool>("startEnabled");
        QTest::addColumn<QString>("voltageText");
        QTest::addColumn<bool>("voltageEnabled");
        QTest::addColumn<QString>("pulseText");
        QTest::addColumn<bool>("viewStatusEnabled");

        // Stands for a value the display leaves unset. The test reads unset texts as an empty
        // string, an unset page as -1 and an unset flag as false.
        const QString none; // unchanged
        // The socket list still says that a meter is inserted; the lost connection takes
        // precedence over it.
        QTest::newRow("disconnected") << board(false, {MeterInserted}, 0, VorelStatus::OpIdle) << "X1" << "DISCONNECTED"
                                      << "black" << 4 << true << none << false << none << false << none << false;
        // Index 2 in a list of two has no entry and is shown like an empty socket, while the board
        // itself stays reachable and its status can be viewed.
        QTest::newRow("socket index beyond list") << board(true, {MeterInserted, MeterInserted}, 2, VorelStatus::OpIdle)
                                                  << "X1" << "METER REMOVED" << "red" << 0 << true << none << false
                                                  << none << false << none << true;
        // The serial is two blanks, which count as no serial, so START stays disabled although the
        // board is idle. The voltage button does not depend on the serial.
        QTest::newRow("idle, no serial") << inserted(VorelStatus::OpIdle) << "  " << "METER INSERTED" << "green" << 0
                                         << false << "START \nTEST" << false << "VOLTAGE ON" << true << "PULSE ALIGN"
                                         << true;
        QTest::newRow("idle, serial") << inserted(VorelStatus::OpIdle) << "X1" << "METER INSERTED" << "green" << 0 << false
                                      << "START \nTEST" << true << "VOLTAGE ON" << true << "PULSE ALIGN" << true;
        QTest::newRow("drive") << inserted(VorelStatus::OpDrive) << "X1" << "METER INSERTED" << "green" << 1 << false
                               << "START \nTEST" << true << "VOLTAGE OFF" << true << "PULSE ALIGN" << true;
        QTest::newRow("pulse align") << inserted(VorelStatus::OpPulseAlign) << "X1" << "METER INSERTED" << "green" << 2
                                     << false << "START \nTEST" << true << "VOLTAGE OFF" << true << "STOP P.A." << true;
        // STOP is enabled without a serial, unlike START. With no test tag the picture is yellow;
        // sequenceProgress sets tags and gets blue.
        QTest::newRow("sequence, untagged") << inserted(VorelStatus::OpSequence) << "" << "METER INSERTED" << "yellow" << 3
                                            << false << "STOP \nTEST" << true << none << false << none << true;
        // Mode page 4 is the one a disconnected board gets too, but the status button remains
        // enabled here.
        QTest::newRow("bypassed, plc") << board(true, {MeterBypassed}, 0, VorelStatus::OpPlc) << "X1" << "METER BYPASSED"
                                       << "gray" << 4 << true << none << false << none << false << none << true;
        // Neither 7 nor 42 is a known value. The display then leaves the texts, picture and page
        // unset instead of picking a default, and only the status button, which follows the
        // connection, is enabled.
        QTest::newRow("unknown state and mode") << board(true, {static_cast<VorelMeterState>(7)}, 0, 42) << "X1" << none
                                                << none << -1 << false << none << false << none << false << none << true;
    }

    // Compares one snapshot's display with its data row. An optional flag that is unset reads as
    // false here, so the rows cannot tell a disabled button from one left as it was.
    void shownState()
    {
        QFETCH(VorelDeviceInfo, info);
        QFETCH(QString, serial);
        QFETCH(QString, socketText);
        QFETCH(QString, picture);
        QFETCH(int, page);
        QFETCH(bool, serialReadOnly);
        QFETCH(QString, startText);
        QFETCH(bool, startEnabled);
        QFETCH(QString, voltageText);
        QFETCH(bool, voltageEnabled);
        QFETCH(QString, pulseText);
        QFETCH(bool, viewStatusEnabled);

        const MeterSocketDisplay d = MeterSocketDisplay::of(info, VorelDeviceInfo(), serial, 1);
        QCOMPARE(d.title, QStringLiteral("VKB-00000007 (Series Parallel)"));
        QCOMPARE(d.socketText.value_or(QString()), socketText);
        QCOMPARE(d.picture.value_or(QString()),
                 picture.isEmpty() ? QString() : QStringLiteral(":/resources/icons/meterVR-icon_%1.png").arg(picture));
        QCOMPARE(d.page.value_or(-1), page);
        // Without a known socket state there is no expectation for the read-only flag, so the
        // false in that data row is not compared.
        if (!socketText.isEmpty())
            QCOMPARE(d.serialReadOnly.value_or(false), serialReadOnly);
        QCOMPARE(d.start.text.value_or(QString()), startText);
        QCOMPARE(d.start.enabled.value_or(false), startEnabled);
        QCOMPARE(d.voltage.text.value_or(QString()), voltageText);
        QCOMPARE(d.voltage.enabled.value_or(false), voltageEnabled);
        QCOMPARE(d.pulseAlign.text.value_or(QString()), pulseText);
        QCOMPARE(d.viewStatusEnabled, viewStatusEnabled);
        // Only a board with a meter in its socket shows mode details.
        QCOMPARE(d.pulseCount.has_value(), info.isConnected && MeterSocketDisplay::meterState(info) != NoMeter);
    }

    // The last argument is a counter that drives the flashing: while the board waits for the user,
    // 10 gives the yellow container and 11 the gray one. The status button keeps its attention
    // class in the gray phase. Once nothing is awaited, 10 gives gray as well.
    void waitingBoardFlashes()
    {
        VorelDeviceInfo info = inserted(VorelStatus::OpIdle);
        info.status.userInputState = VorelStatus::WaitInfoMsg;
        QCOMPARE(MeterSocketDisplay::of(info, {}, {}, 10).containerClass, QStringLiteral("yellowContainer"));
        QCOMPARE(MeterSocketDisplay::of(info, {}, {}, 11).containerClass, QStringLiteral("grayContainer"));
        QCOMPARE(MeterSocketDisplay::of(info, {}, {}, 11).viewStatusClass,
                 QStringLiteral("viewStatusButtonNeedsAttention"));
        info.status.userInputState = VorelStatus::WaitNone;
        QCOMPARE(MeterSocketDisplay::of(info, {}, {}, 10).containerClass, QStringLiteral("grayContainer"));
        QCOMPARE(MeterSocketDisplay::of(info, {}, {}, 10).viewStatusClass, QStringLiteral("clearButton"));
    }

    void sequenceProgress()
    {
        VorelDeviceInfo info = inserted(VorelStatus::OpSequence);
        info.status.activeTestSetup.mtTag = QStringLiteral("FL");
        // The iterations add up to the progress maximum, 2 + 3 + 1 = 6. The current result is
        // iteration 2 of the setup with index 1, so the value is the 2 of the finished setup plus
        // 2, which is 4.
        const int iterations[] = {2, 3, 1};
        for (int i = 0; i < 3; ++i) {
            TestSetup s;
            s.testIndex = i;
            s.testIterations = iterations[i];
            info.status.activeSequence.setups.append(s);
        }
        MeterTestResult current;
        current.testIndex = 1;
        current.testIteration = 2;
        current.tag = QStringLiteral("LL");
        info.status.activeTestResults = {current};
        MeterSequenceResult run;
        run.averageError = -0.12345;
        info.status.sequenceResults = {run};

        const MeterSocketDisplay d = MeterSocketDisplay::of(info, {}, {}, 1);
        QCOMPARE(d.progressValue, 4);
        QCOMPARE(d.progressMaximum, 6);
        // The tag of the current result is shown, not the "FL" of the active setup.
        QCOMPARE(d.testSetupName, QStringLiteral("LL"));
        // Rounded to three decimals, with the sign kept.
        QCOMPARE(d.sequenceAverage, QStringLiteral("-0.123 %"));
        QCOMPARE(d.picture.value_or(QString()), QStringLiteral(":/resources/icons/meterVR-icon_blue.png"));
        QCOMPARE(d.socketStyle.value_or(QString()), QStringLiteral("QLabel{color:blue;}"));

        // A sequence that has no setups or results yet must still give a readable average and a
        // maximum of 0.
        const MeterSocketDisplay empty = MeterSocketDisplay::of(inserted(VorelStatus::OpSequence), {}, {}, 1);
        QCOMPARE(empty.sequenceAverage, QStringLiteral("0.000 %"));
        QCOMPARE(empty.progressMaximum, 0);
    }

    // Walks one tile through connecting, typing, clicking, meter detection and removal. Each step
    // builds on the fields and buttons the step before left behind, so the order matters.
    void tileFollowsSnapshots()
    {
        u_MeterSocket tile(board(false, {}, 0, 0), KelmPreferences(), nullptr);
        auto* start = child<QPushButton>(&tile, "btnStartTesting");
        auto* serial = child<QLineEdit>(&tile, "txtMeterSerial");
        // No snapshot has been sent yet: the constructor alone has to bring the tile into the
        // disconnected state.
        QCOMPARE(child<QLabel>(&tile, "lblSocketStatus")->text(), QStringLiteral("DISCONNECTED"));
        QCOMPARE(child<QStackedWidget>(&tile, "stkOpMode")->currentIndex(), 4);
        QVERIFY(!start->isEnabled());
        QVERIFY(!child<QPushButton>(&tile, "btnViewStatus")->isEnabled());
        // The tile is never shown, so isVisible would be false for every child; isHidden tells
        // whether this button was hidden itself.
        QVERIFY(child<QPushButton>(&tile, "btnLocate")->isHidden());

        tile.updateInfo(inserted(VorelStatus::OpIdle));
        QVERIFY(!start->isEnabled());
        serial->setText(QStringLiteral("NEW-1"));
        tile.updateInfo(inserted(VorelStatus::OpIdle));
        // The snapshot is the same as before; only the serial in the field makes the difference
        // for START.
        QVERIFY(start->isEnabled());
        QCOMPARE(tile.getMeterSerial(), QStringLiteral("NEW-1"));

        QSignalSpy started(&tile, &u_MeterSocket::startTesting);
        QSignalSpy voltage(&tile, &u_MeterSocket::toggleVoltage);
        QSignalSpy pulse(&tile, &u_MeterSocket::pulseAlign);
        QSignalSpy status(&tile, &u_MeterSocket::viewStatus);
        // A disabled button ignores clicks. The idle snapshot and the serial set above are what
        // enable these buttons, so the clicks have to come after them.
        QTest::mouseClick(start, Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&tile, "btnVoltage"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&tile, "btnPulseAlign"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&tile, "btnViewStatus"), Qt::LeftButton);
        QCOMPARE(started.count() + voltage.count() + pulse.count() + status.count(), 4);
        QCOMPARE(started.count(), 1);

        // The board reports the same meter: what the user typed stays; a new
        // meter replaces all three fields.
        VorelDeviceInfo withMeter = inserted(VorelStatus::OpIdle);
        // A meter reported by the board brings its own serials, here "M-9" with "M-9-U" as the
        // utility serial.
        withMeter.status.meterInfos = {storedMeter(QStringLiteral("M-9"), 9, 240.0)};
        tile.updateInfo(withMeter);
        QCOMPARE(tile.getUtilitySerial(), QStringLiteral("M-9-U"));
        serial->setText(QStringLiteral("TYPED"));
        // Sends the identical snapshot again. Boards are reported repeatedly, and if each report
        // refilled the fields, the user's typing would be lost.
        tile.updateInfo(withMeter);
        QCOMPARE(tile.getMeterSerial(), QStringLiteral("TYPED"));

        // Removing the meter clears the serial and disables testing.
        tile.updateInfo(board(true, {NoMeter}, 0, VorelStatus::OpIdle));
        // The text "TYPED" entered by hand goes as well, so it cannot be taken for the serial of
        // the next meter.
        QVERIFY(serial->text().isEmpty());
        QVERIFY(serial->isReadOnly());
        QVERIFY(!start->isEnabled());
    }

    void pulseLampFlashesOnNewCount()
    {
        u_MeterSocket tile(inserted(VorelStatus::OpPulseAlign), KelmPreferences(), nullptr);
        auto* lamp = child<QLabel>(&tile, "lblPulseCircle");
        VorelDeviceInfo info = inserted(VorelStatus::OpPulseAlign);
        info.status.pulseAlignModePulses = 10;
        tile.updateInfo(info);
        // The first count may itself make the lamp flash, so the test waits until it is gray
        // before it goes on.
        QTRY_COMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGray"));
        // The same count of 10 again is not a new pulse, so the lamp must still be gray right
        // after the call.
        tile.updateInfo(info);
        QCOMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGray"));
        info.status.pulseAlignModePulses = 11;
        tile.updateInfo(info);
        // Checked at once, without waiting, because the lamp goes back to gray by itself; the last
        // line gives it up to two seconds for that.
        QCOMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGreen"));
        QCOMPARE(child<QSpinBox>(&tile, "spBxPulseCount")->value(), 11);
        QTRY_COMPARE_WITH_TIMEOUT(lamp->styleSheet(), QStringLiteral("pulseCircleGray"), 2000);
    }

    // Follows the path from a typed serial to the filled fields and the narrowed suggestions, and
    // then the calls that set or lift the restriction directly. It needs the four meters stored by
    // initTestCase.
    void meterLookupFillsAndRestricts()
    {
        u_MeterSocket tile(inserted(VorelStatus::OpIdle), KelmPreferences(), nullptr);
        auto* utility = child<QLineEdit>(&tile, "txtUtilitySerial");
        auto* comm = child<QLineEdit>(&tile, "txtCommSerial");
        // Read off the window's thread.
        QTRY_COMPARE(offered(tile), QStringList({"A100", "A200", "B300", "C400"}));

        // Real key events are sent, one per character, so the text passes through "A", "A1" and
        // "A10", which are not stored serials, before it reaches "A100".
        QTest::keyClicks(child<QLineEdit>(&tile, "txtMeterSerial"), QStringLiteral("A100"));
        // Looked up off the window's thread: the last key's answer stands.
        QTRY_COMPARE(tile.getUtilitySerial(), QStringLiteral("A100-U"));
        // Only the utility serial is waited for: the other field, the disabled state and the
        // narrowed list have to be in place at the same moment.
        QCOMPARE(tile.getCommSerial(), QStringLiteral("A100-C"));
        QVERIFY(!utility->isEnabled());
        QVERIFY(!comm->isEnabled());
        // A100 has form 9 and 240 V, so only meters with both values are still offered.
        QCOMPARE(offered(tile), QStringList({"A100", "A200"}));

        // "A100X" is not stored. The two fields open again for typing, but the suggestions keep
        // the restriction taken from A100.
        QTest::keyClicks(child<QLineEdit>(&tile, "txtMeterSerial"), QStringLiteral("X"));
        QTRY_VERIFY(utility->isEnabled());
        QVERIFY(comm->isEnabled());
        QCOMPARE(offered(tile), QStringList({"A100", "A200"}));

        {
            // The inner block ends this capture before the second one is created further down.
            LogCapture log;
            // A voltage without a form is half a restriction. It is logged and ignored, and the
            // list stays at the two meters it had.
            tile.updateMeterSerialCompleterBuck(0, 240);
            QVERIFY(log.contains(QStringLiteral("Form and voltage restrictions should both be specified")));
        }
        QCOMPARE(offered(tile), QStringList({"A100", "A200"}));
        // Two zeros lift the restriction, so all four serials come back.
        tile.updateMeterSerialCompleterBuck(0, 0);
        QCOMPARE(offered(tile).size(), 4);

        // A completion model of another kind is refused.
        child<QLineEdit>(&tile, "txtMeterSerial")->completer()->setModel(new QStandardItemModel(&tile));
        LogCapture log;
        // Form and voltage are valid together this time, so the kind of model is the only reason
        // for the message.
        tile.updateMeterSerialCompleterBuck(9, 240);
        QVERIFY(log.contains(QStringLiteral("Meter serial completer model invalid type")));
    }

    // The preferences decide both the order of the three serial rows and the name on a label.
    // Column 0 of the grid holds the labels and column 1 the fields, so a row is recognised by the
    // object name found in either.
    void serialRowsFollowPreferences()
    {
        u_MeterSocket tile(inserted(VorelStatus::OpIdle), KelmPreferences(), nullptr);
        KelmPreferences prefs;
        // The entries are fixed row names, not the texts on the labels: the first row is still
        // "Comm Serial" although its label is renamed to "Modem".
        prefs.meterWidgetsOrder = QStringList{"Comm Serial", "Meter SN", "Utility Serial"};
        prefs.nomCommSerial = QStringLiteral("Modem");
        tile.userPrefUpdated(prefs);
        auto* grid = child<QGroupBox>(&tile, "grpMeterSocket")->findChild<QGridLayout*>(QStringLiteral("gridLayoutSerials"));
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(0, 1)->widget()->objectName(), QStringLiteral("txtCommSerial"));
        QCOMPARE(grid->itemAtPosition(1, 1)->widget()->objectName(), QStringLiteral("txtMeterSerial"));
        QCOMPARE(grid->itemAtPosition(2, 0)->widget()->objectName(), QStringLiteral("lblUtilitySerial"));
        // The tile adds the colon; the preference holds the bare name.
        QCOMPARE(child<QLabel>(&tile, "lblComSerial")->text(), QStringLiteral("Modem:"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMeterSocket)
#include "tst_metersocket.moc"
