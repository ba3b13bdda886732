/*
 * Runs a dialog that lists the tests of one stored sequence result, lets the user choose among
 * them and exports the choice as a PDF. Each constructor fixes the report mode, builds the form,
 * stores its result while filling the picker, and then finishes the set-up. On export the mode
 * helps select one builder, which filters the stored result by the checked rows and hands it to a
 * report creator. The stored result itself stays whole, so another selection can be exported after
 * a failure. In the station modes a change of selection also recomputes siteScanChosen, which
 * decides whether the harmonics boxes or the warning show.
 */
#include "reports/viewer/u_ReportViewer.h"

#include "database/HeldFileWait.h"
#include "reports/DallixReportCreator.h"
#include "reports/FennickReportCreator.h"
#include "reports/Ombrel3ReportCreator.h"
#include "reports/TrennicReportSequence.h"
#include "reports/VorelReportCreator.h"
#include "reports/station/QuibexReportSequence.h"
#include "reports/viewer/ReportExportRequest.h"
#include "reports/zedra/VorelZedraReportCreator.h"
#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DesktopOpener.h"
#include "ui/shell/PromptService.h"
#include "ui_u_ReportViewer.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QUrl>

// Meter results have a single mode. Whether the Zedra layout is used is decided later, on export,
// from prefs.useZEDRAReport.
u_ReportViewer::u_ReportViewer(const MeterSequenceResult& result, const Meter& meter, const KelmPreferences& prefs,
                               QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ReportViewer)
    , meter(meter)
{
    // The mode is set first in all constructors: setUpForm connects a slot that branches on it,
    // and the picker may signal while it is being filled.
    reportMode = vorelMeterReport;
    setUpForm(this->prefs.nomMeterSN + QLatin1Char(':'));
    initVorelTestList(result);
    finishSetUp();
}

// The device model picks between the two transformer modes, and a model that isOmbrel3Model does
// not accept is handled as Fennick. Neither mode says whether the result is a CT or a VT, so the
// init call has to match the type this constructor takes.
u_ReportViewer::u_ReportViewer(const CtSequenceResult& result, const Ct& ct, const KelmPreferences& prefs,
                               QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ReportViewer)
    , ct(ct)
{
    reportMode = ReportTestList::isOmbrel3Model(result.deviceModel) ? ombrel3TransformerReport
                                                                    : fennickTransformerReport;
    setUpForm(QObject::tr("CT Serial:"));
    if (reportMode == ombrel3TransformerReport)
        initOmbrel3CtTestList(result);
    else
        initFennickCtTestList(result);
    finishSetUp();
}

// Mirrors the CT constructor but fills vtResult and vt. ctResult stays default-constructed here,
// which matters on export, where its key is passed to the choice of builder.
u_ReportViewer::u_ReportViewer(const VtSequenceResult& result, const Vt& vt, const KelmPreferences& prefs,
                               QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ReportViewer)
    , vt(vt)
{
    reportMode = ReportTestList::isOmbrel3Model(result.deviceModel) ? ombrel3TransformerReport
                                                                    : fennickTransformerReport;
    setUpForm(QObject::tr("VT Serial:"));
    if (reportMode == ombrel3TransformerReport)
        initOmbrel3VtTestList(result);
    else
        initFennickVtTestList(result);
    finishSetUp();
}

// A model that isQuibexModel does not accept gets the Trennic mode, and with it the Trennic list
// and builder.
u_ReportViewer::u_ReportViewer(const MeterStationSequenceResult& result, const MeterStation& station,
                               const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ReportViewer)
    , station(station)
{
    reportMode = ReportTestList::isQuibexModel(result.deviceModel) ? quibexStationReport : trennicStationReport;
    setUpForm(this->prefs.nomSite + QStringLiteral(" ID:"));
    if (reportMode == quibexStationReport)
        initQuibexTestList(result);
    else
        initTrennicTestList(result);
    finishSetUp();
}

u_ReportViewer::u_ReportViewer(const EvseSequenceResult& result, const EvseCharger& charger,
                               const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ReportViewer)
    , charger(charger)
{
    // No device model is examined for chargers: the type of the result alone settles the mode.
    reportMode = dallixChargerReport;
    setUpForm(tr("Charger Serial:"));
    initDallixTestList(result);
    finishSetUp();
}

u_ReportViewer::~u_ReportViewer()
{
    // Frees only the generated holder of widget pointers. The widgets, the picker included, are
    // children of this window and are destroyed by the base class destructor afterwards.
    delete ui;
}

void u_ReportViewer::setUpForm(const QString& siteIdHeader)
{
    // Has to come first, since it creates the widgets and layouts used below. It also connects the
    // slots named on_<widget>_<signal> by their names, so renaming a widget or such a slot breaks
    // the link without a compile error.
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Created without a parent; adding it to the layout hands it to the widget that owns the
    // layout, so it is not deleted by hand.
    testResultPicker = new u_CheckBoxListPicker();
    ui->verticalLayout_3->addWidget(testResultPicker);
    // Connected before the rows are loaded, so signals raised during filling already reach the
    // slot.
    connect(testResultPicker, &u_CheckBoxListPicker::checkboxStateChanged, this,
            &u_ReportViewer::testResultPicker_checkedItemsChanged);
    ui->lblSiteIdHeader->setText(siteIdHeader);
}

// Has to run after the list is filled, because its last call evaluates the rows that are checked
// at that point.
void u_ReportViewer::finishSetUp()
{
    ui->txtOutputPath->setText(prefs.exportPath);
    ui->chkOpenWhenExported->setChecked(true);
    ui->chkAllTestPerformedPreset->hide();
    ui->chkLastValidTestsPreset->hide();
    ui->chkFirstValidTestsPreset->hide();
    ui->lblPreDefinedFormats->hide();
    ui->chkAdmittanceTable->hide();
    // Called directly so that the warning and the harmonics boxes agree with the first selection
    // even if filling the picker raised no signal.
    testResultPicker_checkedItemsChanged();
}

QString u_ReportViewer::testIndexText(int testNumber, int iterationNumber, bool zeroPadded)
{
    return ReportTestList::testIndexText(testNumber, iterationNumber, zeroPadded);
}

QString u_ReportViewer::versionText()
{
    return QStringLiteral("2.1.3r");
}

ReportOptions u_ReportViewer::getReportOptions(bool includeAsFoundAsLeft, const QString& logoPath,
                                               const QString& outputPath) const
{
    return ReportOptions(prefs, includeAsFoundAsLeft, logoPath, outputPath);
}

// Acts only while the preset box is checked and never clears a row, so calling it with the box off
// leaves the selection as it is.
void u_ReportViewer::applyAllTestsPreset()
{
    if (ui->chkAllTestPerformedPreset->isChecked())
        testResultPicker->selectAll();
}

// ---- Filling -------------------------------------------------------------

void u_ReportViewer::showRows(const ReportTestList::Rows& rows, const QString& identity, const QDateTime& start,
                              const QDateTime& end, bool siteStyle, const QString& fileIdentity,
                              const QDateTime& inserted)
{
    // identity is what the window shows, while fileIdentity goes into the proposed file name. They
    // differ for chargers, whose file name also carries the port.
    ui->lblSiteId->setText(identity);
    ui->lblDate->setText(ReportTestList::dateText(start, end, siteStyle));
    ui->txtOutputPath->setText(prefs.exportPath);
    // Only a proposal: the export reads the name back from this field, so what the user types
    // there counts.
    ui->txtFileName->setText(
        ReportTestList::defaultFileName(fileIdentity, inserted, QDateTime::currentMSecsSinceEpoch()));
    // Site style keeps the fixed wording, while the other lists take the title through
    // translation.
    testResultPicker->setTitle(siteStyle ? QStringLiteral("Tests Performed To Include:")
                                         : tr("Tests Performed To Include:"));
    // Comes last, after the init method has stored its result: a signal raised here runs the slot,
    // which in the station modes filters that stored result.
    testResultPicker->setItems(rows.items, rows.columns, true);
}

// Hiding leaves the check state as it was. Code that reads such a box later must either have set
// its state, as initVorelTestList does, or ask checkedAndShown.
void u_ReportViewer::hideOptionalItems()
{
    ui->lblWarning->hide();
    ui->chkLinearHarmonics->hide();
    ui->chkLogarithmicHarmonics->hide();
    ui->chkAfAlTable->hide();
}

// Sets the starting state for the station reports: linear harmonics on, logarithmic off, and the
// as-found/as-left table off even when it is offered. The warning and the visibility of the
// harmonics boxes are left to the slot that finishSetUp calls.
void u_ReportViewer::setSiteOptions(bool hasAsFoundAsLeft)
{
    ui->chkAfAlTable->setChecked(false);
    ui->chkLinearHarmonics->setChecked(true);
    ui->chkLogarithmicHarmonics->setChecked(false);
    ui->chkAfAlTable->setVisible(hasAsFoundAsLeft);
}

void u_ReportViewer::initVorelTestList(const MeterSequenceResult& result)
{
    // Kept in full; the export filters this copy by the rows checked at that moment.
    meterResult = result;
    const ReportTestList::Rows rows = ReportTestList::meterRows(result);
    showRows(rows, meter.meterSerial, result.startTime, result.endTime, false, meter.meterSerial,
             result.insertedDateTime);
    hideOptionalItems();
    ui->chkAfAlTable->setChecked(false);
    // Has to follow hideOptionalItems, which hides this box too. In the reverse order it would
    // stay hidden even when the rows contain as-found/as-left tests.
    ui->chkAfAlTable->setVisible(rows.hasAsFoundAsLeft);
}

void u_ReportViewer::initFennickCtTestList(const CtSequenceResult& result)
{
    ctResult = result;
    // The false flag asks for the Fennick form of the rows; initOmbrel3CtTestList passes true and
    // is otherwise the same.
    showRows(ReportTestList::ctRows(result, false), ct.ctSerial, result.startTime, result.endTime, false,
             ct.ctSerial, result.insertedDateTime);
    hideOptionalItems();
}

void u_ReportViewer::initOmbrel3CtTestList(const CtSequenceResult& result)
{
    ctResult = result;
    showRows(ReportTestList::ctRows(result, true), ct.ctSerial, result.startTime, result.endTime, false,
             ct.ctSerial, result.insertedDateTime);
    hideOptionalItems();
}

void u_ReportViewer::initFennickVtTestList(const VtSequenceResult& result)
{
    vtResult = result;
    // As with the CT lists, the flag alone separates this from the Ombrel3 variant. The result
    // goes into vtResult, which the VT builders read.
    showRows(ReportTestList::vtRows(result, false), vt.vtSerial, result.startTime, result.endTime, false,
             vt.vtSerial, result.insertedDateTime);
    hideOptionalItems();
}

void u_ReportViewer::initOmbrel3VtTestList(const VtSequenceResult& result)
{
    vtResult = result;
    showRows(ReportTestList::vtRows(result, true), vt.vtSerial, result.startTime, result.endTime, false,
             vt.vtSerial, result.insertedDateTime);
    hideOptionalItems();
}

void u_ReportViewer::initTrennicTestList(const MeterStationSequenceResult& result)
{
    // Stored before showRows, because a picker signal during filling runs the slot, and that
    // computes siteScanChosen from stationResult.
    stationResult = result;
    const ReportTestList::Rows rows = ReportTestList::trennicRows(result);
    showRows(rows, station.meterStationId, result.startTime, result.endTime, true, station.meterStationId,
             result.insertedDateTime);
    setSiteOptions(rows.hasAsFoundAsLeft);
}

void u_ReportViewer::initQuibexTestList(const MeterStationSequenceResult& result)
{
    // Shares stationResult with the Trennic mode. That is why the selection slot can look for a
    // site scan in the same way for both.
    stationResult = result;
    const ReportTestList::Rows rows = ReportTestList::quibexRows(result);
    showRows(rows, station.meterStationId, result.startTime, result.endTime, true, station.meterStationId,
             result.insertedDateTime);
    setSiteOptions(rows.hasAsFoundAsLeft);
}

void u_ReportViewer::initDallixTestList(const EvseSequenceResult& result)
{
    evseResult = result;
    // The port is looked up in the charger's record by the name stored in the result. With serial
    // 1001 and port name A the file identity becomes 1001-A, so two ports of one charger get
    // different identities.
    const QString portName = charger.getPortByName(result.evsePortName).portName;
    showRows(ReportTestList::dallixRows(result, charger), charger.chargerSerial, result.startTime, result.endTime,
             true, charger.chargerSerial + QLatin1Char('-') + portName, result.insertedDateTime);
    hideOptionalItems();
}

// ---- Selecting -----------------------------------------------------------

MeterSequenceResult u_ReportViewer::getCheckedMeterSequenceResult()
{
    // Cleared because only getCheckedMeterStationSequenceResult can set the flag; a meter or
    // transformer selection has no site scan to report.
    siteScanChosen = false;
    return ReportTestList::checkedMeterResult(meterResult, testResultPicker->getCheckedItems());
}

CtSequenceResult u_ReportViewer::getCheckedCtSequenceResult()
{
    siteScanChosen = false;
    return ReportTestList::checkedCtResult(ctResult, testResultPicker->getCheckedItems());
}

VtSequenceResult u_ReportViewer::getCheckedVtSequenceResult()
{
    siteScanChosen = false;
    return ReportTestList::checkedVtResult(vtResult, testResultPicker->getCheckedItems());
}

// Returns the checked part of the station result and, as a side effect, updates siteScanChosen.
// The selection slot calls it for that side effect alone.
MeterStationSequenceResult u_ReportViewer::getCheckedMeterStationSequenceResult()
{
    // Cleared before the call, so that a scan found in an earlier selection cannot linger if the
    // callee leaves the flag untouched.
    siteScanChosen = false;
    return ReportTestList::checkedStationResult(stationResult, testResultPicker->getCheckedItems(), &siteScanChosen);
}

// Leaves siteScanChosen false whatever is checked. The Quibex export therefore goes by the
// visibility of the harmonics boxes, not by this flag.
MeterStationSequenceResult u_ReportViewer::getCheckedQuibexSequenceResult()
{
    siteScanChosen = false;
    return ReportTestList::checkedQuibexResult(stationResult, testResultPicker->getCheckedItems());
}

// Returns only the tests, not a whole sequence result; buildDallixPDF puts them into a copy of
// evseResult.
QVector<EvseTestResult> u_ReportViewer::getCheckedEvseTestResults() const
{
    return ReportTestList::checkedEvseTests(evseResult, testResultPicker->getCheckedItems());
}

// ---- Slots ---------------------------------------------------------------

void u_ReportViewer::on_chkAllTestPerformedPreset_stateChanged(int)
{
    // Unchecking the other two boxes below triggers their slots, which stop at this same kind of
    // test. Without it the three slots would keep clearing one another.
    if (!ui->chkAllTestPerformedPreset->isChecked())
        return;
    ui->chkFirstValidTestsPreset->setChecked(false);
    ui->chkLastValidTestsPreset->setChecked(false);
    applyAllTestsPreset();
}

void u_ReportViewer::on_chkFirstValidTestsPreset_stateChanged(int)
{
    // Reacts only to being checked, so all three presets may be off at once. Unlike the slot
    // above, it changes no rows.
    if (!ui->chkFirstValidTestsPreset->isChecked())
        return;
    ui->chkAllTestPerformedPreset->setChecked(false);
    ui->chkLastValidTestsPreset->setChecked(false);
}

void u_ReportViewer::on_chkLastValidTestsPreset_stateChanged(int)
{
    if (!ui->chkLastValidTestsPreset->isChecked())
        return;
    ui->chkAllTestPerformedPreset->setChecked(false);
    ui->chkFirstValidTestsPreset->setChecked(false);
}

void u_ReportViewer::on_btnCancel_clicked()
{
    close();
}

void u_ReportViewer::on_btnBrowse_clicked()
{
    const QString folder =
        PromptService::instance().chooseFolder(this, tr("Output Path"), ui->txtOutputPath->text());
    // An empty answer means that no folder was chosen, and the path already entered is kept.
    if (!folder.isEmpty())
        ui->txtOutputPath->setText(folder);
}

void u_ReportViewer::on_chkLinearHarmonics_stateChanged(int)
{
    // The two harmonics boxes exclude each other. Unchecking the other one runs its slot, which
    // finds its box off and does nothing, so the exchange ends there. Both may be off.
    if (ui->chkLinearHarmonics->isChecked())
        ui->chkLogarithmicHarmonics->setChecked(false);
}

void u_ReportViewer::on_chkLogarithmicHarmonics_stateChanged(int)
{
    if (ui->chkLogarithmicHarmonics->isChecked())
        ui->chkLinearHarmonics->setChecked(false);
}

void u_ReportViewer::testResultPicker_checkedItemsChanged()
{
    // In the other modes hideOptionalItems has already hidden the warning and the harmonics boxes,
    // so there is nothing to update.
    if (reportMode != trennicStationReport && reportMode != quibexStationReport)
        return;
    // Called only to refresh siteScanChosen; the returned result is dropped. Quibex takes this way
    // too, because its own getter always clears the flag.
    getCheckedMeterStationSequenceResult();
    ui->lblWarning->setVisible(!siteScanChosen);
    if (siteScanChosen) {
        ui->chkLinearHarmonics->show();
        ui->chkLogarithmicHarmonics->show();
        return;
    }
    const QString warning =
        reportMode == quibexStationReport
            ? QStringLiteral(" ")
            : tr("No valid Site Scan performed.  No primary phasor or harmonic charts will be available on report.");
    // The label's text holds a placeholder. Once it has been filled, later calls find nothing to
    // replace and set the same text again, which is enough because the mode does not change while
    // the window lives.
    QString text = ui->lblWarning->text();
    text.replace(QStringLiteral("%warningText"), warning, Qt::CaseSensitive);
    ui->lblWarning->setText(text);
    // Hidden but not unchecked, so the user's choice is back when a site scan is selected again.
    // The station builders ignore hidden boxes through checkedAndShown.
    ui->chkLinearHarmonics->hide();
    ui->chkLogarithmicHarmonics->hide();
}

// ---- Export --------------------------------------------------------------

void u_ReportViewer::on_btnExport_clicked()
{
    ReportExportRequest request;
    // prepare is also told whether a row is checked. When it refuses, it supplies the title and
    // text to show, and the window stays open for a correction.
    if (!request.prepare(ui->txtOutputPath->text(), ui->txtFileName->text(),
                         !testResultPicker->getCheckedItems().isEmpty())) {
        PromptService::instance().showWarning(this, request.warningTitle, request.warningText);
        return;
    }

    // Whole seconds: a file system may keep coarser times than the clock.
    const QDateTime started = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    bool built = false;
    // Reset for each attempt, since the window stays open after a failure and the flag may still
    // be set from the last one.
    heldExport = false;
    // CT and VT viewers share their modes, so the mode alone cannot settle which builder to run.
    // The key of ctResult is passed as well, and only the CT constructor fills that record.
    switch (ReportExportRequest::builderFor(reportMode, prefs.useZEDRAReport, ctResult.recordKey)) {
    case ReportExportRequest::Builder::VorelPdf: built = buildVorelPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::VorelZedraPdf: built = buildVorelZedraPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::FennickCtPdf: built = buildFennickCtPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::FennickVtPdf: built = buildFennickVtPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::TrennicPdf: built = buildTrennicPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::DallixPdf: built = buildDallixPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::QuibexPdf: built = buildQuibexPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::Ombrel3CtPdf: built = buildOmbrel3CtPDF(request.pdfPath); break;
    case ReportExportRequest::Builder::Ombrel3VtPdf: built = buildOmbrel3VtPDF(request.pdfPath); break;
    // built stays false here, so the user gets the general failure message further down.
    case ReportExportRequest::Builder::None:
        qWarning() << "void u_ReportViewer::on_btnExport_clicked()" << "This should never happen";
        break;
    }

    // Only a file that this export wrote counts: an older file of the same
    // name is no success.
    const QFileInfo written(request.pdfPath);
    // Checked before the general failure: the builder also returned false in this case, and the
    // user should learn the actual reason.
    if (heldExport) {
        warnExport(HeldFileWait::nothingWrittenText());
        return;
    }
    // An export begun at 10:00:05.700 has 10:00:05 as its start, so a file stamped 10:00:05 is
    // accepted and one stamped 10:00:04 is taken for an older export.
    if (!built || !written.isFile() || written.lastModified() < started) {
        warnExport(tr("Failed to export PDF report"));
        return;
    }
    if (ui->chkOpenWhenExported->isChecked())
        DesktopOpener::open(this, QUrl::fromLocalFile(written.absoluteFilePath()));
    else
        PromptService::instance().showMessage(this, tr("Export Report"),
                                              tr("PDF report has been saved in ") + request.folder);
    // Reached only on success. The failure paths return earlier and leave the window open with its
    // settings.
    close();
}

// Also serves as the step callback of the station reports, so it can appear while a builder is
// still running and be followed by the general failure message.
void u_ReportViewer::warnExport(const QString& text)
{
    PromptService::instance().showWarning(this, tr("Export Report Error"), text);
}

bool u_ReportViewer::checkedAndShown(const QCheckBox* box) const
{
    // isVisibleTo asks whether the box would show if this window did, so the answer does not
    // depend on the window being on screen. A box that is checked but hidden counts as off.
    return box->isChecked() && box->isVisibleTo(const_cast<u_ReportViewer*>(this));
}

bool u_ReportViewer::buildVorelPDF(const QString& pdfPath)
{
    const MeterSequenceResult chosen = getCheckedMeterSequenceResult();
    // A selection that filters down to no results ends here with false, before a creator exists,
    // and on_btnExport_clicked then reports the failure.
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildVorelPDF(const QString&)" << "No Vorel Test Results to Export";
        return false;
    }
    // The box can be read without a visibility test: initVorelTestList unchecks it, and while it
    // is hidden the user cannot check it.
    const ReportOptions options =
        getReportOptions(ui->chkAfAlTable->isChecked(), ReportOptions::findUserLogoPath(), pdfPath);
    VorelReportCreator creator(options, chosen, meter);
    creator.printReportToPdf();
    return creator.ok();
}

// Takes the same selection and options as buildVorelPDF; the creator differs, and it also needs
// the version text for its closing line.
bool u_ReportViewer::buildVorelZedraPDF(const QString& pdfPath)
{
    const MeterSequenceResult chosen = getCheckedMeterSequenceResult();
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildVorelZedraPDF(const QString&)" << "No Vorel Test Results to Export";
        return false;
    }
    const ReportOptions options =
        getReportOptions(ui->chkAfAlTable->isChecked(), ReportOptions::findUserLogoPath(), pdfPath);
    // A named local declared before the creator, so it is destroyed after it and stays valid for
    // the creator's whole life.
    const QString version = versionText();
    VorelZedraReportCreator creator(options, chosen, meter, version);
    creator.printReport();
    return creator.ok();
}

bool u_ReportViewer::buildFennickCtPDF(const QString& pdfPath)
{
    const CtSequenceResult chosen = getCheckedCtSequenceResult();
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildFennickCtPDF(const QString&)" << "No CT Test Results to Export";
        return false;
    }
    // The as-found/as-left flag is fixed at false because the transformer lists never offer that
    // box.
    const ReportOptions options = getReportOptions(false, ReportOptions::findUserLogoPath(), pdfPath);
    FennickReportCreator creator(options, chosen, ct);
    creator.printReport();
    return creator.ok();
}

bool u_ReportViewer::buildFennickVtPDF(const QString& pdfPath)
{
    const VtSequenceResult chosen = getCheckedVtSequenceResult();
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildFennickVtPDF(const QString&)" << "No VT Test Results to Export";
        return false;
    }
    const ReportOptions options = getReportOptions(false, ReportOptions::findUserLogoPath(), pdfPath);
    // The types of the result and the transformer record select the VT constructor of the creator
    // that buildFennickCtPDF uses for CTs.
    FennickReportCreator creator(options, chosen, vt);
    creator.printReport();
    return creator.ok();
}

// Filters ctResult just as the Fennick builder does; the family difference lies in the rows listed
// and in the creator.
bool u_ReportViewer::buildOmbrel3CtPDF(const QString& pdfPath)
{
    const CtSequenceResult chosen = getCheckedCtSequenceResult();
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildOmbrel3CtPDF(const QString&)"
                   << "No OMBREL3 CT Test Results to Export";
        return false;
    }
    const ReportOptions options = getReportOptions(false, ReportOptions::findUserLogoPath(), pdfPath);
    Ombrel3ReportCreator creator(options, chosen, ct);
    creator.printReport();
    return creator.ok();
}

bool u_ReportViewer::buildOmbrel3VtPDF(const QString& pdfPath)
{
    const VtSequenceResult chosen = getCheckedVtSequenceResult();
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildOmbrel3VtPDF(const QString&)"
                   << "No OMBREL3 VT Test Results to Export";
        return false;
    }
    const ReportOptions options = getReportOptions(false, ReportOptions::findUserLogoPath(), pdfPath);
    // As with Fennick, one creator class serves both kinds of transformer, chosen by the argument
    // types.
    Ombrel3ReportCreator creator(options, chosen, vt);
    creator.printReport();
    return creator.ok();
}

bool u_ReportViewer::buildDallixPDF(const QString& pdfPath)
{
    // Copies the whole record and then swaps in the checked tests, so the port name, times and
    // other sequence data stay while evseResult remains untouched.
    EvseSequenceResult chosen = evseResult;
    chosen.results = getCheckedEvseTestResults();
    if (chosen.results.isEmpty()) {
        qWarning() << "void u_ReportViewer::buildDallixPDF(const QString&)" << "No EVSE Test Results to Export";
        return false;
    }
    const ReportOptions options = getReportOptions(false, ReportOptions::findUserLogoPath(), pdfPath);
    DallixReportCreator creator(options, charger, chosen);
    creator.printReport();
    return creator.ok();
}

bool u_ReportViewer::buildTrennicPDF(const QString& pdfPath)
{
    const QString logo = ReportOptions::findUserLogoPath();
    // Has to precede the conditions below, because this call sets the siteScanChosen that
    // siteMeasurements takes over.
    const MeterStationSequenceResult chosen = getCheckedMeterStationSequenceResult();
    const ReportOptions options = getReportOptions(ui->chkAfAlTable->isChecked(), logo, pdfPath);
    TrennicReportSequence::Conditions conditions;
    conditions.siteMeasurements = siteScanChosen;
    conditions.asFoundAsLeft = checkedAndShown(ui->chkAfAlTable);
    conditions.harmonicsLinear = checkedAndShown(ui->chkLinearHarmonics);
    conditions.harmonicsLog = checkedAndShown(ui->chkLogarithmicHarmonics);
    // Read on the window's thread: while another program holds the file the
    // read gives up soon, and no report is made from what it did not read.
    db.setWindowWaits(true);
    // The counter is compared with its value before the read, so held answers from earlier reads
    // do not count against this export.
    const int held = db.heldAnswers();
    // The history is read for the full stationResult, not for the checked part, so it does not
    // depend on the selection.
    const KeyValueArray history = TrennicReportSequence::admittanceHistory(db, stationResult);
    if (db.heldAnswers() != held) {
        // Tells on_btnExport_clicked to explain the held file; a plain false would look like a
        // failed report.
        heldExport = true;
        return false;
    }
    // Pages name the PDF, tests their stored position, charts only the error.
    return TrennicReportSequence::runPositioned(
        options, chosen, station, conditions, history,
        [&](TrennicReportSequence::Step step, const QString& message, const ErrorCodeString& error,
            const QString& position) {
            switch (step) {
            case TrennicReportSequence::Step::InfoPage:
            case TrennicReportSequence::Step::SiteMeasurements:
            case TrennicReportSequence::Step::AsFoundAsLeft:
                warnExport(message + pdfPath + QStringLiteral(". ") + error.toString());
                break;
            case TrennicReportSequence::Step::HarmonicsLinear:
            case TrennicReportSequence::Step::HarmonicsLog: warnExport(message + error.toString()); break;
            default: warnExport(message + position + error.toString()); break;
            }
        });
}

bool u_ReportViewer::buildQuibexPDF(const QString& pdfPath)
{
    const QString logo = ReportOptions::findUserLogoPath();
    const MeterStationSequenceResult chosen = getCheckedQuibexSequenceResult();
    const ReportOptions options = getReportOptions(ui->chkAfAlTable->isChecked(), logo, pdfPath);
    QuibexReportSequence::Conditions conditions;
    // Read through checkedAndShown because the harmonics boxes keep their check marks while no
    // site scan is selected.
    conditions.asFoundAsLeft = checkedAndShown(ui->chkAfAlTable);
    conditions.harmonicsLinear = checkedAndShown(ui->chkLinearHarmonics);
    conditions.harmonicsLog = checkedAndShown(ui->chkLogarithmicHarmonics);
    // The step is ignored because the sequence delivers its message as finished text, unlike the
    // Trennic one, whose parts are joined in buildTrennicPDF.
    return QuibexReportSequence::run(options, chosen, station, conditions,
                                     [this](QuibexReportSequence::Step, const QString& text) { warnExport(text); });
}
