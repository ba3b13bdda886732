/*
 * Exercises the drive and sequence panels of the manual testing page in two stages. The first
 * tests each build a PageOnBoard, whose window is fed a hand-made status and has no core behind
 * it. From startCore on, the tests share one window, one page and a fake board on another thread:
 * an edit in the page travels through the core to the board, whose request log is then read, and
 * the board's status comes back through the core to the window. Those later tests need startCore
 * to have run before them.
 */
#include "ManualPageReads.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "database/DatabaseHandle.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/LogCapture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "ManualTestingSeed.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// Addresses 127.103.*.* belong to this program.

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Returns the id under which the board then appears in the status's vorelDevices; the tests
    // use it for their later lookups. The address is part of the id, so it has to be the one the
    // fake listens on.
    static DeviceId addVorel(KelmCore& c, const QString& ip)
    {
        auto* unit = new JsonVorel(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("40001-01-0001"), ip);
        info.softwareRev = Version(9, 9, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        // What a scan reads from the board before it adds it.
        info.config.synthType = ThreePhaseUnit;
        info.config.accuracyCapable = true;
        info.fixedConfig.applicableMeterForms = {1, 2, 9};
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};

// Lets sequenceOffers_data hold a list of socket states in a table column.
Q_DECLARE_METATYPE(QVector<VorelMeterState>)

namespace {

// Searches the page's whole subtree by object name and type, so a widget of another class with
// that name counts as missing. Callers use the result at once; the warning puts the name in the
// log first.
template <typename T>
T* child(QWidget* page, const char* name)
{
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

// Types a value into a spin box and presses Enter, as the user does.
void typeValue(QDoubleSpinBox* spin, double value)
{
    // selectAll makes the typed digits replace the old value instead of joining it. Return then
    // commits the text and emits editingFinished, which happens for an unchanged value too;
    // liveUpdateOncePerChange relies on that.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
    QTest::keyClick(spin, Qt::Key_Return);
}

void chooseText(QComboBox* combo, const QString& text)
{
    // The match is exact and case-sensitive. An unknown text gives -1, which leaves the combo
    // without a selection after the warning. Choosing the item that is already current emits no
    // change signal.
    const int index = combo->findText(text);
    if (index < 0)
        qWarning() << "no item" << text << "in" << combo->objectName();
    combo->setCurrentIndex(index);
}

bool shown(QWidget* page, const char* name)
{
    // isVisibleTo asks whether the widget would show if the page did. Plain isVisible would also
    // need the main window on screen, which PageOnBoard does not ask for.
    return child<QWidget>(page, name)->isVisibleTo(page);
}

// A main window without a core, holding one board in its last status, and
// the page on that board.
struct PageOnBoard
{
    // Owns the page too, through the parent passed to the page's constructor, so the page pointer
    // below is not deleted separately.
    std::unique_ptr<u_MainWindow> window{new u_MainWindow};
    u_ManualMeterTesting* page = nullptr;
    DeviceId id{OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("V-7"), QStringLiteral("127.103.9.1")};

    // The order matters: the window must hold the status before the page selects the board, and
    // the form is chosen before the voltage and the amps that go with it. The form has to be among
    // the applicable ones set below: 2, 9 or 12.
    PageOnBoard(int synth, int form, bool accuracy = true, QVector<VorelMeterState> sockets = {MeterInserted})
    {
        // Ends up in the drive currents: seriesParallelChannels reads this 2.5 back as rmsIa.
        const double testAmps = 2.5;
        VorelDeviceInfo info;
        info.id = id;
        info.isConnected = true;
        info.config.synthType = static_cast<VR_SYNTH_TYPE>(synth);
        info.config.accuracyCapable = accuracy;
        info.fixedConfig.applicableMeterForms = {2, 9, 12};
        info.status.socketMeterStatus = sockets;
        KelmStatus status;
        status.vorelDevices.insert(id, info);
        window->kelmStatusUpdated(status);
        page = new u_ManualMeterTesting(window.get());
        page->resize(1600, 1000);
        page->setSelectedDevice(id);
        page->show();
        QVERIFY(pageHasRead(page));
        QTest::mouseClick(child<QPushButton>(page, "btnDrive"), Qt::LeftButton);
        chooseText(child<QComboBox>(page, "cmbMeterForm"), QString::number(form));
        QVERIFY(pageHasRead(page));
        chooseText(child<QComboBox>(page, "cmbMeterVoltage"), QStringLiteral("120"));
        child<QDoubleSpinBox>(page, "spnMeterTA")->setValue(testAmps);
        // Run by the meter panel when the form changes.
        page->refreshSpecialWaveformsComboBoxes();
        page->refreshDrvServiceComboBox();
        QCoreApplication::processEvents();
        QVERIFY(pageHasRead(page));
    }
};

} // namespace

// The drive and sequence panels of the manual testing page: the views and
// coupling offscreen, live updates and "Redo Test" at a fake Vorel through
// the real core.
class TestManualTestingDrive : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    // The board answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeVorel>> vorel;
    // Taken from fx in startCore, like core; neither is deleted here.
    u_MainWindow* window = nullptr;
    std::unique_ptr<MainWindowFixture> fx;
    KelmCore* core = nullptr;
    u_ManualMeterTesting* page = nullptr;
    DeviceId vorelId;

    // Gives -1 for a board that is missing or not connected, which matches none of the modes used
    // here: they run from 0 for idle to 6 for plc.
    int boardMode() const
    {
        const auto& boards = window->getLastStatus().vorelDevices;
        const auto it = boards.constFind(vorelId);
        return it == boards.constEnd() || !it->isConnected ? -1 : int(it->status.operatingMode);
    }
    // Puts the fake into a mode and shows the page the board's new status.
    bool boardIn(const QString& wireName, int mode)
    {
        // The new mode goes from the fake's thread through the core to the window's last status.
        // The loop below allows 10 s for that, and qWait keeps events running meanwhile; a plain
        // sleep would hold up the delivery it waits for.
        vorel->call([&](FakeVorel& board) { board.setOperatingMode(wireName); });
        QElapsedTimer clock;
        clock.start();
        while (boardMode() != mode && clock.elapsed() < 10000)
            QTest::qWait(20);
        // On a timeout the page is left as it was, and the caller's QVERIFY turns the false into a
        // failure.
        if (boardMode() != mode)
            return false;
        page->setSelectedDevice(vorelId);
        return true;
    }
    // Copies the request list on the board's own thread, then filters the copy here. Order is
    // kept, so first() is the oldest match and last() the newest. Requests stay in the list until
    // a test calls clearRequests, so counts add up across steps.
    QVector<QJsonObject> runRequests(const QStringList& modes) const
    {
        QVector<QJsonObject> found;
        const QVector<QJsonObject> requests =
            vorel->call([](FakeVorel& board) { return board.instrument().requests(); });
        for (const QJsonObject& r : requests) {
            if (r.value("command").toString() == QLatin1String("run") && modes.contains(r.value("mode").toString()))
                found << r;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        // The service is a member of this object, so cleanupTestCase takes it out again before the
        // member is destroyed.
        PromptService::setInstance(&prompts);
        // Comes before the first PageOnBoard, whose waveform and sequence combos are filled from
        // the database.
        ManualTestingSeed seed;
        QVERIFY(seed.fill());
    }

    void cleanupTestCase()
    {
        // The fixture finishes while the fake can still answer, and the board's thread goes after
        // it. fx is null when startCore did not run, for example when a single offscreen test is
        // picked on the command line.
        if (fx)
            QVERIFY(fx->finish());
        vorel.reset();
        PromptService::resetInstance();
    }

    // ---- offscreen views --------------------------------------------------

    // Form 2 spans VA and VC: one element "VA-C" of 240 V; editing it to 480 V
    // doubles both channels.
    void form2MeterView()
    {
        PageOnBoard f(ThreePhaseUnit, 2);
        QWidget* p = f.page;
        QVERIFY(shown(p, "grpViewType"));
        QCOMPARE(child<QComboBox>(p, "cmbViewType")->currentIndex(), 0);
        // The element is the difference of two channels: 120 V at 0 degrees minus 120 V at 180
        // degrees gives 240 V at 0 degrees, as checked below.
        typeValue(child<QDoubleSpinBox>(p, "spnSVVolARms"), 120.0);
        typeValue(child<QDoubleSpinBox>(p, "spnSVVolCRms"), 120.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnSVVolCPhase")->value(), 180.0);
        QCOMPARE(child<QLabel>(p, "lblMVVolA")->text(), QStringLiteral("VA-C"));
        QCOMPARE(child<QDoubleSpinBox>(p, "spnMVVolARms")->value(), 240.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnMVVolAPhase")->value(), 0.0);
        // The element's angle is the reference, so it stays at 0 and cannot be edited.
        QVERIFY(!child<QDoubleSpinBox>(p, "spnMVVolAPhase")->isEnabled());
        for (const char* hidden : {"spnMVVolBRms", "spnMVVolCRms", "cmbMVVolBWvForm", "cmbMVVolCWvForm"})
            QVERIFY2(!shown(p, hidden), hidden);
        QCOMPARE(child<QLabel>(p, "lblMVVolB")->styleSheet(), QStringLiteral("phase-not-applicable"));

        // The edit becomes a factor, 480 / 240 = 2, which is applied to each channel: 120 V turns
        // into 240 V.
        typeValue(child<QDoubleSpinBox>(p, "spnMVVolARms"), 480.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnSVVolARms")->value(), 240.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnSVVolCRms")->value(), 240.0);
        const WfgSetup read = f.page->getWfgSetupFromUi(false);
        QCOMPARE(read.rmsVa, 240.0);
        QCOMPARE(read.rmsVc, 240.0);
        QCOMPARE(read.rmsVb, 0.0); // 3-Wire, 1 Ph has no VB

        // The graphs follow 10 ms after the last edit: unused channels go.
        // Wait for the whole legend state; VA and VC may already show before.
        QTRY_VERIFY(shown(p, "lblVCLegend") && shown(p, "lblVALegend") && !shown(p, "lblVBLegend")
                    && !shown(p, "lblIBLegend"));
    }

    // With both channels at 0 there is no factor: the edit leaves them at 0
    // rather than writing a NaN.
    void meterViewEditWithoutVoltage()
    {
        PageOnBoard f(ThreePhaseUnit, 2);
        QWidget* p = f.page;
        // Both channels at 0 put the element at 0 V as well, so the edit to 480 has nothing to
        // scale: 480 / 0 is infinite, and infinity times 0 would be NaN.
        typeValue(child<QDoubleSpinBox>(p, "spnSVVolARms"), 0.0);
        typeValue(child<QDoubleSpinBox>(p, "spnSVVolCRms"), 0.0);
        typeValue(child<QDoubleSpinBox>(p, "spnMVVolARms"), 480.0);
        const WfgSetup read = f.page->getWfgSetupFromUi(true);
        QCOMPARE(read.rmsVa, 0.0);
        QCOMPARE(read.rmsVc, 0.0);
        // No particular angle is expected; the check is that no NaN reached it by way of the zero
        // voltages.
        QVERIFY(qIsFinite(read.phaseVc));
    }

    // Single-phase and series-parallel units: VB and VC show VA and are
    // locked; a single-phase unit never drives IB or IC.
    void seriesParallelChannels_data()
    {
        QTest::addColumn<int>("synth");
        QTest::addColumn<bool>("ibShown");
        // Form and edits are the same in both rows, which differ in whether the B and C currents
        // exist.
        QTest::newRow("single phase") << int(SinglePhaseUnit) << false;
        QTest::newRow("series parallel") << int(SeriesParallelUnit) << true;
    }
    void seriesParallelChannels()
    {
        QFETCH(int, synth);
        QFETCH(bool, ibShown);
        PageOnBoard f(synth, 9);
        QWidget* p = f.page;
        QCOMPARE(child<QComboBox>(p, "cmbDrvService")->currentText(), QStringLiteral("4-Wire, Wye"));
        // The item's text drops the "SP " prefix that its data keeps, so the two are not
        // interchangeable when a service is looked up.
        QCOMPARE(child<QComboBox>(p, "cmbDrvService")->currentData().toString(), QStringLiteral("SP 4-Wire, Wye"));
        QVERIFY(!shown(p, "grpViewType"));
        // The view sits at index 1 while its group is hidden; the three-phase board in
        // form2MeterView starts at 0.
        QCOMPARE(child<QComboBox>(p, "cmbViewType")->currentIndex(), 1);
        typeValue(child<QDoubleSpinBox>(p, "spnSVVolARms"), 130.0);
        for (const char* name : {"spnSVVolBRms", "spnSVVolCRms"}) {
            QCOMPARE(child<QDoubleSpinBox>(p, name)->value(), 130.0);
            QVERIFY(!child<QDoubleSpinBox>(p, name)->isEnabled());
        }
        QCOMPARE(shown(p, "spnCurrBRms"), ibShown);
        QCOMPARE(shown(p, "spnCurrCRms"), ibShown);
        // Comparing two booleans checks both directions: the label has the style exactly when the
        // B current is hidden.
        QCOMPARE(child<QLabel>(p, "lblCurrB")->styleSheet() == QLatin1String("phase-not-applicable"), !ibShown);
        const WfgSetup read = f.page->getWfgSetupFromUi(true);
        // The 130 V shown for B and C is a display copy of VA; the set-up carries 0 for both
        // channels.
        QCOMPARE(read.rmsVb, 0.0);
        QCOMPARE(read.rmsVc, 0.0);
        QCOMPARE(read.rmsIa, 2.5);
        // The series-parallel unit puts the 2.5 A test current on B as well, while the
        // single-phase unit leaves B at 0.
        QCOMPARE(read.rmsIb, ibShown ? 2.5 : 0.0);
    }

    // On a series-parallel unit the currents follow the one edited.
    void currentCoupling()
    {
        PageOnBoard f(SeriesParallelUnit, 9);
        QWidget* p = f.page;
        // Phase, RMS value and waveform sit in separate widgets, so the coupling from A to the
        // other channels is checked for each of the three.
        typeValue(child<QDoubleSpinBox>(p, "spnCurrAPhase"), -30.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnCurrBPhase")->value(), -30.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnCurrCPhase")->value(), -30.0);
        typeValue(child<QDoubleSpinBox>(p, "spnCurrARms"), 5.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnCurrBRms")->value(), 5.0);
        QCOMPARE(child<QDoubleSpinBox>(p, "spnCurrCRms")->value(), 5.0);
        chooseText(child<QComboBox>(p, "cmbCurrAWvForm"), QStringLiteral("Quad_I.ansi"));
        QCOMPARE(child<QComboBox>(p, "cmbCurrCWvForm")->currentText(), QStringLiteral("Quad_I.ansi"));
        // A current waveform must stay out of the voltage combo, while its voltage counterpart is
        // listed there. An index above 0 means present, and not as the first item.
        QCOMPARE(child<QComboBox>(p, "cmbSVVolAWvForm")->findText(QStringLiteral("Quad_I.ansi")), -1);
        QVERIFY(child<QComboBox>(p, "cmbSVVolAWvForm")->findText(QStringLiteral("Quad_V.ansi")) > 0);

        // A three-phase unit keeps its channels apart.
        PageOnBoard three(ThreePhaseUnit, 9);
        typeValue(child<QDoubleSpinBox>(three.page, "spnCurrAPhase"), -30.0);
        // The B current keeps a phase of its own, whatever its value; the check just rules out the
        // -30 typed into A.
        QVERIFY(child<QDoubleSpinBox>(three.page, "spnCurrBPhase")->value() != -30.0);
    }

    // Library waveforms join the combos of their channel kind, are read back
    // from the database, and a deleted one falls back to "SINUSOIDAL" when
    // the database is refreshed.
    void libraryWaveforms()
    {
        PageOnBoard f(ThreePhaseUnit, 9);
        QWidget* p = f.page;
        QComboBox* va = child<QComboBox>(p, "cmbSVVolAWvForm");
        QComboBox* ia = child<QComboBox>(p, "cmbCurrAWvForm");
        // Each name is checked both ways: listed in the combo of its own kind, and -1 in the
        // other.
        QVERIFY(va->findText("MT Volt Harm") > 0);
        QCOMPARE(va->findText("MT Curr Harm"), -1);
        QVERIFY(ia->findText("MT Curr Harm") > 0);
        QCOMPARE(ia->findText("MT Volt Harm"), -1);
        chooseText(va, QStringLiteral("MT Volt Harm"));
        const WfgSetup read = f.page->getWfgSetupFromUi(true);
        QCOMPARE(read.waveformVa.getWaveformName(), QStringLiteral("MT Volt Harm"));
        QCOMPARE(read.waveformVa.waveformDataType, SynthWaveform::Harmonic);
        // Shows that the set-up carries the harmonic data itself and not just the waveform's name.
        QCOMPARE(read.waveformVa.waveformHarmonics[5], Complex(10.0, 30.0));

        // This second handle changes the database without the page's knowledge; the page learns of
        // it through the refreshDB signal below.
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        // Fetched whole, because markAsDirty takes the waveform and not its name. That mark is
        // what removes it from the combos after the refresh.
        const SynthWaveform stored = db.getSynthWaveform(QStringLiteral("MT Volt Harm"));
        QCOMPARE(db.markAsDirty(stored).errorCode, 0);
        // Signals are public functions in Qt 5, so the test can emit the window's signal itself.
        // The combos are checked after pageHasRead, since the refresh makes the page read again.
        emit f.window->refreshDB();
        QVERIFY(pageHasRead(f.page));
        QCOMPARE(va->currentText(), QStringLiteral("SINUSOIDAL"));
        QCOMPARE(va->findText("MT Volt Harm"), -1);
        // The refresh must drop the marked waveform and keep the others.
        QVERIFY(ia->findText("MT Curr Harm") > 0);
    }

    // The sequences a board is offered for the form's first service.
    void sequenceOffers_data()
    {
        QTest::addColumn<int>("synth");
        QTest::addColumn<bool>("accuracy");
        QTest::addColumn<QVector<VorelMeterState>>("sockets");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("offered");
        const QVector<VorelMeterState> inserted{MeterInserted};
        // The built-in defaults come from the "Universal" service.
        const QString acc3 = "DEFAULT SEQ FL, LL, PF ACCURACY - 3P";
        const QString drive3 = "DEFAULT SEQ FL, LL, PF DRIVE - 3P";
        const QString accSp = "DEFAULT SEQ FL, LL, PF ACCURACY - SP";
        const QString driveSp = "DEFAULT SEQ FL, LL, PF DRIVE - SP";
        // A board capable of accuracy tests, with its meter inserted, gets both kinds of
        // three-phase sequence. The order of the names is part of the expectation.
        QTest::newRow("three-phase test board") << int(ThreePhaseUnit) << true << inserted << "4-Wire, Wye"
                                                << QStringList{acc3, drive3, "MT 3P Drive", "MT 3P Mixed"};
        // Without accuracyCapable the accuracy default goes, and "MT 3P Mixed" goes with it; what
        // remains is drive sequences.
        QTest::newRow("qualification board")
            << int(ThreePhaseUnit) << false << inserted << "4-Wire, Wye" << QStringList{drive3, "MT 3P Drive"};
        // One bypassed socket is enough: the other still holds an inserted meter, yet the offer
        // shrinks to that of the qualification board.
        QTest::newRow("bypassed meter") << int(ThreePhaseUnit) << true
                                        << QVector<VorelMeterState>{MeterInserted, MeterBypassed} << "4-Wire, Wye"
                                        << QStringList{drive3, "MT 3P Drive"};
        // The SP defaults take the place of the 3P ones, and no three-phase name may appear.
        QTest::newRow("series-parallel") << int(SeriesParallelUnit) << true << inserted << "4-Wire, Wye"
                                         << QStringList{accSp, driveSp, "MT SP Mixed"};
        // The board is accuracy capable and its meter is inserted, so here it is the synth type
        // that removes the accuracy default and "MT SP Mixed".
        QTest::newRow("single phase drives only")
            << int(SinglePhaseUnit) << true << inserted << "4-Wire, Wye" << QStringList{driveSp};
    }
    void sequenceOffers()
    {
        QFETCH(int, synth);
        QFETCH(bool, accuracy);
        QFETCH(QVector<VorelMeterState>, sockets);
        QFETCH(QString, service);
        QFETCH(QStringList, offered);
        PageOnBoard f(synth, 9, accuracy, sockets);
        // Refilling the services also refills the sequences for the service that becomes current,
        // so the test reads both combos without clicking anything.
        f.page->refreshSeqServiceComboBox();
        QComboBox* services = child<QComboBox>(f.page, "cmbSeqService");
        QCOMPARE(services->currentText(), service);
        QComboBox* sequences = child<QComboBox>(f.page, "cmbSequence");
        QStringList names;
        for (int i = 0; i < sequences->count(); ++i)
            names << sequences->itemText(i);
        QCOMPARE(names, offered);

        // The same services again keep the combos as they are.
        sequences->setCurrentIndex(-1);
        f.page->refreshSeqServiceComboBox();
        // The -1 serves as a marker: refilling an emptied combo would make its first item current
        // again, so finding -1 here shows that the list was not rebuilt.
        QCOMPARE(sequences->currentIndex(), -1);
    }

    void testTypeGroups()
    {
        PageOnBoard f(ThreePhaseUnit, 9);
        QWidget* p = f.page;
        QComboBox* types = child<QComboBox>(p, "cmbTestType");
        chooseText(types, QStringLiteral("MeterDemand"));
        QVERIFY(shown(p, "grpMtInterval"));
        QVERIFY(shown(p, "grpMtSubInt"));
        QVERIFY(!shown(p, "grpMtPulses"));
        QVERIFY(!shown(p, "grpMtTime"));
        chooseText(types, QStringLiteral("MeterTimedRegister"));
        QVERIFY(shown(p, "grpMtTime"));
        QVERIFY(shown(p, "grpMeasureType"));
        // Checked a second time because changing the type must also hide what MeterDemand had
        // shown.
        QVERIFY(!shown(p, "grpMtInterval"));
    }

    // ---- at the fake, through the real core -------------------------------

    void startCore()
    {
        // The address returned by claim is used from here on, both for the fake and for the core,
        // so the two cannot disagree.
        const QString address = LoopbackClaim::claim(QStringLiteral("127.103.1.1"));
        vorel = std::make_unique<FakeOnThread<FakeVorel>>(address);
        // Runs on the board's thread. The configuration goes in before start(), so a client that
        // connects finds a three-phase board from the beginning; returning false fails the test
        // through the QVERIFY around the call.
        QVERIFY(vorel->call([](FakeVorel& board) {
            // Starts from the defaults and changes one key. The synth type has to match the one
            // addVorel writes into its device info.
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert("synthType", "ThreePhaseUnit");
            board.setConfiguration(config);
            if (!board.start())
                return false;
            board.setSocketMeterStatus({1});
            // The board holds the form and service that the page drives: its
            // drive ribbon shows the board's own service.
            board.updateStatus(QJsonObject{{"meterForm", 9}, {"activeService", "4-Wire, Wye"}});
            return true;
        }));

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_manualtestingdrive"));
        // The first callback adds the board and stores its id; the second describes the state to
        // wait for, a connected board in mode 0. The second looks the board up by vorelId, so it
        // depends on the first having run.
        QVERIFY(fx->startCore([this, address](KelmCore& c) { vorelId = KelmCoreTestAccess::addVorel(c, address); },
                              [this](const KelmStatus& status) {
                                  const VorelDeviceInfo board = status.vorelDevices.value(vorelId);
                                  return board.isConnected && int(board.status.operatingMode) == 0;
                              }));
        window = fx->window;
        core = fx->core;

        // The later tests work on this same page and find its widgets as the test before left
        // them. Each starts with QVERIFY(page), so a startCore that failed before this point gives
        // a failed check instead of a null access.
        page = new u_ManualMeterTesting(window);
        page->resize(1600, 1000);
        page->show();
        page->setSelectedDevice(vorelId);
        QTest::mouseClick(child<QPushButton>(page, "btnDrive"), Qt::LeftButton);
        chooseText(child<QComboBox>(page, "cmbMeterForm"), QStringLiteral("9"));
        chooseText(child<QComboBox>(page, "cmbMeterVoltage"), QStringLiteral("120"));
        child<QDoubleSpinBox>(page, "spnMeterTA")->setValue(2.5);
        page->refreshSpecialWaveformsComboBoxes();
        page->refreshDrvServiceComboBox();
        QCOMPARE(child<QComboBox>(page, "cmbDrvService")->currentText(), QStringLiteral("4-Wire, Wye"));
    }

    // Only drive and pulse-align mode re-send an edited set-up, each with
    // its own request.
    void liveUpdateModes_data()
    {
        QTest::addColumn<QString>("mode");
        // The number is the mode's value in the board's status, and it also makes the typed
        // voltage differ from row to row: drive types 100 + 2 = 102 V.
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("sends");
        QTest::newRow("idle") << "idle" << 0 << false;
        QTest::newRow("listening") << "listening" << 1 << false;
        QTest::newRow("drive") << "drive" << 2 << true;
        QTest::newRow("pulseAlign") << "pulseAlign" << 3 << true;
        QTest::newRow("sequence") << "sequence" << 4 << false;
        QTest::newRow("disconnect") << "disconnect" << 5 << false;
        QTest::newRow("plc") << "plc" << 6 << false;
    }
    void liveUpdateModes()
    {
        QFETCH(QString, mode);
        QFETCH(int, number);
        QFETCH(bool, sends);
        QVERIFY(page);
        QVERIFY(boardIn(mode, number));
        // Cleared after the mode change and before the edit, so that what is counted below comes
        // from the edit.
        vorel->call([](FakeVorel& board) { board.instrument().clearRequests(); });
        typeValue(child<QDoubleSpinBox>(page, "spnSVVolBRms"), 100.0 + number);
        if (sends)
            QTRY_COMPARE_WITH_TIMEOUT(runRequests({"drive", "pulseAlign"}).size(), 1, 10000);
        // After the first request this pause gives a second one time to appear. In the modes that
        // send nothing, it is the whole wait for an unwanted request.
        QTest::qWait(400);
        const QVector<QJsonObject> sent = runRequests({"drive", "pulseAlign"});
        QCOMPARE(sent.size(), sends ? 1 : 0);
        if (sends) {
            // The request repeats the mode the board is in: an edit during pulseAlign must not
            // switch the board to drive.
            QCOMPARE(sent.first().value("mode").toString(), mode);
            QCOMPARE(sent.first().value("wfgSetupName").toString(), QStringLiteral("ADV"));
            QCOMPARE(sent.first().value("service").toString(), QStringLiteral("4-Wire, Wye"));
            // Rebuilt from the request's JSON, so the check covers what the board received and not
            // what the page shows.
            QCOMPARE(WfgSetup(sent.first().value("waveformSetup")).rmsVb, 100.0 + number);
        }
    }

    // Each changed set-up goes out once; with the load off without currents,
    // with it on with them.
    void liveUpdateOncePerChange()
    {
        QVERIFY(page);
        QVERIFY(boardIn("drive", 2));
        vorel->call([](FakeVorel& board) { board.instrument().clearRequests(); });
        QDoubleSpinBox* vb = child<QDoubleSpinBox>(page, "spnSVVolBRms");
        // Differs from the last value typed in liveUpdateModes, 106 in the plc row, so this edit
        // is a real change.
        typeValue(vb, 111.0);
        QTRY_COMPARE_WITH_TIMEOUT(runRequests({"drive"}).size(), 1, 10000);
        QTest::keyClick(vb, Qt::Key_Return); // the same set-up again
        QTest::qWait(400);
        QVector<QJsonObject> sent = runRequests({"drive"});
        QCOMPARE(sent.size(), 1);
        const WfgSetup loadOff(sent.first().value("waveformSetup"));
        QCOMPARE(loadOff.rmsVb, 111.0);
        QCOMPARE(loadOff.rmsIa, 0.0);
        QCOMPARE(loadOff.rmsIc, 0.0);
        // The board now reports it as its own: nothing to send either.
        QTRY_COMPARE_WITH_TIMEOUT(window->getLastStatus().vorelDevices.value(vorelId).status.activeWfgSetup.rmsVb,
                                  111.0, 10000);
        // Selecting the device again hands the page the board's report. The active set-up now
        // holds 111 V too, and the next Return must add nothing: the list was not cleared, so the
        // count stays 1.
        page->setSelectedDevice(vorelId);
        QTest::keyClick(vb, Qt::Key_Return);
        QTest::qWait(400);
        QCOMPARE(runRequests({"drive"}).size(), 1);

        // The load is on: the board drives a current.
        WfgSetup driving = loadOff;
        // A copy of the set-up just sent, with one current added, so the voltages still match the
        // page and the load is the sole difference.
        driving.rmsIa = 1.0;
        vorel->call([&driving](FakeVorel& board) {
            board.updateStatus(QJsonObject{{"activeWfgSetup", driving.toJson()}});
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            window->getLastStatus().vorelDevices.value(vorelId).status.activeWfgSetup.rmsIa == 1.0, 10000);
        // Has to follow the wait above; selecting any earlier could show the page a status that
        // still lacks the current.
        page->setSelectedDevice(vorelId);
        vorel->call([](FakeVorel& board) { board.instrument().clearRequests(); });
        typeValue(vb, 112.0);
        QTRY_COMPARE_WITH_TIMEOUT(runRequests({"drive"}).size(), 1, 10000);
        QTest::qWait(400);
        sent = runRequests({"drive"});
        QCOMPARE(sent.size(), 1);
        const WfgSetup loadOn(sent.first().value("waveformSetup"));
        QCOMPARE(loadOn.rmsVb, 112.0);
        // The drive ribbon shows the board's active set-up, its currents too.
        QCOMPARE(loadOn.rmsIa, 1.0);
        QCOMPARE(loadOn.rmsIb, 0.0);
    }

    // "Redo Test" on the row labelled 3-2 asks for index 2, iteration 1; the
    // summary row opens no menu; each menu is gone once closed.
    void redoTestFromTheTable()
    {
        QVERIFY(page);
        QVERIFY(boardIn("sequence", 4));
        QTest::mouseClick(child<QPushButton>(page, "btnSequence"), Qt::LeftButton);
        QTableWidget* table = child<QTableWidget>(page, "tblSequence");
        table->setRowCount(3);
        // setTableRow fills items that exist and creates none, so each cell gets an empty item
        // first.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < table->columnCount(); ++column)
                table->setItem(row, column, new QTableWidgetItem);
        }
        page->setTableRow(0, {"1-1", "FL"}, false);
        // Labels count from 1 and requests from 0: 3-2 becomes index 3 - 1 = 2 and iteration 2 - 1
        // = 1. The row sits at position 1 in the table, so using the position as the index would
        // be noticed.
        page->setTableRow(1, {"3-2", "LL"}, false);
        page->setTableRow(2, {"Weighted AVG"}, true);
        vorel->call([](FakeVorel& board) { board.instrument().clearRequests(); });

        // The left click selects the row first; the context menu event is then sent straight to
        // the viewport. sendEvent returns once the event is handled, so the caller can look for
        // the menu immediately. This works because the menu does not block while it is open.
        const auto rightClickRow = [&](int row) {
            const QRect rect = table->visualItemRect(table->item(row, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
            QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                                    table->viewport()->mapToGlobal(rect.center()));
            QApplication::sendEvent(table->viewport(), &event);
        };
        rightClickRow(2);
        QVERIFY(!page->findChild<QMenu*>());

        rightClickRow(1);
        QMenu* menu = page->findChild<QMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QAction* redo = menu->actions().first();
        QCOMPARE(redo->text(), QStringLiteral("Redo Test"));
        // actionGeometry is in the menu's own coordinates, so the click lands on the entry itself.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(redo).center());
        QTRY_COMPARE_WITH_TIMEOUT(runRequests({"redoTest"}).size(), 1, 10000);
        const QJsonObject request = runRequests({"redoTest"}).first();
        QCOMPARE(request.value("index").toInt(), 2);
        QCOMPARE(request.value("iteration").toInt(), 1);
        // Waits because the menu may go away only once the event loop runs again. A leftover menu
        // could also be the one findChild returns after the next right click.
        QTRY_VERIFY(!page->findChild<QMenu*>());

        // A failed redo is told in a warning.
        vorel->call([&](FakeVorel& board) { board.setCommandError("run", "redoTest", 12, "Not now"); });
        // The label 1-1 gives index 0, which tells this request from the earlier one with index 2.
        rightClickRow(0);
        menu = page->findChild<QMenu*>();
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
        QTRY_VERIFY_WITH_TIMEOUT(!prompts.texts().filter("Failed to redo test with message: ").isEmpty(), 10000);
        // The fake records a refused request too. The list was not cleared in between, so the new
        // request is the last one.
        QCOMPARE(runRequests({"redoTest"}).last().value("index").toInt(), 0);
        // The fake is shared between tests, so an error left in place would also refuse later redo
        // requests.
        vorel->call([&](FakeVorel& board) { board.clearCommandError("run", "redoTest"); });

        QTest::mouseClick(child<QPushButton>(page, "btnSkipTest"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(runRequests({"skipTest"}).size(), 1, 10000);
    }

    // The table operations write existing items only.
    void tableOperations()
    {
        QVERIFY(page);
        QTableWidget* table = child<QTableWidget>(page, "tblSequence");
        table->setRowCount(1);
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(0, column, new QTableWidgetItem(QStringLiteral("old")));
        // Texts fill the row from column 0 on, so "x" lands in column 5. The true makes the row
        // bold: 75 on Qt 5's weight scale, where 50 is normal.
        page->setTableRow(0, {"1-1", "FL", "ACC", "PASS", "100.0", "x", "beyond"}, true);
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("x"));
        QCOMPARE(table->item(0, 0)->font().weight(), 75);
        // A shorter list touches just the cells it has texts for: column 0 changes text and
        // weight, while column 1 keeps "FL" and its 75.
        page->setTableRow(0, {"2-1"}, false);
        QCOMPARE(table->item(0, 0)->font().weight(), 50);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("FL"));
        QCOMPARE(table->item(0, 1)->font().weight(), 75);

        page->setTableRowStyle(0, Qt::yellow, Qt::red);
        QCOMPARE(table->item(0, 3)->background().color(), QColor(Qt::yellow));
        QCOMPARE(table->item(0, 3)->foreground().color(), QColor(Qt::red));
        // Column 3 is read again afterwards to show that a cell style stays within its cell.
        page->setTableCellStyle(0, 2, Qt::green, Qt::blue);
        QCOMPARE(table->item(0, 2)->background().color(), QColor(Qt::green));
        QCOMPARE(table->item(0, 3)->background().color(), QColor(Qt::yellow));

        // Capturing starts just before two calls that point outside the one-row table, first at
        // row 4 and then at column 9.
        LogCapture log;
        page->setTableRow(4, {"x"}, false);
        page->setTableCellStyle(0, 9, Qt::green, Qt::blue);
        // The message begins with the function's full signature, so a changed parameter type
        // changes the expected text as well.
        QVERIFY(log.contains("void u_ManualMeterTesting::setTableRow(int, QStringList, bool) Invalid row index 4"));
        QVERIFY(log.contains("void u_ManualMeterTesting::setTableCellStyle(int, int, QColor, QColor) Invalid cell "
                             "position (0, 9)"));
        // The call for row 4 must be dropped, not answered by growing the table.
        QCOMPARE(table->rowCount(), 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingDrive)
#include "tst_manualtestingdrive.moc"
