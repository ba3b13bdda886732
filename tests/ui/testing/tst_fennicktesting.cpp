/*
 * Drives the Fennick page inside a real main window while two fake comparators feed it status. The
 * usual path is that a test selects a comparator, changes the fake's status, waits until the page
 * has caught up and then reads the widgets by object name. Window, page and fakes are built once
 * and shared by the whole run, so init() resets the fakes and cleanup() puts the option buttons
 * back between tests. A few tests skip the fakes and hand the page an edited copy of the window's
 * last status, which takes effect at once.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_FennickTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// This program's comparators.
const QString currentAddress = LoopbackClaim::claim(QStringLiteral("127.121.1.1"));
// Both addresses are claimed during static initialisation, before main() has created the
// application object.
const QString voltageAddress = LoopbackClaim::claim(QStringLiteral("127.121.1.2"));

// A summary or average record whose figures tell the measured set from the
// computed one.
QJsonObject ombrel(qint64 id = 0)
{
    // Measured and computed figures differ in each pair, for example 2.5 against 5.0 for rmsTut,
    // so a view that reads the wrong set fails its comparison. The id is written as a string,
    // since a JSON number is a double and can't hold every 64-bit integer.
    return QJsonObject{{"rmsRef", 4.0},           {"rmsErrChan", 0.02},       {"rmsTutMeasured", 2.5},
                       {"rmsTutComputed", 5.0},   {"phaseErrChan", 0.25},     {"phaseTutMeasured", 0.5},
                       {"phaseTutComputed", 1.0}, {"rcfMeasured", 1.002},     {"rcfComputed", 1.0001},
                       {"phaseErrMeasured", 0.125}, {"phaseErrComputed", 0.0625}, {"accClassMeasured", 0.6},
                       {"accClassComputed", 0.3}, {"tcfMeasured", 1.004},     {"tcfComputed", 1.0002},
                       {"measurementId", QString::number(id)}};
}

} // namespace

// The Fennick page with the real core and two fake comparators, a current
// and a voltage one: what the status carries shows in the labels, views and
// units, and the page never sends the comparator anything.
class TestFennickTesting : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // The comparators answer from threads of their own.
    std::unique_ptr<FakeOnThread<FakeFennick>> currentComparator;
    std::unique_ptr<FakeOnThread<FakeFennick>> voltageComparator;
    // Borrowed from fx, and null until startLoggedIn() has succeeded.
    u_MainWindow* window = nullptr;
    std::unique_ptr<MainWindowFixture> fx;
    // Set by the last step of initTestCase() and not owned here. If that step fails, Qt Test runs
    // none of the test functions, so they use the pointer without a check.
    u_FennickTesting* page = nullptr;
    DeviceId currentId;
    DeviceId voltageId;

    // Searches the page's whole widget tree by object name and type; a base class such as
    // QAbstractButton matches its subclasses too. A missing name or wrong type ends the program
    // through qFatal, so callers may dereference the result directly.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    QString field(const char* edit) const { return child<QLineEdit>(edit)->text(); }

    // An id the snapshot doesn't list gives a default-constructed info, so a wait on it keeps
    // polling instead of failing on a missing entry.
    FennickDeviceInfo lastInfo(const DeviceId& id) const { return window->getLastStatus().fennickDevices.value(id); }

    // Waits until the page has handled a status of the comparator that passes.
    bool shown(const DeviceId& id, const std::function<bool(const FennickStatus&)>& test)
    {
        // The window stores a snapshot after handing it to the page.
        return QTest::qWaitFor([&]() { return test(lastInfo(id).status); }, 10000) && QTest::qWaitFor([&]() {
                   // This second wait has its own 10 s, so a call can take up to about 20 s before
                   // it returns false. The predicate may run many times and must have no side
                   // effects.
                   return test(page->deviceInfo().status);
               }, 10000);
    }

    // Looks a comparator up by IP address, as its full id is known only after the scan. An entry
    // that is listed but not yet connected doesn't count.
    DeviceId connected(const QString& address) const
    {
        for (const FennickDeviceInfo& info : window->getLastStatus().fennickDevices)
            if (info.isConnected && info.id.deviceIp == address)
                return info.id;
        // The blank id means "not yet", which is what initTestCase() polls for.
        return DeviceId();
    }

    // Sends mouse press and release events to the middle of the button, as a user's click would,
    // and so follows a different path from the click() calls in cleanup().
    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }

    // Only status reads reached the comparator.
    static void verifyOnlyStatusReads(FakeOnThread<FakeFennick>& comparator)
    {
        // The lambda returns a copy of the list, so the loop below doesn't touch the fake's own
        // data while it goes on answering.
        const QVector<QJsonObject> requests = comparator.call([](FakeFennick& c) { return c.requests(); });
        // An empty list passes: the check rules out other commands but doesn't prove that a status
        // read took place. A failing QCOMPARE leaves just this helper, so cleanup() still goes on
        // to the next comparator.
        for (const QJsonObject& request : requests) {
            QCOMPARE(request.value(QStringLiteral("command")).toString(), QStringLiteral("get"));
            QCOMPARE(request.value(QStringLiteral("type")).toString(), QStringLiteral("systemStatus"));
        }
    }

private slots:
    void initTestCase()
    {
        // The order of the steps matters: suffix, meta types and page registration come before the
        // window exists, the fakes are listening before the scan starts, and the page is opened
        // once both ids are known.
        FakeInstrument::installTestSuffix();
        // Qt can carry a custom type through a queued connection only once it is registered.
        registerKelmCoreMetaTypes();
        u_FennickTesting::registerPage();
        prompts = std::make_unique<ScriptedPromptService>();

        currentComparator = std::make_unique<FakeOnThread<FakeFennick>>(currentAddress);
        voltageComparator = std::make_unique<FakeOnThread<FakeFennick>>(voltageAddress);
        // Turns the second fake into a voltage comparator before it starts. It gets a serial
        // number of its own because deviceButton() ticks comparators in the picker by serial.
        voltageComparator->call([](FakeFennick& comparator) {
            QJsonObject fixed = FakeFennick::defaultFixedConfig();
            fixed.insert("deviceModel", "OMBREL-V2");
            fixed.insert("deviceSerial", "FNK-00077");
            fixed.insert("model", "OMBREL-V2");
            fixed.insert("ombrelType", "VoltageComparator");
            comparator.setFixedConfig(fixed);
        });
        // Each fake is told to answer scans before it starts, and a start that returns false stops
        // the whole run here.
        for (FakeOnThread<FakeFennick>* comparator : {currentComparator.get(), voltageComparator.get()}) {
            QVERIFY(comparator->call([](FakeFennick& c) {
                c.answerScan();
                return c.start();
            }));
        }

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("u_FennickTesting"));
        QVERIFY(fx->startLoggedIn(QSize(1600, 1000)));
        window = fx->window;

        // Emitting the window's signal starts the scan without going through a dialog. Both
        // addresses go into one scan.
        emit window->beginDeviceScan({currentAddress, voltageAddress});
        // Polls with the event loop running until both comparators are connected, for at most 60
        // s. The ids read below would be blank if this were left out.
        QTRY_VERIFY_WITH_TIMEOUT(!connected(currentAddress).isBlank() && !connected(voltageAddress).isBlank(),
                                 60000);
        currentId = connected(currentAddress);
        voltageId = connected(voltageAddress);
        // The cast gives null if the page is missing or has another type, so the check below tests
        // the pointer before it uses it.
        page = qobject_cast<u_FennickTesting*>(window->jumpToPage(QStringLiteral("u_FennickTesting")));
        QVERIFY(page && page->isVisible());
    }

    void cleanupTestCase()
    {
        // fx is null when initTestCase() stopped before creating it; Qt Test still calls this
        // function then. The fixture finishes while the fakes are still there to answer it, and
        // they are torn down afterwards.
        if (fx)
            QVERIFY(fx->finish());
        currentComparator.reset();
        voltageComparator.reset();
        prompts.reset();
    }

    // Runs before each test and each data row. It resets the fakes but not the page, which can go
    // on showing the last test's values until a later status arrives; that is why the tests wait
    // before they compare.
    void init()
    {
        prompts->clear();
        for (FakeOnThread<FakeFennick>* comparator : {currentComparator.get(), voltageComparator.get()}) {
            comparator->call([](FakeFennick& c) {
                c.setSystemStatus(FakeFennick::defaultSystemStatus());
                // With the list emptied here, the check in cleanup() covers the requests of one
                // test.
                c.clearRequests();
            });
        }
    }

    // Also runs after a failed test. The options are restored with QAbstractButton::click(), which
    // works on a hidden button too, as radAmps is while the voltage comparator is selected.
    void cleanup()
    {
        verifyOnlyStatusReads(*currentComparator);
        verifyOnlyStatusReads(*voltageComparator);
        // A prompt raised during any test fails that test, even if the test itself never looks for
        // one.
        QVERIFY(prompts->questions().isEmpty());
        // Back to the starting options.
        for (const char* option : {"radDegrees", "radRCF", "radAccClass", "radRawData", "radAmps", "btnMain"})
            child<QAbstractButton>(option)->click();
    }

    // What the form shows before the page fills it, and the page's slots.
    void formAsBuilt()
    {
        // A second page that is never given a comparator, so its widgets still hold the form's own
        // texts and values. The window is merely its parent; the page is destroyed when the test
        // returns.
        u_FennickTesting fresh(window);
        const auto in = [&fresh](const char* name) { return fresh.findChild<QWidget*>(QLatin1String(name)); };
        QCOMPARE(qobject_cast<QLabel*>(in("lblDevModel"))->text(), QStringLiteral("OMBREL-V2"));
        QCOMPARE(qobject_cast<QLabel*>(in("lblDevSerial"))->text(), QStringLiteral("00000124"));
        QCOMPARE(qobject_cast<QLabel*>(in("lblXfrmType"))->text(), QStringLiteral("XFRM TYPE"));
        for (const char* dash : {"lblOperatingMode", "lblHAMMode", "lblRCF", "lblPhaseErr", "lblAccClass"})
            QCOMPARE(qobject_cast<QLabel*>(in(dash))->text(), QStringLiteral("--"));
        QCOMPARE(qobject_cast<QStackedWidget*>(in("stkTUT"))->currentWidget(), in("CTInfoPage"));
        QCOMPARE(qobject_cast<QSpinBox*>(in("spnCTPri"))->value(), 200);
        QCOMPARE(qobject_cast<QSpinBox*>(in("spnCTSec"))->value(), 5);
        QVERIFY(!in("spnCTSec")->isEnabled() && !in("spnVTSec")->isEnabled());
        // The minimum of 1 keeps zero out of the secondary value.
        QCOMPARE(qobject_cast<QSpinBox*>(in("spnVTSec"))->minimum(), 1);
        QCOMPARE(qobject_cast<QComboBox*>(in("cmbVTBurden"))->itemText(0), QStringLiteral("W"));
        QCOMPARE(qobject_cast<QPushButton*>(in("btnUnitInput"))->text(), QStringLiteral("UNIT NEEDS INPUT!"));
        // This page is never shown, so isVisible() would be false for all its widgets. isHidden()
        // reads the widget's own flag and can tell a hidden button from one that just sits on an
        // unshown page.
        QVERIFY(in("btnUnitInput")->isHidden());
        QVERIFY(in("lblTblPlaceholder")->isHidden());
        QCOMPARE(in("lblTblPlaceholder")->parentWidget()->objectName(), QStringLiteral("grpResults"));
        QVERIFY(qobject_cast<QPushButton*>(in("btnMain"))->isChecked());
        for (const char* checked : {"radDegrees", "radRCF", "radRawData", "radAccClass", "radAmps"})
            QVERIFY2(qobject_cast<QRadioButton*>(in(checked))->isChecked(), checked);
        // The style sheet property of these widgets holds a bare name here, not CSS rules.
        QCOMPARE(in("btnMain")->styleSheet(), QStringLiteral("topButton"));
        QCOMPARE(in("grpDevice")->styleSheet(), QStringLiteral("redContainer"));

        // The results table in the placeholder's place, with its columns.
        auto* table = fresh.findChild<QTableWidget*>();
        // Searched by type alone, because the table is created in code and takes the place of the
        // form's placeholder label.
        QVERIFY(table);
        QCOMPARE(table->parentWidget(), in("grpResults"));
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Phase Error"));

        const QMetaObject* meta = fresh.metaObject();
        QCOMPARE(QByteArray(meta->className()), QByteArray("u_FennickTesting"));
        // The names follow the pattern that QMetaObject::connectSlotsByName() matches, so renaming
        // a slot or its widget would break such a connection without a build error.
        const QByteArrayList expected{"on_btnMain_clicked()",          "on_btnEngineering_clicked()",
                                      "on_btnSetDevice_clicked()",     "on_btnEditCT_clicked()",
                                      "on_btnEditVT_clicked()",        "on_txtCTSN_textEdited(QString)",
                                      "on_txtVTSN_textEdited(QString)", "on_btnClearResults_clicked()",
                                      "on_btnSaveResults_clicked()",   "on_cmbCtRatio_activated(int)",
                                      "on_cmbVtRatio_activated(int)"};
        QByteArrayList slotList;
        // Starting at methodOffset() leaves out inherited methods. The rest come in declaration
        // order, so adding, removing or reordering slots in the header means changing the list
        // above as well.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Slot)
                slotList << meta->method(i).methodSignature();
        QCOMPARE(slotList, expected);
        // Checked apart because it is invokable but not among the slots. comparatorKinds() calls
        // it by name, which fails at run time, not at build time, if the signature changes.
        QVERIFY(meta->indexOfMethod("setSelectedDevice(DeviceId)") >= 0);
    }

    void noComparator()
    {
        // A blank id is the way to select no comparator.
        page->setSelectedDevice(DeviceId());
        QVERIFY(text("lblDevSerial").isEmpty());
        QCOMPARE(child<QStackedWidget>("stkTUT")->currentWidget(), child<QWidget>("BlankTUTPage"));
        for (const char* hidden : {"grpResults", "stkOpMode", "grpOptions"})
            QVERIFY2(child<QWidget>(hidden)->isHidden(), hidden);
    }

    void comparatorKinds()
    {
        // As the devices page does it.
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, currentId)));
        QCOMPARE(text("lblDevModel"), currentId.deviceModel);
        QCOMPARE(text("lblDevSerial"), currentId.deviceSerial);
        QCOMPARE(text("lblXfrmType"), QStringLiteral("Current Comparator"));
        QCOMPARE(text("lblOperatingMode"), QStringLiteral("NORMAL"));
        QCOMPARE(child<QStackedWidget>("stkTUT")->currentWidget(), child<QWidget>("CTInfoPage"));
        QVERIFY(child<QWidget>("stkOpMode")->isVisible() && child<QWidget>("grpResults")->isVisible());
        // Read through the property system because the lookup asks for a plain QWidget, which has
        // no isChecked().
        QVERIFY(child<QWidget>("radAmps")->isVisible() && child<QWidget>("radAmps")->property("checked").toBool());
        QVERIFY(child<QWidget>("radVolts")->isHidden());
        QVERIFY(child<QWidget>("radPerFS")->isVisible());
        // The C2X model has burden read-outs.
        for (const char* burden : {"lblBurden", "txtBurden", "txtBurdenPhase"})
            QVERIFY2(!child<QWidget>(burden)->isHidden(), burden);
        // focusWidget() gives the page's child that last took the focus, even if the window isn't
        // the active one, so the check doesn't depend on window activation.
        QCOMPARE(page->focusWidget(), child<QWidget>("txtCTSN"));

        // Switches straight from the current to the voltage comparator, so whatever the first one
        // showed must be replaced or hidden, not just left at a default.
        page->setSelectedDevice(voltageId);
        QCOMPARE(text("lblDevSerial"), voltageId.deviceSerial);
        QCOMPARE(text("lblXfrmType"), QStringLiteral("Voltage Comparator"));
        QCOMPARE(child<QStackedWidget>("stkTUT")->currentWidget(), child<QWidget>("VTInfoPage"));
        QVERIFY(child<QWidget>("radAmps")->isHidden());
        QVERIFY(!child<QWidget>("radVolts")->isHidden());
        QVERIFY(child<QRadioButton>("radVolts")->isChecked());
        for (const char* burden : {"lblBurden", "txtBurden", "txtBurdenPhase"})
            QVERIFY2(child<QWidget>(burden)->isHidden(), burden);
        QCOMPARE(page->focusWidget(), child<QWidget>("txtVTSN"));
        // Checking VOLTS by the layout is no click: the unit labels stay.
        QCOMPARE(text("lblUnitsTut"), QStringLiteral("Amps"));
    }

    void modeLabels_data()
    {
        // The first two columns are the strings the fake puts into its status, the last two what
        // the labels should read. The operating mode is shown in upper case, as in normal1ARef
        // becoming NORMAL1AREF, while the hold mode has texts of its own and an empty one for
        // hamIdle.
        QTest::addColumn<QString>("operating");
        QTest::addColumn<QString>("ham");
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<QString>("hamText");
        QTest::newRow("idle") << "normal" << "hamIdle" << "NORMAL" << "";
        QTest::newRow("settling") << "normal1ARef" << "hamSettling" << "NORMAL1AREF" << "SETTLING..";
        QTest::newRow("averaging") << "demag" << "hamMeasuring" << "DEMAG" << "AVERAGING..";
        QTest::newRow("holding") << "ratioMisMatch" << "hamHolding" << "RATIOMISMATCH" << "HOLDING DATA";
        QTest::newRow("calibration") << "externalCalibration" << "hamIdle" << "EXTERNALCALIBRATION" << "";
    }

    void modeLabels()
    {
        QFETCH(QString, operating);
        QFETCH(QString, ham);
        QFETCH(QString, modeText);
        QFETCH(QString, hamText);
        page->setSelectedDevice(currentId);
        currentComparator->call([&](FakeFennick& comparator) {
            comparator.setStatusValue("operatingMode", operating);
            comparator.setStatusValue("holdAndMeasureMode", ham);
        });
        // Waits for both values together, so a status that still carries an old mode isn't taken
        // for the new one. The enums are turned back into their JSON strings to compare them with
        // the data row.
        QVERIFY(shown(currentId, [&](const FennickStatus& s) {
            return FennickStatus::opModeToJson(s.operatingMode).toString() == operating
                   && FennickStatus::hamModeToJson(s.holdAndMeasureMode).toString() == ham;
        }));
        // Compared without a further wait: the mode labels are up to date once the page holds the
        // status, unlike the figures in liveView().
        QCOMPARE(text("lblOperatingMode"), modeText);
        QCOMPARE(text("lblHAMMode"), hamText);
    }

    // Averages while idle, summaries while holding; the measured set in
    // ratio mismatch, the computed one otherwise.
    void liveView()
    {
        page->setSelectedDevice(currentId);
        // Differs from the average record in rmsRef (8.0 against 4.0) and rcfComputed (0.9995
        // against 1.0001), so each check below shows which record the page reads.
        QJsonObject summary = ombrel(0);
        summary.insert("rmsRef", 8.0);
        summary.insert("rcfComputed", 0.9995);
        currentComparator->call([&](FakeFennick& comparator) {
            comparator.setStatusValue("ombrelAvg", ombrel());
            comparator.setStatusValue("ombrelSummaryAvg", summary);
        });
        QVERIFY(shown(currentId, [](const FennickStatus& s) { return s.ombrelAvg.rmsRef == 4.0; }));
        // Values follow from the tick after the one that changed them.
        QTRY_COMPARE(text("lblRCF"), QStringLiteral("1.0001000"));
        // Once lblRCF has its new text the other figures can be read directly, as they change in
        // the same update.
        QCOMPARE(child<QDoubleSpinBox>("spnRef")->value(), 4.0);
        QCOMPARE(child<QDoubleSpinBox>("spnTut")->text(), QStringLiteral("5.00000"));
        QCOMPARE(text("lblPhaseErr"), QStringLiteral("1.00000\u00B0"));
        QCOMPARE(text("lblAccClass"), QStringLiteral("0.3"));

        // Nothing but the hold mode changes, so the move from 4.0 to 8.0 comes from switching
        // records and not from new data.
        currentComparator->call([&](FakeFennick& comparator) {
            comparator.setStatusValue("holdAndMeasureMode", "hamHolding");
        });
        QTRY_COMPARE(child<QDoubleSpinBox>("spnRef")->value(), 8.0);
        QCOMPARE(text("lblRCF"), QStringLiteral("0.9995000"));

        currentComparator->call([&](FakeFennick& comparator) {
            comparator.setStatusValue("operatingMode", "ratioMisMatch");
        });
        // The comparator is still holding, so this is the summary's measured set: its rcfMeasured
        // is the 1.002 that ombrel() put there.
        QTRY_COMPARE(text("lblRCF"), QStringLiteral("1.0020000"));
        QCOMPARE(child<QDoubleSpinBox>("spnTut")->text(), QStringLiteral("2.50000"));
        QCOMPARE(text("lblPhaseErr"), QStringLiteral("0.50000\u00B0"));
        QCOMPARE(text("lblAccClass"), QStringLiteral("0.6"));
    }

    // The option buttons change the units of what the views show.
    void units()
    {
        page->setSelectedDevice(currentId);
        currentComparator->call([&](FakeFennick& comparator) { comparator.setStatusValue("ombrelAvg", ombrel()); });
        // Waits for the starting value in the default units, so that the later changes can be put
        // down to the clicks.
        QTRY_COMPARE(text("lblRCF"), QStringLiteral("1.0001000"));

        click("radMillRads");
        click("radPercErr");
        click("radTCF");
        click("radPerFS");
        // Titles and unit labels change within the click, but the figures are converted when the
        // next status arrives. That is why the labels use QCOMPARE and the first figure below uses
        // QTRY_COMPARE.
        QCOMPARE(child<QGroupBox>("grpRCF")->title(), QStringLiteral("%ERR"));
        QCOMPARE(text("lblRCFEngg"), QStringLiteral("%ERR"));
        QCOMPARE(child<QGroupBox>("grpAccClass")->title(), QStringLiteral("TCF"));
        QCOMPARE(text("lblTCFEngg"), QStringLiteral("TCF"));
        QCOMPARE(text("lblUnitsRef"), QStringLiteral("% Ratio Full Scale"));
        QCOMPARE(text("lblUnitsTut"), QStringLiteral("% Ratio Full Scale"));
        // The ratio error in percent: (1.0001 - 1) x 100 = 0.01.
        QTRY_COMPARE(text("lblRCF"), QStringLiteral("0.0100000"));
        // One degree is pi / 180 rad, or 17.45329 mrad.
        QCOMPARE(text("lblPhaseErr"), QStringLiteral("17.45329mrad"));
        QCOMPARE(text("lblAccClass"), QStringLiteral("1.0002"));
        // 5 A of a 5 A secondary is full scale, shown with 3 decimals.
        QCOMPARE(child<QDoubleSpinBox>("spnTut")->text(), QStringLiteral("100.000"));
        // 4 A against the same 5 A full scale gives 80 %.
        QCOMPARE(child<QDoubleSpinBox>("spnRef")->text(), QStringLiteral("80.000"));

        // 1 degree is 60 minutes of arc.
        click("radMinutes");
        QTRY_COMPARE(text("lblPhaseErr"), QStringLiteral("60.00000'"));
        click("radAmps");
        QCOMPARE(text("lblUnitsTut"), QStringLiteral("Amps"));
        QTRY_COMPARE(child<QDoubleSpinBox>("spnTut")->text(), QStringLiteral("5.00000"));
    }

    void engineeringView()
    {
        page->setSelectedDevice(currentId);
        // Just rmsRef differs from the average, which is enough to show at the end of the test
        // that the page has changed records.
        QJsonObject deviation = ombrel();
        deviation.insert("rmsRef", 0.001);
        currentComparator->call([&](FakeFennick& comparator) {
            comparator.setStatusValue("ombrelAvg", ombrel());
            comparator.setStatusValue("ombrelStd", deviation);
            comparator.setStatusValue("burdenAvg", QJsonObject{{"impedance", 0.5}, {"impedancePhase", 60.0}});
            comparator.setStatusValue("thdRef", 0.0123);
        });
        click("btnEngineering");
        QVERIFY(child<QPushButton>("btnEngineering")->isChecked());
        QVERIFY(!child<QPushButton>("btnMain")->isChecked());
        QCOMPARE(child<QStackedWidget>("stkOpMode")->currentWidget(), child<QWidget>("engineeringPage"));
        // Waits for the first figure to arrive; the fields after it are filled in the same pass
        // and are compared directly.
        QTRY_COMPARE(field("txtRefRms"), QStringLiteral("4.00000"));
        QCOMPARE(field("txtRefPhase"), QStringLiteral("0.00000\u00B0"));
        QCOMPARE(field("txtErrPhase"), QStringLiteral("0.25000\u00B0"));
        QCOMPARE(field("txtTutMRms"), QStringLiteral("2.50000"));
        QCOMPARE(field("txtMeasRCF"), QStringLiteral("1.0020000"));
        QCOMPARE(field("txtCalcPhaseErr"), QStringLiteral("0.0625000\u00B0"));
        // While the accuracy class option is checked, this field shows accClassMeasured (0.6) and
        // not tcfMeasured (1.004), whatever its name suggests.
        QCOMPARE(field("txtMeasTCF"), QStringLiteral("0.6000000"));
        QCOMPARE(field("txtBurden"), QStringLiteral("0.50000"));
        // The status carries a fraction, which the page shows as a percentage: 0.0123 becomes 1.23
        // %.
        QTRY_COMPARE(field("txtTHDRef"), QStringLiteral("1.23000%"));

        // The burden phase stays in degrees whatever the phase unit.
        click("radMinutes");
        click("radTCF");
        // 0.25 degrees x 60 = 15 minutes.
        QTRY_COMPARE(field("txtErrPhase"), QStringLiteral("15.00000'"));
        QCOMPARE(field("txtBurdenPhase"), QStringLiteral("60.0000000\u00B0"));
        // With the TCF option checked, the same pair of fields switches to the tcf figures, here
        // tcfComputed.
        QCOMPARE(field("txtCalcTCF"), QStringLiteral("1.0002000"));

        click("radStdevData");
        // The average has 4.0 here, so 0.00100 can come only from the deviation record.
        QTRY_COMPARE(field("txtRefRms"), QStringLiteral("0.00100"));
    }

    void unitInputBlinks()
    {
        page->setSelectedDevice(currentId);
        auto* button = child<QPushButton>("btnUnitInput");
        QVERIFY(button->isHidden());
        currentComparator->call([&](FakeFennick& comparator) {
            comparator.setStatusValue("userInputState", "errorMsg");
        });
        QVERIFY(shown(currentId, [](const FennickStatus& s) {
            return s.userInputState == FNK_USER_WAIT_STATE::errorMsg;
        }));
        QVERIFY(button->isVisible());
        // The first style is kept so that the test can see a full cycle: amber, then white, then
        // exactly the same amber again.
        const QString amber = button->styleSheet();
        QVERIFY(amber.contains(QStringLiteral("#febf09")));
        QTRY_VERIFY(button->styleSheet().contains(QStringLiteral("background : white;")));
        QTRY_COMPARE(button->styleSheet(), amber);
        // A click does nothing of its own.
        click("btnUnitInput");

        currentComparator->call([&](FakeFennick& comparator) { comparator.setStatusValue("userInputState", "none"); });
        QVERIFY(shown(currentId, [](const FennickStatus& s) { return s.userInputState == FNK_USER_WAIT_STATE::none; }));
        QVERIFY(button->isHidden());
        // Being hidden isn't enough. The style has to stay as it is during the wait as well, so
        // that blinking which goes on behind the hidden button can be noticed.
        const QString stopped = button->styleSheet();
        QTest::qWait(500);
        QVERIFY(button->isHidden());
        QCOMPARE(button->styleSheet(), stopped);
    }

    // A comparator the status no longer lists drops the page to the
    // no-comparator state; it comes back with a full redraw.
    void comparatorLeavesAndReturns()
    {
        page->setSelectedDevice(voltageId);
        QVERIFY(child<QWidget>("grpResults")->isVisible());
        // An edited copy: the window's own snapshot still lists the comparator, and so do the
        // statuses that follow.
        KelmStatus without = window->getLastStatus();
        without.fennickDevices.remove(voltageId);
        page->systemStatusUpdated(without);
        QVERIFY(page->deviceInfo().id.isBlank());
        QVERIFY(text("lblDevSerial").isEmpty());
        for (const char* hidden : {"grpResults", "stkOpMode", "grpOptions"})
            QVERIFY2(child<QWidget>(hidden)->isHidden(), hidden);
        // Ticks are ignored without a comparator.
        QTest::qWait(300);
        // Real statuses that list the comparator have had time to arrive, yet the page doesn't
        // pick it up again by itself. It takes the setSelectedDevice() call below.
        QVERIFY(page->deviceInfo().id.isBlank());

        page->setSelectedDevice(voltageId);
        QCOMPARE(text("lblDevSerial"), voltageId.deviceSerial);
        QVERIFY(child<QWidget>("grpResults")->isVisible());
    }

    // A changed configuration or fixed configuration redraws the page in
    // full; the TUT serial fields survive unless the comparator model changed.
    void configurationChangeRedraws()
    {
        page->setSelectedDevice(currentId);
        // A figure other than zero must be on screen first, or the zeros after the redraw would
        // prove nothing.
        currentComparator->call([&](FakeFennick& comparator) { comparator.setStatusValue("ombrelAvg", ombrel()); });
        QTRY_COMPARE(text("lblRCF"), QStringLiteral("1.0001000"));
        auto* serial = child<QLineEdit>("txtCTSN");
        serial->setFocus();
        QTest::keyClicks(serial, QStringLiteral("CT-77"));

        // The changed copy goes straight to the page, and the checks after it run before the event
        // loop turns again. A real status with the unchanged configuration therefore can't slip in
        // between and redraw the page.
        KelmStatus changed = window->getLastStatus();
        changed.fennickDevices[currentId].config.hwRev = QStringLiteral("Z");
        page->systemStatusUpdated(changed);
        // The full redraw shows all-zero live values.
        QCOMPARE(text("lblRCF"), QStringLiteral("0.0000000"));
        QCOMPARE(serial->text(), QStringLiteral("CT-77"));
        QVERIFY(!child<QWidget>("txtBurden")->isHidden());

        // Taken afresh from the window, so it has the original hwRev again and a different
        // comparator model.
        KelmStatus otherModel = window->getLastStatus();
        otherModel.fennickDevices[currentId].fixedConfig.comparatorDevInfo = ComparatorDevInfo::OMBREL_C2();
        page->systemStatusUpdated(otherModel);
        // A new model clears the serial typed earlier, where the change of hwRev above kept it.
        QVERIFY(serial->text().isEmpty());
        QVERIFY(child<QWidget>("txtBurden")->isHidden());
        QCOMPARE(child<QSpinBox>("spnCTSec")->value(), 5);
        // A disconnected comparator hides the views until it is back.
        KelmStatus disconnected = window->getLastStatus();
        // Unlike a comparator that is gone from the status, a disconnected one stays selected. The
        // next real status reports it as connected and the page returns without a new selection.
        disconnected.fennickDevices[currentId].isConnected = false;
        page->systemStatusUpdated(disconnected);
        QVERIFY(text("lblDevSerial").isEmpty());
        QVERIFY(child<QWidget>("stkOpMode")->isHidden());
        QTRY_VERIFY(child<QWidget>("stkOpMode")->isVisible());
        QCOMPARE(text("lblDevSerial"), currentId.deviceSerial);
    }

    // The picker ticks the page's comparator; the first ticked one becomes
    // the page's, none leaves the page without one, cancel changes nothing.
    void deviceButton()
    {
        page->setSelectedDevice(voltageId);
        // The handler has to be set before the click, because the click doesn't return until the
        // dialog has closed. For the same reason the lambda can safely fill local variables by
        // reference.
        NextModalDialog next;
        QStringList ticked;
        QWidget* pickerParent = nullptr;
        next.expect<u_DevicePicker>([&](u_DevicePicker* picker) {
            pickerParent = picker->parentWidget();
            // Read before the ticks are changed, as this is what the picker was opened with.
            ticked = picker->listPicker()->getCheckedItems();
            picker->listPicker()->deselectAll();
            picker->listPicker()->checkItems({currentId.deviceSerial});
            QTest::mouseClick(picker->findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        });
        click("btnSetDevice");
        QVERIFY(next.ran());
        QCOMPARE(pickerParent, page);
        QCOMPARE(ticked, QStringList{voltageId.deviceSerial});
        QCOMPARE(page->deviceInfo().id, currentId);
        QCOMPARE(text("lblDevSerial"), currentId.deviceSerial);

        // Rejecting the dialog must leave the comparator chosen in the first round in place.
        next.expect<u_DevicePicker>([](u_DevicePicker* picker) { picker->reject(); });
        click("btnSetDevice");
        QVERIFY(next.ran());
        QCOMPARE(page->deviceInfo().id, currentId);

        // Accepting with nothing ticked differs from cancelling: it clears the page's selection.
        next.expect<u_DevicePicker>([](u_DevicePicker* picker) {
            picker->listPicker()->deselectAll();
            QTest::mouseClick(picker->findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        });
        click("btnSetDevice");
        QVERIFY(next.ran());
        QVERIFY(page->deviceInfo().id.isBlank());
        QVERIFY(child<QWidget>("grpResults")->isHidden());
    }
};

// The test class is defined in this source file and uses Q_OBJECT, so the moc file has to be
// included after it, or its meta-object code would be missing at link time.
KELM_TEST_MAIN_IMPL(QApplication, TestFennickTesting)
#include "tst_fennicktesting.moc"
