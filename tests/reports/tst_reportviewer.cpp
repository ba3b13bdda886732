/*
 * Drives the report dialog through its widgets and checks what reaches the user: the row list, the
 * prompts, the PDF on disk and the URL handed to the desktop. Helper functions build one small
 * result per device family, and a factory turns a family name into a dialog. Exports go to a
 * temporary folder, set once as export path in the shared preferences, and file URLs are caught by
 * an object that is emptied before each test. A test that exports creates its
 * ScriptedPromptService before the dialog and then reads the recorded prompts. Widgets are found
 * by object name, so renaming one in the form stops the run.
 */
#include "reports/viewer/u_ReportViewer.h"
#include "support/OtherWriter.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/WindowTicks.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/CheckBoxListModel.h"
#include "ui/devices/u_CheckBoxListPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

// Receives the URLs that the export hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Holds the URLs of the running test only, because init() clears it; the counts below rely on
    // that.
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

template <typename Result>
Result test(int type, int index, int iteration, bool passed = true, const QString& error = QString())
{
    Result t;
    // Index 2 with iteration 1 gives 1021. Tests of the same index and iteration on different
    // phases therefore share a record key.
    t.recordKey = 1000 + 10 * index + iteration;
    t.testType = TestSetup::TestType(type);
    t.testIndex = index;
    t.testIteration = iteration;
    t.passed = passed;
    t.testError = error;
    return t;
}

// A test with the values a report block prints, the measured ones equal to the target. The bare
// template above leaves them unset.
MeterTestResult meterTest(int type, int index, int iteration = 0)
{
    MeterTestResult t = test<MeterTestResult>(type, index, iteration);
    t.tag = QStringLiteral("FL");
    t.wfgTargetName = QStringLiteral("FL");
    t.percentError = 0.12;
    t.tolerance = 0.5;
    t.pulses = 120;
    t.wfgTarget.rmsVa = 120;
    t.wfgTarget.rmsIa = 2.5;
    t.metrologyResult.rmsVa = 120;
    t.metrologyResult.rmsIa = 2.5;
    return t;
}

// Fixed times let the header texts and the date in the file name be compared as constants.
const QDateTime kStart(QDate(2026, 5, 3), QTime(10, 30));
const QDateTime kEnd(QDate(2026, 5, 3), QTime(11, 45));

Meter meter()
{
    Meter m;
    m.meterSerial = QStringLiteral("M-1");
    m.meterForm = 9;
    m.meterBase = QStringLiteral("S");
    m.meterKh = 7.2;
    return m;
}

MeterSequenceResult meterResult()
{
    MeterSequenceResult r;
    r.meterSerial = QStringLiteral("M-1");
    r.deviceModel = QStringLiteral("Vorel 3");
    r.userName = QStringLiteral("tech");
    r.startTime = kStart;
    r.endTime = kEnd;
    r.insertedDateTime = kStart;
    r.tolerance = 0.5;
    r.passed = true;
    // Index 11 with iteration 2 makes the second key 00012-00003, which shows both the padding and
    // the step from zero-based to one-based numbers.
    r.results << meterTest(TestSetup::MeterAccuracy, 0) << meterTest(TestSetup::MeterAccuracy, 11, 2);
    return r;
}

Ct ct()
{
    Ct c;
    c.ctSerial = QStringLiteral("CT-5");
    return c;
}

CtSequenceResult ctResult(const QString& model)
{
    CtSequenceResult r;
    r.recordKey = 44;
    // The model decides between the general and the Ombrel3 mode of the dialog, so the caller
    // passes it in.
    r.deviceModel = model;
    r.startTime = kStart;
    r.endTime = kEnd;
    r.insertedDateTime = kStart;
    r.results << test<CtTestResult>(TestSetup::CtRatio, 0, 0);
    return r;
}

Vt vt()
{
    Vt v;
    v.vtSerial = QStringLiteral("VT-6");
    return v;
}

VtSequenceResult vtResult(const QString& model)
{
    VtSequenceResult r;
    r.recordKey = 45;
    r.deviceModel = model;
    r.startTime = kStart;
    r.endTime = kEnd;
    r.insertedDateTime = kStart;
    r.results << test<VtTestResult>(TestSetup::VtVerification, 0, 0);
    return r;
}

MeterStation station()
{
    MeterStation s;
    s.meterStationId = QStringLiteral("ST-9");
    s.customerName = QStringLiteral("Grid Co");
    s.stationService = QStringLiteral("4-Wire, Wye");
    s.site.siteName = QStringLiteral("North Yard");
    // The station carries the meter itself, since the site dialog is given no separate one.
    s.meter = meter();
    return s;
}

// A scan with measurements, unlike the bare one that trennicFailureMessages() uses to make a page
// fail.
SiteScanTestResult siteScan(int index)
{
    SiteScanTestResult s = test<SiteScanTestResult>(TestSetup::SiteScanPlus, index, 0);
    s.metrologyResult.rmsVa = 120;
    s.metrologyResult.rmsIa = 5;
    s.metrologyResult.seconds = 60;
    SiteScanChanResult va;
    va.channelNumber = 0;
    va.channelType = SiteScanChanResult::Voltage;
    va.rms = 120;
    va.rmsFundamental = 120;
    // The magnitudes are 100 and 1, since 60 and 80 give 100 and 0.6 and 0.8 give 1. Entry 3 is
    // thus one percent of entry 1, at the same angle.
    va.harms[1] = Complex(60, 80);
    va.harms[3] = Complex(0.6, 0.8);
    s.chanResults << va;
    return s;
}

MeterStationSequenceResult visit(const QString& model)
{
    MeterStationSequenceResult v;
    v.deviceModel = model;
    v.sequenceName = QStringLiteral("Site Check");
    v.userName = QStringLiteral("tech");
    v.startTime = kStart;
    v.endTime = kEnd;
    v.insertedDateTime = kStart;
    v.meterSequenceResult.tolerance = 0.5;
    // The keys are 00001-00001 for the accuracy test and 00002-00001 for the demand test. CT
    // tests, VT tests and site scans are left empty for the callers to add, starting at index 2
    // where they need keys of their own.
    v.meterSequenceResult.results << meterTest(TestSetup::MeterAccuracy, 0) << meterTest(TestSetup::MeterDemand, 1);
    return v;
}

EvseCharger charger()
{
    EvseCharger c;
    c.chargerSerial = QStringLiteral("CH-9");
    c.site.siteName = QStringLiteral("Depot");
    // The port name must equal evsePortName in evseResult(), which is how a result finds its port.
    c.ports << EvsePort(0, QStringLiteral("Left"), EvsePortType(0));
    return c;
}

EvseSequenceResult evseResult()
{
    EvseSequenceResult r;
    r.recordKey = 7;
    r.evsePortName = QStringLiteral("Left");
    r.deviceModel = QStringLiteral("Dallix-2");
    r.startTime = kStart;
    r.endTime = kEnd;
    r.insertedDateTime = kStart;
    EvseTestResult load = test<EvseTestResult>(TestSetup::EvseSimulation, 0, 0);
    load.simTestName = QStringLiteral("FL");
    load.seconds = 60;
    load.tolerance = 2;
    r.results << load;
    return r;
}

// A dialog of the family named, with the model given where the family has one.
std::unique_ptr<u_ReportViewer> dialogOf(const QString& family, const QString& model, const KelmPreferences& prefs)
{
    // The model is ignored for the meter and the charger. A family name not listed here falls
    // through to the charger dialog, so a misspelt one does not fail at this point.
    if (family == QLatin1String("meter"))
        return std::make_unique<u_ReportViewer>(meterResult(), meter(), prefs, nullptr);
    if (family == QLatin1String("ct"))
        return std::make_unique<u_ReportViewer>(ctResult(model), ct(), prefs, nullptr);
    if (family == QLatin1String("vt"))
        return std::make_unique<u_ReportViewer>(vtResult(model), vt(), prefs, nullptr);
    if (family == QLatin1String("site"))
        return std::make_unique<u_ReportViewer>(visit(model), station(), prefs, nullptr);
    return std::make_unique<u_ReportViewer>(evseResult(), charger(), prefs, nullptr);
}

// Stops the whole run when the child is missing, so callers may use the pointer without a test for
// null.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Returns null when the dialog has no picker; the callers use the result unchecked.
u_CheckBoxListPicker* pickerOf(QWidget* dialog)
{
    return dialog->findChild<u_CheckBoxListPicker*>();
}

// Toggles a row's check box as the user does: the row made current, then Space.
void toggleRow(QWidget* dialog, const QString& key)
{
    u_CheckBoxListPicker* picker = pickerOf(dialog);
    // The row is looked up among the shown keys because the view needs a position, and indexOf
    // gives -1 for a key that is not listed. The check then leaves this helper only, and the
    // calling test goes on.
    const int row = picker->model()->shownKeys().indexOf(key);
    QVERIFY2(row >= 0, qPrintable(key));
    QListView* view = picker->listView();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Space);
}

// The text goes to standard output because of the last argument. A missing tool, a run over 30
// seconds or an error code all give an empty string, so a check that some text is absent needs a
// second one that other text is present.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportViewer : public QObject
{
    Q_OBJECT

    KelmPreferences prefs;
    // Removed with its content when the test object is destroyed, which includes all PDFs written
    // below it.
    QTemporaryDir out;
    UrlCatcher catcher;

private slots:
    void initTestCase()
    {
        QVERIFY(out.isValid());
        // The trailing slash matters: the dialog shows this path unchanged, and a later test
        // compares the two texts.
        prefs.exportPath = out.path() + QLatin1Char('/');
        // From here on opening a file URL calls the catcher's slot, so no PDF viewer starts. The
        // slot is found by its name at run time, so it must stay a slot called open that takes a
        // QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }

    // The handler has to go before the catcher is destroyed, since the desktop services are still
    // pointed at it.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init() { catcher.urls.clear(); }

    void modeByDeviceModel_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("header");
        // The modes checked are 0 for a meter, 1 for a CT or VT, 5 for either of these on an
        // Ombrel3, 2 for a site, 4 for a site on a Quibex and 3 for a charger. Only the exact
        // spelling Quibex leads to 4, while Ombrel3 matches in any case.
        QTest::newRow("meter") << "meter" << "" << 0 << "Meter SN:";
        QTest::newRow("CT, Ombrel3 any case") << "ct" << "OmBrEl3-CT" << 5 << "CT Serial:";
        QTest::newRow("CT, other model") << "ct" << "Fennick 2" << 1 << "CT Serial:";
        QTest::newRow("VT, ombrel3") << "vt" << "ombrel3" << 5 << "VT Serial:";
        QTest::newRow("VT, empty model") << "vt" << "" << 1 << "VT Serial:";
        QTest::newRow("site, Quibex") << "site" << "Quibex Q5" << 4 << "Site ID:";
        QTest::newRow("site, quibex lower case") << "site" << "quibex q5" << 2 << "Site ID:";
        QTest::newRow("site, QUIBEX") << "site" << "QUIBEX" << 2 << "Site ID:";
        QTest::newRow("site, empty model") << "site" << "" << 2 << "Site ID:";
        QTest::newRow("charger") << "evse" << "" << 3 << "Charger Serial:";
    }
    void modeByDeviceModel()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(QString, header);
        // The dialog is never shown in this test, so isVisible() would be false for all its
        // children. isVisibleTo() tells instead whether a child would appear once the dialog does.
        const std::unique_ptr<u_ReportViewer> d = dialogOf(family, model, prefs);
        QCOMPARE(d->mode(), mode);
        QCOMPARE(child<QLabel>(d.get(), "lblSiteIdHeader")->text(), header);
        QCOMPARE(d->windowTitle(), QStringLiteral("PDF Report Builder"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtOutputPath")->text(), prefs.exportPath);
        // Presets, their label and the admittance box are never offered; the
        // open box always is, checked.
        for (const char* hidden : {"chkAllTestPerformedPreset", "chkLastValidTestsPreset", "chkFirstValidTestsPreset",
                                   "lblPreDefinedFormats", "chkAdmittanceTable"})
            QVERIFY2(!child<QWidget>(d.get(), hidden)->isVisibleTo(d.get()), hidden);
        QVERIFY(child<QCheckBox>(d.get(), "chkOpenWhenExported")->isVisibleTo(d.get()));
        QVERIFY(child<QCheckBox>(d.get(), "chkOpenWhenExported")->isChecked());
        // Only the two site modes deal with site scans, so the other dialogs must offer neither
        // the warning nor the harmonics choice.
        const bool site = mode == 2 || mode == 4;
        if (!site) {
            QVERIFY(!child<QLabel>(d.get(), "lblWarning")->isVisibleTo(d.get()));
            QVERIFY(!child<QCheckBox>(d.get(), "chkLinearHarmonics")->isVisibleTo(d.get()));
        }
        // Every row starts checked.
        QVERIFY(!pickerOf(d.get())->getCheckedItems().isEmpty());
        QCOMPARE(pickerOf(d.get())->getCheckedItems().size(), pickerOf(d.get())->model()->keys().size());
    }

    void meterRowsKeysAndHeader()
    {
        const std::unique_ptr<u_ReportViewer> d = dialogOf(QStringLiteral("meter"), QString(), prefs);
        CheckBoxListModel* model = pickerOf(d.get())->model();
        QCOMPARE(model->keys(), (QStringList{QStringLiteral("00001-00001"), QStringLiteral("00012-00003")}));
        QVERIFY(model->itemText(QStringLiteral("00012-00003")).contains(QStringLiteral("12-3")));
        QCOMPARE(child<QLabel>(d.get(), "lblSiteId")->text(), QStringLiteral("M-1"));
        QCOMPARE(child<QLabel>(d.get(), "lblDate")->text(), QStringLiteral("2026-05-03 10:30-2026-05-03 11:45"));
        // The name goes on after the date with a part that changes from run to run, so only its
        // start is compared.
        QVERIFY(child<QLineEdit>(d.get(), "txtFileName")->text().startsWith(QStringLiteral("M-1-2026-05-03-")));
        // An accuracy test offers the As Found / As Left table, unchecked.
        QVERIFY(child<QCheckBox>(d.get(), "chkAfAlTable")->isVisibleTo(d.get()));
        QVERIFY(!child<QCheckBox>(d.get(), "chkAfAlTable")->isChecked());
    }

    void trennicPhaseStatuses()
    {
        MeterStationSequenceResult v = visit(QStringLiteral("Trennic T3"));
        // Test 1 passes on every phase, test 2 fails on phase B, test 3 has
        // an error on phase C; test 4 lives on phase B only.
        for (int p = 0; p < 3; ++p) {
            // The indexes 2, 3 and 4 give the keys 00003 to 00005, clear of the two meter tests of
            // the visit. Each phase gets all three tests, and only the outcome differs.
            v.ctSequenceResult[p].results << test<CtTestResult>(TestSetup::CtRatio, 2, 0)
                                          << test<CtTestResult>(TestSetup::CtRatio, 3, 0, p != 1)
                                          << test<CtTestResult>(TestSetup::CtRatio, 4, 0, true,
                                                                p == 2 ? QStringLiteral("open") : QString());
        }
        v.ctSequenceResult[1].results << test<CtTestResult>(TestSetup::CtRatio, 5, 0);
        u_ReportViewer d(v, station(), prefs, nullptr);
        CheckBoxListModel* model = pickerOf(&d)->model();
        QVERIFY(model->itemText(QStringLiteral("00003-00001")).contains(QStringLiteral("All Phases Passed")));
        QVERIFY(model->itemText(QStringLiteral("00004-00001")).contains(QStringLiteral("Some Phases Failed")));
        QVERIFY(model->itemText(QStringLiteral("00005-00001")).contains(QStringLiteral("Some Phases Invalid")));
        // The rows are taken from the tests of the first phase, so index 5, stored on the second
        // phase alone, has no row.
        QVERIFY(!model->keys().contains(QStringLiteral("00006-00001")));
        QCOMPARE(child<QLabel>(&d, "lblSiteId")->text(), QStringLiteral("ST-9"));
        // A site dialog uses the long date form, in contrast to the meter dialog.
        QCOMPARE(child<QLabel>(&d, "lblDate")->text(), QStringLiteral("May 03, 2026 10:30-11:45"));
    }

    void siteScanWarningLine_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("scanIndex");
        QTest::addColumn<QString>("row");
        // A Quibex list offers no site-scan rows: a scan counts only through
        // a meter row of the same key.
        QTest::newRow("Trennic")
            << "Trennic T3"
            << "No valid Site Scan performed.  No primary phasor or harmonic charts will be available on report."
            << 2 << "00003-00001";
        // Index 0 gives the scan the key 00001-00001, the same as the meter accuracy test, so
        // toggling that meter row switches the scan too. The warning is a single space here: the
        // label becomes visible but shows no words.
        QTest::newRow("Quibex") << "Quibex Q5" << " " << 0 << "00001-00001";
    }
    void siteScanWarningLine()
    {
        QFETCH(QString, model);
        QFETCH(QString, warning);
        QFETCH(int, scanIndex);
        QFETCH(QString, row);
        MeterStationSequenceResult v = visit(model);
        v.ssResults << siteScan(scanIndex);
        u_ReportViewer d(v, station(), prefs, nullptr);
        // The window must really be on screen, because the checks below use isVisible() and send
        // mouse clicks.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* label = child<QLabel>(&d, "lblWarning");
        auto* linear = child<QCheckBox>(&d, "chkLinearHarmonics");
        auto* log = child<QCheckBox>(&d, "chkLogarithmicHarmonics");

        // Opened with a site scan checked: no warning, the placeholder kept.
        QVERIFY(!label->isVisible());
        // The text from the form is still there, which shows that the label is not written until a
        // warning is needed.
        QCOMPARE(label->text(), QStringLiteral("%warningText"));
        QVERIFY(linear->isVisible() && log->isVisible());
        QVERIFY(linear->isChecked() && !log->isChecked());

        // The pair is exclusive both ways; unchecking leaves the other alone.
        QTest::mouseClick(log, Qt::LeftButton, {}, QPoint(10, log->height() / 2));
        QVERIFY(log->isChecked() && !linear->isChecked());
        // The click lands near the left end, on the box itself. A check box can be stretched wider
        // than its text, and a click in the middle of the empty part would not toggle it.
        QTest::mouseClick(linear, Qt::LeftButton, {}, QPoint(10, linear->height() / 2));
        QVERIFY(linear->isChecked() && !log->isChecked());

        // Unchecks the only row that stands for a site scan, so the warning appears and the
        // harmonics choice disappears.
        toggleRow(&d, row);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), warning);
        QVERIFY(!linear->isVisible() && !log->isVisible());

        toggleRow(&d, row);
        QVERIFY(!label->isVisible());
        QVERIFY(linear->isVisible() && log->isVisible());
        QVERIFY(linear->isChecked());
        // Checking the row again hides the label but leaves its text; the placeholder does not
        // come back.
        QCOMPARE(label->text(), warning);
    }

    void exportChecks_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deselect");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Each row breaks one condition and keeps the other two, so the prompt names exactly that
        // one.
        QTest::newRow("no folder") << "" << "x" << false << "File Path" << "No file path specified.";
        QTest::newRow("no name") << "/tmp" << "" << false << "File Path" << "No file name specified.";
        QTest::newRow("no row checked") << "/tmp" << "x" << true << "Export Report Error"
                                        << "No test Selected! Please select test results to export";
    }
    void exportChecks()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, deselect);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // Records the prompts the dialog raises, so no message box waits for a user and blocks the
        // test.
        ScriptedPromptService prompts;
        const std::unique_ptr<u_ReportViewer> d = dialogOf(QStringLiteral("meter"), QString(), prefs);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        child<QLineEdit>(d.get(), "txtOutputPath")->setText(folder);
        child<QLineEdit>(d.get(), "txtFileName")->setText(name);
        // Rows start out checked, so the third case has to clear them before the export.
        if (deselect)
            QTest::mouseClick(child<QPushButton>(d.get(), "btnDeselectAll"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(d.get(), "btnExport"), Qt::LeftButton);
        // Exactly one prompt: the export stops at the first condition that fails.
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, title);
        QCOMPARE(prompts.questions().first().text, text);
        // A refused export leaves the dialog open, so the user can correct the entry and try
        // again.
        QVERIFY(d->isVisible());
        QVERIFY(catcher.urls.isEmpty());
    }

    // A result of every family ends in a PDF that poppler reads, opened
    // through the desktop.
    void exportEveryFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("zedra");
        QTest::addColumn<QString>("title");
        // An empty title skips the search in the PDF text; the file signature is still checked.
        QTest::newRow("Vorel meter") << "meter" << "" << false << "";
        QTest::newRow("Zedra layout") << "meter" << "" << true << "M-1";
        QTest::newRow("Fennick CT") << "ct" << "Fennick 2" << false << "CT-5";
        QTest::newRow("Fennick VT") << "vt" << "Fennick 2" << false << "VT-6";
        QTest::newRow("Ombrel3 CT") << "ct" << "Ombrel3" << false << "CT-5";
        QTest::newRow("Ombrel3 VT") << "vt" << "Ombrel3" << false << "VT-6";
        QTest::newRow("Trennic site") << "site" << "Trennic T3" << false << "Meter Site Test Report";
        QTest::newRow("Quibex site") << "site" << "Quibex Q5" << false << "Meter Station Test Report";
        QTest::newRow("Dallix charger") << "evse" << "" << false << "CH-9";
    }
    void exportEveryFamily()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(bool, zedra);
        QFETCH(QString, title);
        ScriptedPromptService prompts;
        // A copy, because the preferences are shared by all tests and the Zedra switch must not
        // leak into later ones.
        KelmPreferences p = prefs;
        p.useZEDRAReport = zedra;
        const std::unique_ptr<u_ReportViewer> d = dialogOf(family, model, p);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // The row name becomes part of the file name, so Vorel meter is written to
        // family-Vorel-meter.pdf. With one file per row, a PDF from an earlier row cannot satisfy
        // the checks.
        const QString name = QStringLiteral("family-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        child<QLineEdit>(d.get(), "txtFileName")->setText(name);
        QTest::mouseClick(child<QPushButton>(d.get(), "btnExport"), Qt::LeftButton);

        const QString pdf = QDir(out.path()).filePath(name + QStringLiteral(".pdf"));
        // Other prompts are tolerated here; only the message of a failed export ends the test, and
        // it then lists all recorded texts.
        QVERIFY2(!prompts.texts().contains(QStringLiteral("Failed to export PDF report")),
                 qPrintable(prompts.texts().join(QLatin1Char('\n'))));
        // Comparing the whole list also proves that the PDF was opened once and not twice.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(pdf)});
        // A successful export closes the dialog.
        QVERIFY(!d->isVisible());
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        // The text check depends on a tool that may not be installed. Without it the test still
        // passes on the file signature and the URL.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() && !title.isEmpty())
            QVERIFY2(pdfText(pdf).contains(title), qPrintable(title));
    }

    void savedMessageWhenNotOpened()
    {
        ScriptedPromptService prompts;
        const std::unique_ptr<u_ReportViewer> d = dialogOf(QStringLiteral("evse"), QString(), prefs);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // A backslash folder without its last separator is normalised.
        child<QLineEdit>(d.get(), "txtOutputPath")->setText(out.path() + QStringLiteral("\\sub"));
        // The upper-case extension is not taken as one: .pdf is added, and the file becomes
        // Saved.PDF.pdf.
        child<QLineEdit>(d.get(), "txtFileName")->setText(QStringLiteral("Saved.PDF"));
        // The open box starts out checked, so one click turns it off and the export reports the
        // folder in a prompt instead of opening the file.
        QTest::mouseClick(child<QCheckBox>(d.get(), "chkOpenWhenExported"), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!child<QCheckBox>(d.get(), "chkOpenWhenExported")->isChecked());
        QTest::mouseClick(child<QPushButton>(d.get(), "btnExport"), Qt::LeftButton);
        // The typed backslash has become a slash and a final slash was added. The test itself does
        // not create this folder, yet the file must be found in it afterwards.
        const QString folder = out.path() + QStringLiteral("/sub/");
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Export Report"));
        QCOMPARE(prompts.questions().first().text, QStringLiteral("PDF report has been saved in ") + folder);
        QVERIFY(QFileInfo(folder + QStringLiteral("Saved.PDF.pdf")).isFile());
        QVERIFY(catcher.urls.isEmpty());
        QVERIFY(!d->isVisible());
    }

    // An older file of the same name is no success when the creator writes
    // nothing; a name with characters unsafe in file names is written, and
    // opened, under its safe form.
    void successIsAFileThisExportWrote()
    {
        ScriptedPromptService prompts;
        MeterSequenceResult other = meterResult();
        other.meterSerial = QStringLiteral("M-2"); // the Zedra creator refuses a result of another meter
        KelmPreferences p = prefs;
        p.useZEDRAReport = true;
        // The result belongs to M-2 and the meter is M-1, and with the Zedra layout switched on
        // this makes the creator write nothing.
        u_ReportViewer d(other, meter(), p, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Has the very path the export will use, so a mere check that the file exists would take
        // it for a success.
        const QString old = QDir(out.path()).filePath(QStringLiteral("old.pdf"));
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-old");
            f.close();
            // The file is closed and opened again before its time is set, because a buffered write
            // that reaches the disk later would bring the time back to now. Setting the time needs
            // an open file.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        child<QLineEdit>(&d, "txtFileName")->setText(QStringLiteral("old"));
        QTest::mouseClick(child<QPushButton>(&d, "btnExport"), Qt::LeftButton);
        // The comparison covers the whole list, so the failure is reported once and no message
        // claims that anything was saved.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Failed to export PDF report")});
        QVERIFY(catcher.urls.isEmpty());
        QVERIFY(d.isVisible());

        // Without this the first failure text would still be recorded and the check after the
        // second export would find it.
        prompts.clear();
        MeterStationSequenceResult v = visit(QStringLiteral("Quibex Q5"));
        u_ReportViewer q(v, station(), prefs, nullptr);
        q.show();
        QVERIFY(QTest::qWaitForWindowExposed(&q));
        child<QLineEdit>(&q, "txtFileName")->setText(QStringLiteral("a:b?c"));
        QTest::mouseClick(child<QPushButton>(&q, "btnExport"), Qt::LeftButton);
        QVERIFY2(!prompts.texts().contains(QStringLiteral("Failed to export PDF report")),
                 qPrintable(prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(catcher.urls.size(), 1);
        // The name is read from the caught URL, so the test does not depend on which characters
        // replace the colon and the question mark.
        const QString written = catcher.urls.first().toLocalFile();
        QVERIFY(QFileInfo(written).isFile());
        // The file must lie directly in the export folder; the replaced characters may not lead to
        // another place.
        QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
        QVERIFY(!QFileInfo(written).fileName().contains(QLatin1Char(':')));
    }

    // Only the checked tests are printed: the Quibex selector keeps the
    // chosen meter tests.
    void checkedRowsChooseTheBlocks()
    {
        // Without the tool the text would be empty and the check for the demand block would fail
        // for the wrong reason.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        ScriptedPromptService prompts;
        u_ReportViewer d(visit(QStringLiteral("Quibex Q5")), station(), prefs, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Rows start checked, so this unchecks the accuracy test and leaves the demand test as the
        // only choice.
        toggleRow(&d, QStringLiteral("00001-00001"));
        QCOMPARE(pickerOf(&d)->getCheckedItems(), QStringList{QStringLiteral("00002-00001")});
        child<QLineEdit>(&d, "txtFileName")->setText(QStringLiteral("chosen"));
        QTest::mouseClick(child<QPushButton>(&d, "btnExport"), Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), 1);
        const QString text = pdfText(catcher.urls.first().toLocalFile());
        // This check also proves that the PDF text could be read. On its own, the check for the
        // missing accuracy block would pass on an empty string.
        QVERIFY(text.contains(QStringLiteral("Meter Demand Test 2-1")));
        QVERIFY(!text.contains(QStringLiteral("Meter Accuracy Test 1-1")));
    }

    // Two iterations of one CT verification step on three phases are two
    // blocks of three, not one refused block of six.
    void trennicCtIterationsPrint()
    {
        ScriptedPromptService prompts;
        MeterStationSequenceResult v = visit(QStringLiteral("Trennic T3"));
        for (int p = 0; p < 3; ++p)
            v.ctSequenceResult[p].results << test<CtTestResult>(TestSetup::CtVerification, 2, 0)
                                          << test<CtTestResult>(TestSetup::CtVerification, 2, 1);
        // The two iterations have the row keys 00003-00001 and 00003-00002, both checked at the
        // start, so all six CT results go into the report.
        u_ReportViewer d(v, station(), prefs, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        child<QLineEdit>(&d, "txtFileName")->setText(QStringLiteral("trennic-ct"));
        QTest::mouseClick(child<QPushButton>(&d, "btnExport"), Qt::LeftButton);
        // Other prompts may appear; only a refused CT verification block fails the test. The loop
        // runs after the click because the messages are raised during the export.
        for (const QString& text : prompts.texts())
            QVERIFY2(!text.startsWith(QStringLiteral("Could not add CT Verification Test: ")), qPrintable(text));
        QCOMPARE(catcher.urls.size(), 1);
    }

    // A failed page names the PDF, a failed test block its stored position;
    // the report goes on and is opened.
    void trennicFailureMessages()
    {
        ScriptedPromptService prompts;
        MeterStationSequenceResult v = visit(QStringLiteral("Trennic T3"));
        v.ssResults << test<SiteScanTestResult>(TestSetup::SiteScanPlus, 5, 0); // no measurements
        // This extra copy and the loop below give the first phase two results for the same index
        // and iteration. The block then holds 2 + 1 + 1 = 4 results where three fit, and is
        // refused.
        v.ctSequenceResult[0].results << test<CtTestResult>(TestSetup::CtVerification, 2, 0);
        for (int p = 0; p < 3; ++p)
            v.ctSequenceResult[p].results << test<CtTestResult>(TestSetup::CtVerification, 2, 0);
        u_ReportViewer d(v, station(), prefs, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        child<QLineEdit>(&d, "txtFileName")->setText(QStringLiteral("trennic-failures"));
        QTest::mouseClick(child<QPushButton>(&d, "btnExport"), Qt::LeftButton);
        const QString pdf = QDir(out.path()).filePath(QStringLiteral("trennic-failures.pdf"));
        const QStringList texts = prompts.texts();
        // Guards the access to the first text below. More than two messages are allowed, since
        // other pages may fail as well.
        QVERIFY2(texts.size() >= 2, qPrintable(texts.join(QLatin1Char('\n'))));
        QVERIFY2(texts.first().startsWith(QStringLiteral("Error adding sitescan info. ") + pdf + QStringLiteral(". 4: ")),
                 qPrintable(texts.first()));
        // The position is the stored one, index 2 and iteration 0, printed as 2-0 and not as the
        // 3-1 of the row list. The error text follows it without a space.
        QVERIFY2(texts.contains(QStringLiteral("Could not add CT Verification Test: 2-04: Too many results supplied.")),
                 qPrintable(texts.join(QLatin1Char('\n'))));
        for (const PromptQuestion& q : prompts.questions())
            QCOMPARE(q.title, QStringLiteral("Export Report Error"));
        // The failures do not stop the export: the PDF is written under its normal name and opened
        // once.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    }

    // A site report reads its admittance history from kelm.db: while another
    // program holds the file the window keeps answering, nothing is
    // written and the user is told; once it lets go the report is made.
    void siteReportBesideAnotherProgramsLock()
    {
        TemplateDatabaseCopies copies;
        QVERIFY(copies.prepare());
        const QString kelmDb = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("kelm.db"));
        QVERIFY(QDir().mkpath(QFileInfo(kelmDb).path()));
        // QFile::copy does not overwrite, so a kelm.db left at this place would make the test fail
        // here.
        QVERIFY(QFile::copy(copies.nextCopy(), kelmDb));
        // Removes the database on an early return as well, so that later tests do not find it. The
        // guard is declared before the dialog and therefore runs after the dialog is gone.
        const auto removed = qScopeGuard([&kelmDb] { QFile::remove(kelmDb); });
        ScriptedPromptService prompts;
        u_ReportViewer d(visit(QStringLiteral("Trennic T3")), station(), prefs, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        child<QLineEdit>(&d, "txtFileName")->setText(QStringLiteral("site-held"));
        const QString pdf = QDir(out.path()).filePath(QStringLiteral("site-held.pdf"));

        QProcess other;
        // The lock is taken by a separate process, as another program would do it, and it is
        // exclusive, so even reading the history is refused.
        OtherWriter::start(other, kelmDb, "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // A failed check returns early, and this guard then still ends the other process before
        // the database file is removed.
        auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        {
            const WindowTicks ticks;
            QTest::mouseClick(child<QPushButton>(&d, "btnExport"), Qt::LeftButton);
            const int ticked = ticks.count();
            // Waits for one more tick after the click has returned, so that the gap around the end
            // of the click is closed before the longest one is read.
            QTRY_VERIFY(ticks.count() > ticked);
            qInfo().noquote() << "longest stall of the window while held:" << ticks.longest() << "ms";
            QVERIFY(ticks.longest() < 1000);
        }
        // One message and no other: the held database is not reported as a failed export as well.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral(
                                      "Another program holds the database; nothing was written. Please try again "
                                      "in a moment.")});
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(d.isVisible());

        // The guard is dismissed first, because the lock is now released by hand and must not be
        // released a second time at the end of the test.
        finish.dismiss();
        OtherWriter::finish(other);
        QTest::mouseClick(child<QPushButton>(&d, "btnExport"), Qt::LeftButton);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(pdf)});
        // The prompts were not cleared, so a count of one means that the second export raised
        // none.
        QCOMPARE(prompts.texts().size(), 1);
    }

    // The presets are exclusive and only "All Tests Performed" checks rows.
    void presets()
    {
        const std::unique_ptr<u_ReportViewer> d = dialogOf(QStringLiteral("meter"), QString(), prefs);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // All rows start checked, so they are cleared first; otherwise the effect of a preset on
        // them could not be seen.
        QTest::mouseClick(child<QPushButton>(d.get(), "btnDeselectAll"), Qt::LeftButton);
        QVERIFY(pickerOf(d.get())->getCheckedItems().isEmpty());
        auto* all = child<QCheckBox>(d.get(), "chkAllTestPerformedPreset");
        auto* first = child<QCheckBox>(d.get(), "chkFirstValidTestsPreset");
        auto* last = child<QCheckBox>(d.get(), "chkLastValidTestsPreset");
        // The preset boxes are hidden in the dialog and cannot be clicked, so their state is set
        // directly. The dialog reacts to the change of state all the same.
        first->setChecked(true);
        QVERIFY(pickerOf(d.get())->getCheckedItems().isEmpty());
        last->setChecked(true);
        QVERIFY(!first->isChecked());
        all->setChecked(true);
        QVERIFY(!last->isChecked());
        // Both rows of meterResult() are checked again, and only by this preset: the two before it
        // left the list empty.
        QCOMPARE(pickerOf(d.get())->getCheckedItems().size(), 2);
        first->setChecked(true);
        QVERIFY(!all->isChecked());
    }

    void browseAndCancel()
    {
        ScriptedPromptService prompts;
        const std::unique_ptr<u_ReportViewer> d = dialogOf(QStringLiteral("vt"), QString(), prefs);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto* path = child<QLineEdit>(d.get(), "txtOutputPath");
        // One answer is scripted for two clicks on the browse button. The second click finds none
        // left, which counts as a cancelled choice and must keep the path.
        prompts.scriptValue(QStringLiteral("/chosen/folder"));
        QTest::mouseClick(child<QPushButton>(d.get(), "btnBrowse"), Qt::LeftButton);
        // The folder choice starts at the path shown in the dialog, which is still the export path
        // from the preferences.
        QCOMPARE(prompts.questions().first().directory, prefs.exportPath);
        QCOMPARE(path->text(), QStringLiteral("/chosen/folder"));
        QTest::mouseClick(child<QPushButton>(d.get(), "btnBrowse"), Qt::LeftButton); // cancelled
        QCOMPARE(path->text(), QStringLiteral("/chosen/folder"));
        QTest::mouseClick(child<QPushButton>(d.get(), "btnCancel"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }
};

// Widgets need a QApplication. The moc include after this line is needed because classes with
// Q_OBJECT are defined in this source file and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestReportViewer)
#include "tst_reportviewer.moc"
