#include "ui/testing/u_FennickTesting.h"

#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"
#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"
#include "ui/database/EditorFileGate.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/database/u_EditCt.h"
#include "ui/database/u_EditVt.h"
#include "ui/shell/PromptService.h"
#include "ui/testing/FennickMeasurementCollector.h"
#include "ui/testing/FennickSessionBuilder.h"
#include "ui/testing/FennickTutRecords.h"
#include "ui_u_FennickTesting.h"

#include <QAction>
#include <QCompleter>
#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QPointer>
#include <QStringListModel>
#include <QTableWidgetItem>

#include <cmath>

// Transformer under test, collected measurements and their saving.

namespace {

const QStringList& tableColumns()
{
    static const QStringList columns{QStringLiteral("#"), QStringLiteral("RCF"), QStringLiteral("Phase Error"),
                                     QStringLiteral("Acc. Class")};
    return columns;
}

int sideOf(const FennickDeviceInfo& d)
{
    return static_cast<int>(d.fixedConfig.comparatorDevInfo.m_ombrelType);
}

void fillList(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(0);
}

void selectText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

// The ratio list: one entry per ratio, its position as data; the entry of
// the shown ratio becomes current.
void fillRatios(QComboBox* combo, const QStringList& texts, double priNoml, double secNoml)
{
    combo->clear();
    for (int i = 0; i < texts.size(); ++i)
        combo->addItem(texts.at(i), i);
    combo->setCurrentIndex(FennickTutRecords::entryOf(texts, priNoml, secNoml));
}

QAction* warningAction(QLineEdit* field, const QString& tip)
{
    QAction* action =
        field->addAction(QIcon(QStringLiteral(":/resources/ui-elements/invalid.png")), QLineEdit::TrailingPosition);
    action->setText(QString());
    action->setToolTip(tip);
    action->setVisible(false);
    return action;
}

} // namespace

void u_FennickTesting::setupTutFields()
{
    ctSerialModel = new QStringListModel(db.getAllCtSerials(), this);
    ctSerialCompleter = new QCompleter(ctSerialModel, this);
    ui->txtCTSN->setCompleter(ctSerialCompleter);
    connect(ctSerialCompleter, QOverload<const QString&>::of(&QCompleter::highlighted), this,
            [this](const QString& text) { on_txtCTSN_textEdited(text); });

    vtSerialModel = new QStringListModel(db.getAllVtSerials(), this);
    vtSerialCompleter = new QCompleter(vtSerialModel, this);
    ui->txtVTSN->setCompleter(vtSerialCompleter);
    connect(vtSerialCompleter, QOverload<const QString&>::of(&QCompleter::highlighted), this,
            [this](const QString& text) { on_txtVTSN_textEdited(text); });

    ctWarningAction = warningAction(ui->txtCTSN, tr("CT info incompatible with current setup"));
    vtWarningAction = warningAction(ui->txtVTSN, tr("VT info incompatible with current setup"));

    fillList(ui->cmbCTAccClass, accuracyClassNames());
    fillList(ui->cmbCTBurden, burdenClassNames());
    fillList(ui->cmbVTAccClass, vtAccuracyClassNames());
    fillList(ui->cmbVTBurden, vtBurdenNames());
}

void u_FennickTesting::refreshSerialCompleters()
{
    ctSerialModel->setStringList(db.getAllCtSerials());
    vtSerialModel->setStringList(db.getAllVtSerials());
}

// --- serial lookups and the shown transformer --------------------------------

void u_FennickTesting::on_txtCTSN_textEdited(const QString& text)
{
    const Ct ct = db.getCt(text);
    if (ct.recordKey != 0) {
        showCt(ct);
        setCtFieldsEnabled(false);
        ui->stkCtRatio->setCurrentWidget(ui->selectableCtRatioPage);
    } else {
        setCtFieldsEnabled(true);
        ui->stkCtRatio->setCurrentWidget(ui->editableCtRatioPage);
    }
    ctWarningAction->setVisible(false);
}

void u_FennickTesting::on_txtVTSN_textEdited(const QString& text)
{
    const Vt vt = db.getVt(text);
    if (vt.recordKey != 0) {
        showVt(vt);
        setVtFieldsEnabled(false);
        ui->stkVtRatio->setCurrentWidget(ui->selectableVtRatioPage);
    } else {
        setVtFieldsEnabled(true);
        ui->stkVtRatio->setCurrentWidget(ui->editableVtRatioPage);
    }
    vtWarningAction->setVisible(false);
}

void u_FennickTesting::setCtFieldsEnabled(bool enabled)
{
    ui->spnCTPri->setEnabled(enabled);
    ui->cmbCTBurden->setEnabled(enabled);
    ui->cmbCTAccClass->setEnabled(enabled);
    ui->spnCTRF->setEnabled(enabled);
}

void u_FennickTesting::setVtFieldsEnabled(bool enabled)
{
    ui->spnVTPri->setEnabled(enabled);
    ui->cmbVTBurden->setEnabled(enabled);
    ui->cmbVTAccClass->setEnabled(enabled);
}

void u_FennickTesting::showCt(const Ct& ct)
{
    const CtRatio shown = ct.getRatio(ct.ctDefaultRatioIndex);
    ui->txtCTSN->setText(ct.ctSerial);
    ui->spnCTPri->setValue(int(std::trunc(shown.priNoml)));
    ui->spnCTSec->setValue(int(std::trunc(shown.secNoml)));
    selectText(ui->cmbCTBurden, shown.burdenClass);
    selectText(ui->cmbCTAccClass, shown.accClass);
    ui->spnCTRF->setValue(shown.ratingFactor);
    fillRatios(ui->cmbCtRatio, FennickTutRecords::ratioTexts(ct), shown.priNoml, shown.secNoml);
    selectedPriNoml = shown.priNoml;
    selectedSecNoml = shown.secNoml;
}

void u_FennickTesting::showVt(const Vt& vt)
{
    const VtRatio shown = vt.getRatio(vt.vtDefaultRatioIndex);
    ui->txtVTSN->setText(vt.vtSerial);
    ui->spnVTPri->setValue(int(std::trunc(shown.priNoml)));
    ui->spnVTSec->setValue(int(std::trunc(shown.secNoml)));
    selectText(ui->cmbVTBurden, shown.burdenClass);
    selectText(ui->cmbVTAccClass, shown.accClass);
    fillRatios(ui->cmbVtRatio, FennickTutRecords::ratioTexts(vt), shown.priNoml, shown.secNoml);
    selectedPriNoml = shown.priNoml;
    selectedSecNoml = shown.secNoml;
}

void u_FennickTesting::on_cmbCtRatio_activated(int index)
{
    Q_UNUSED(index);
    const Ct ct = ctFromForm(false);
    const bool locked = !ui->cmbCTAccClass->isEnabled();
    const CtRatio chosen = ct.ctRatios.value(ui->cmbCtRatio->currentData().toInt());
    selectedPriNoml = chosen.priNoml;
    selectedSecNoml = chosen.secNoml;
    setCtFieldsEnabled(true);
    selectText(ui->cmbCTBurden, chosen.burdenClass);
    ui->spnCTRF->setValue(chosen.ratingFactor);
    selectText(ui->cmbCTAccClass, chosen.accClass);
    if (locked)
        setCtFieldsEnabled(false);
}

void u_FennickTesting::on_cmbVtRatio_activated(int index)
{
    Q_UNUSED(index);
    const Vt vt = vtFromForm(false);
    const bool locked = !ui->cmbVTAccClass->isEnabled();
    const VtRatio chosen = vt.vtRatios.value(ui->cmbVtRatio->currentData().toInt());
    selectedPriNoml = chosen.priNoml;
    selectedSecNoml = chosen.secNoml;
    setVtFieldsEnabled(true);
    selectText(ui->cmbVTBurden, chosen.burdenClass);
    selectText(ui->cmbVTAccClass, chosen.accClass);
    if (locked)
        setVtFieldsEnabled(false);
}

Ct u_FennickTesting::ctFromForm(bool newKey)
{
    const QString serial = ui->txtCTSN->text().trimmed();
    const Ct stored = db.getCt(serial);
    if (stored.recordKey != 0)
        return stored;
    FennickTutRecords::Fields fields;
    fields.serial = serial;
    fields.priNoml = ui->spnCTPri->value();
    fields.secNoml = ui->spnCTSec->value();
    fields.accClass = ui->cmbCTAccClass->currentText();
    fields.burdenClass = ui->cmbCTBurden->currentText();
    fields.ratingFactor = ui->spnCTRF->value();
    return FennickTutRecords::newCt(fields, newKey ? DatabaseHandle::generateRecordKey() : 0);
}

Vt u_FennickTesting::vtFromForm(bool newKey)
{
    const QString serial = ui->txtVTSN->text().trimmed();
    const Vt stored = db.getVt(serial);
    if (stored.recordKey != 0)
        return stored;
    FennickTutRecords::Fields fields;
    fields.serial = serial;
    fields.priNoml = ui->spnVTPri->value();
    fields.secNoml = ui->spnVTSec->value();
    fields.accClass = ui->cmbVTAccClass->currentText();
    fields.burdenClass = ui->cmbVTBurden->currentText();
    return FennickTutRecords::newVt(fields, newKey ? DatabaseHandle::generateRecordKey() : 0);
}

// --- the editors ----------------------------------------------------------------

void u_FennickTesting::on_btnEditCT_clicked()
{
    QPointer<u_EditCt> editor = new u_EditCt(preferences, ctFromForm(false), this);
    if (!editor->readWhole()) {
        delete editor.data();
        EditorFileGate::tellNotOpened(this);
        return;
    }
    editor->newRatioPriNoml = 5.0;
    editor->requireNonZeroPrimary = true;
    const int result = editor->exec();
    if (!editor)
        return;
    const Ct edited = editor->getCt();
    delete editor.data();
    if (result != QDialog::Accepted)
        return;
    if (!edited.ctSerial.isEmpty()) {
        refreshSerialCompleters();
        ui->txtCTSN->setText(edited.ctSerial);
        on_txtCTSN_textEdited(edited.ctSerial);
        const CtRatio chosen = edited.ctRatios.value(ui->cmbCtRatio->currentData().toInt());
        selectedPriNoml = chosen.priNoml;
        selectedSecNoml = chosen.secNoml;
    } else {
        showCt(edited);
        on_txtCTSN_textEdited(QString());
    }
}

void u_FennickTesting::on_btnEditVT_clicked()
{
    QPointer<u_EditVt> editor = new u_EditVt(preferences, vtFromForm(false), this);
    if (!editor->readWhole()) {
        delete editor.data();
        EditorFileGate::tellNotOpened(this);
        return;
    }
    editor->newRatioPriNoml = 120.0;
    editor->requireNonZeroPrimary = true;
    const int result = editor->exec();
    if (!editor)
        return;
    const Vt edited = editor->getVt();
    delete editor.data();
    if (result != QDialog::Accepted)
        return;
    if (!edited.vtSerial.isEmpty()) {
        refreshSerialCompleters();
        ui->txtVTSN->setText(edited.vtSerial);
        on_txtVTSN_textEdited(edited.vtSerial);
        const VtRatio chosen = edited.vtRatios.value(ui->cmbVtRatio->currentData().toInt());
        selectedPriNoml = chosen.priNoml;
        selectedSecNoml = chosen.secNoml;
    } else {
        showVt(edited);
        on_txtVTSN_textEdited(QString());
    }
}

// --- the regular tick --------------------------------------------------------------

void u_FennickTesting::checkTut(const FennickDeviceInfo& next)
{
    const int side = sideOf(next);
    if (side == 0 && next.status.ctInfo != info.status.ctInfo) {
        showCt(next.status.ctInfo);
        ui->txtCTSN->setFocus(Qt::OtherFocusReason);
    } else if (side == 1 && next.status.vtInfo != info.status.vtInfo) {
        showVt(next.status.vtInfo);
        ui->txtVTSN->setFocus(Qt::OtherFocusReason);
    } else {
        return;
    }
    ctSequenceResult = CtSequenceResult();
    vtSequenceResult = VtSequenceResult();
    rebuildResultsTable();
}

void u_FennickTesting::collectMeasurement(const FennickDeviceInfo& next)
{
    const FennickOmbrel& summary = next.status.ombrelSummaryAvg;
    const QString serial = next.fixedConfig.deviceSerial;
    // Most ticks repeat the summary already handled: no database read.
    if (summary.measurementId <= 0 || seenMeasurementIds.value(serial).contains(summary.measurementId))
        return;
    FennickMeasurementCollector collector(db, seenMeasurementIds);
    const FennickMeasurementCollector::Outcome outcome =
        collector.collect(serial, sideOf(next), summary, next.status.operatingMode, getKelmPreferences().userName,
                          QDateTime::currentDateTime(), ctSequenceResult, vtSequenceResult);
    if (outcome != FennickMeasurementCollector::Outcome::Ignored)
        rebuildResultsTable();
}

// --- the results table -----------------------------------------------------------

void u_FennickTesting::rebuildResultsTable()
{
    const int side = sideOf(info);
    if (side == -1)
        return;
    resultsTable->clearTable();
    resultsTable->setColumnHeaders(tableColumns());
    const QFontMetrics metrics(resultsTable->horizontalHeader()->font());
    for (int column = 0; column < tableColumns().size(); ++column)
        resultsTable->setColumnWidth(column, metrics.horizontalAdvance(tableColumns().at(column)) + 50);

    const auto addRow = [this](int row, double rcf, double phase, double accClass) {
        resultsTable->addRow({QString::number(row + 1), toFixedString(rcf, 7), formatPhase(phase, 4),
                              toFixedString(accClass, 4)});
        if (QTableWidgetItem* cell = resultsTable->item(resultsTable->rowCount() - 1, 2))
            cell->setData(phaseDegreesRole, phase);
    };
    if (side != 0) {
        if (!vtSequenceResult.results.isEmpty()) {
            const auto& rows = vtSequenceResult.results.last().burdenAndRatioMeasurements;
            for (int i = 0; i < rows.size(); ++i)
                addRow(i, rows.at(i).rcf, rows.at(i).deltaPhase, rows.at(i).computedAccClass);
        }
    } else if (!ctSequenceResult.results.isEmpty()) {
        const auto& rows = ctSequenceResult.results.last().burdenAndRatioMeasurements;
        for (int i = 0; i < rows.size(); ++i)
            addRow(i, rows.at(i).rcf, rows.at(i).deltaPhase, rows.at(i).computedAccClass);
    }
}

void u_FennickTesting::renderPhaseColumn()
{
    for (int row = 0; row < resultsTable->rowCount(); ++row) {
        if (QTableWidgetItem* cell = resultsTable->item(row, 2))
            cell->setText(formatPhase(cell->data(phaseDegreesRole).toDouble(), 4));
    }
    resultsTable->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

// --- clear and save -------------------------------------------------------------------

void u_FennickTesting::on_btnClearResults_clicked()
{
    if (!PromptService::instance().askYesNo(this, tr("Clear Results"), tr("Discard measurement(s) without saving?"),
                                            tr("Yes"), tr("No")))
        return;
    ctSequenceResult = CtSequenceResult();
    vtSequenceResult = VtSequenceResult();
    rebuildResultsTable();
    ui->btnSaveResults->setEnabled(false);
    ui->btnClearResults->setEnabled(false);
}

void u_FennickTesting::on_btnSaveResults_clicked()
{
    // The times of a session come from its first and last measurement:
    // without one there is nothing to save.
    const bool saved = sideOf(info) != 0 ? saveVtSession() : saveCtSession();
    if (!saved)
        return;
    PromptService::instance().showMessage(this, QString(), tr("Measurements saved."));
    ctSequenceResult = CtSequenceResult();
    vtSequenceResult = VtSequenceResult();
    rebuildResultsTable();
}

bool u_FennickTesting::saveCtSession()
{
    if (FennickSessionBuilder::ctRowCount(ctSequenceResult) == 0)
        return false;
    const QString serial = ui->txtCTSN->text().trimmed();
    Ct tut = serial.isEmpty() ? Ct() : db.getCt(serial);
    const bool ready = ensureTutStored(ui->txtCTSN, QStringLiteral("CT"), tut.recordKey != 0, [&]() {
        tut = ctFromForm(true);
        const ErrorCodeString stored = db.saveCt(tut);
        if (stored.errorCode == 0) {
            refreshSerialCompleters();
            on_txtCTSN_textEdited(serial);
        }
        return stored;
    });
    if (!ready)
        return false;
    // The open session stays as it was when the save fails.
    CtSequenceResult session = ctSequenceResult;
    FennickSessionBuilder::stampCt(session, tut, sessionStamp());
    return reportSessionSave(db.saveCtSequenceResult(session));
}

bool u_FennickTesting::saveVtSession()
{
    if (FennickSessionBuilder::vtRowCount(vtSequenceResult) == 0)
        return false;
    const QString serial = ui->txtVTSN->text().trimmed();
    Vt tut = serial.isEmpty() ? Vt() : db.getVt(serial);
    const bool ready = ensureTutStored(ui->txtVTSN, QStringLiteral("VT"), tut.recordKey != 0, [&]() {
        tut = vtFromForm(true);
        const ErrorCodeString stored = db.saveVt(tut);
        if (stored.errorCode == 0) {
            refreshSerialCompleters();
            on_txtVTSN_textEdited(serial);
        }
        return stored;
    });
    if (!ready)
        return false;
    VtSequenceResult session = vtSequenceResult;
    FennickSessionBuilder::stampVt(session, tut, sessionStamp());
    return reportSessionSave(db.saveVtSequenceResult(session));
}

bool u_FennickTesting::ensureTutStored(QLineEdit* serialField, const QString& kind, bool known,
                                       const std::function<ErrorCodeString()>& storeFromForm)
{
    PromptService& prompts = PromptService::instance();
    if (serialField->text().trimmed().isEmpty()) {
        prompts.showWarning(this, QString(),
                            tr("Saving measurements without a %1 serial number is not allowed. Please set a %1 "
                               "serial number.")
                                .arg(kind));
        serialField->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (known)
        return true;
    if (!prompts.askYesNo(nullptr, QString(),
                          tr("Need to save %1 info before saving measurements. Save %1 info to proceed?").arg(kind),
                          tr("Yes"), tr("No")))
        return false;
    const ErrorCodeString stored = storeFromForm();
    if (stored.errorCode != 0) {
        prompts.showWarning(nullptr, QString(), tr("Failed to save new %1! Error: ").arg(kind) + stored.errorString);
        return false;
    }
    return true;
}

FennickSessionBuilder::Stamp u_FennickTesting::sessionStamp() const
{
    FennickSessionBuilder::Stamp stamp;
    stamp.recordKey = DatabaseHandle::generateRecordKey();
    stamp.userName = getKelmPreferences().userName;
    stamp.refModel = ui->txtRefModel->text();
    stamp.refSerial = ui->txtRefSerial->text();
    stamp.priNoml = selectedPriNoml;
    stamp.secNoml = selectedSecNoml;
    stamp.fixedConfig = info.fixedConfig;
    return stamp;
}

bool u_FennickTesting::reportSessionSave(const ErrorCodeString& result)
{
    if (result.errorCode == 0)
        return true;
    PromptService::instance().showWarning(this, QString(), tr("Failed to save measurements: ") + result.errorString);
    return false;
}
