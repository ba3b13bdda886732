/*
 * Keeps the transformer under test and the open CT or VT session of the page, from the
 * instrument's summaries to the database. Each tick, a changed transformer empties the sessions,
 * and an admitted summary joins a queue that is placed one at a time, after a file read finds
 * where it is stored. File reads and writes answer later through callbacks, so counters
 * (ctLookups, vtLookups, sessionsEmptied) and flags (placing, saveAsked, saving) decide whether an
 * answer still counts and what may start next. A save waits for the placement under way, stores an
 * unknown transformer first if the user agrees, and ends in sessionSaved, which lets the queue
 * move again. setupTutFields must run before the rest, since it creates the file access and the
 * completers.
 */
#include "ui/testing/u_FennickTesting.h"

#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"
#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"
#include "database/DatabaseHandle.h"
#include "ui/database/PageFileAccess.h"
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
#include <type_traits>

// Transformer under test, collected measurements and their saving.

namespace {

// The order is relied on elsewhere: rebuildResultsTable and renderPhaseColumn address "Phase
// Error" as column 2, so a column put before it means changing both.
const QStringList& tableColumns()
{
    static const QStringList columns{QStringLiteral("#"), QStringLiteral("RCF"), QStringLiteral("Phase Error"),
                                     QStringLiteral("Acc. Class")};
    return columns;
}

// Gives the comparator's type as a number: checkTut takes 0 as CT and 1 as VT, and
// rebuildResultsTable leaves the table alone on -1. The save path only tells 0 from the rest.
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

// A text that is not in the list gives index -1, which leaves the combo with nothing selected
// instead of keeping the previous choice.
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
    // Setting the index from code does not emit activated(), so filling the list never runs the
    // on_cmb...Ratio_activated slots.
    combo->setCurrentIndex(FennickTutRecords::entryOf(texts, priNoml, secNoml));
}

// The line edit owns the returned action. It starts hidden, and each finished serial lookup hides
// it again.
QAction* warningAction(QLineEdit* field, const QString& tip)
{
    QAction* action =
        field->addAction(QIcon(QStringLiteral(":/resources/ui-elements/invalid.png")), QLineEdit::TrailingPosition);
    action->setText(QString());
    action->setToolTip(tip);
    action->setVisible(false);
    return action;
}

// What the CT and the VT editors differ in.
Ct editedOf(const u_EditCt& editor)
{
    return editor.getCt();
}

Vt editedOf(const u_EditVt& editor)
{
    return editor.getVt();
}

// Returns a reference into the argument, so the record must outlive its use; editTut passes a
// named local.
const QString& serialOf(const Ct& ct)
{
    return ct.ctSerial;
}

const QString& serialOf(const Vt& vt)
{
    return vt.vtSerial;
}

// value() falls back to a default-constructed ratio when the position is not in the record, so a
// stale position does not fail here.
QPair<double, double> nominalsOf(const Ct& ct, int position)
{
    const CtRatio ratio = ct.ctRatios.value(position);
    return qMakePair(ratio.priNoml, ratio.secNoml);
}

QPair<double, double> nominalsOf(const Vt& vt, int position)
{
    const VtRatio ratio = vt.vtRatios.value(position);
    return qMakePair(ratio.priNoml, ratio.secNoml);
}

// Declared without a general body: only the two specializations below exist, so using another type
// fails at link time. It lets editTut choose the database call by type inside its read.
template <typename Tut>
Tut storedTut(DatabaseHandle& handle, const QString& serial);

template <>
Ct storedTut<Ct>(DatabaseHandle& handle, const QString& serial)
{
    return handle.getCt(serial);
}

template <>
Vt storedTut<Vt>(DatabaseHandle& handle, const QString& serial)
{
    return handle.getVt(serial);
}

} // namespace

void u_FennickTesting::setupTutFields()
{
    // Must come first: refreshSerialCompleters below already reads through it.
    files = new PageFileAccess(db.getDbPath(), databaseNotOpenText(), nullptr, this);
    files->sayWaitsIn(ui->lblDatabaseWait);

    ctSerialModel = new QStringListModel(this);
    ctSerialCompleter = new QCompleter(ctSerialModel, this);
    ui->txtCTSN->setCompleter(ctSerialCompleter);
    // The line edit does not emit textEdited for text the completer puts in, so moving through the
    // popup has to start the lookup itself.
    connect(ctSerialCompleter, QOverload<const QString&>::of(&QCompleter::highlighted), this,
            [this](const QString& text) { on_txtCTSN_textEdited(text); });

    vtSerialModel = new QStringListModel(this);
    vtSerialCompleter = new QCompleter(vtSerialModel, this);
    ui->txtVTSN->setCompleter(vtSerialCompleter);
    connect(vtSerialCompleter, QOverload<const QString&>::of(&QCompleter::highlighted), this,
            [this](const QString& text) { on_txtVTSN_textEdited(text); });
    refreshSerialCompleters();

    ctWarningAction = warningAction(ui->txtCTSN, tr("CT info incompatible with current setup"));
    vtWarningAction = warningAction(ui->txtVTSN, tr("VT info incompatible with current setup"));

    fillList(ui->cmbCTAccClass, accuracyClassNames());
    fillList(ui->cmbCTBurden, burdenClassNames());
    fillList(ui->cmbVTAccClass, vtAccuracyClassNames());
    fillList(ui->cmbVTBurden, vtBurdenNames());
}

// Both lists come from a single read, and the models change only when its answer lands. Runs again
// after an accepted edit and after a new transformer is stored, so that the new serial is offered
// too.
void u_FennickTesting::refreshSerialCompleters()
{
    using Serials = QPair<QStringList, QStringList>;
    const QStringList asked{ui->txtCTSN->text(), ui->txtVTSN->text()};
    files->read<Serials>(
        [](DatabaseHandle& handle) { return Serials(handle.getAllCtSerials(), handle.getAllVtSerials()); },
        [this, asked](const Serials& serials) {
            ctSerialModel->setStringList(serials.first);
            vtSerialModel->setStringList(serials.second);
            // What the user typed meanwhile is completed now.
            int i = 0;
            for (QLineEdit* field : {ui->txtCTSN, ui->txtVTSN}) {
                const bool typed = field->isModified() && field->text() != asked.at(i++);
                if (typed && field->hasFocus() && !field->text().isEmpty()) {
                    field->completer()->setCompletionPrefix(field->text());
                    field->completer()->complete();
                }
            }
        });
}

// --- serial lookups and the shown transformer --------------------------------

void u_FennickTesting::readCt(const QString& serial, const std::function<void(const Ct&)>& done)
{
    files->read<Ct>([serial](DatabaseHandle& handle) { return handle.getCt(serial); }, done);
}

void u_FennickTesting::readVt(const QString& serial, const std::function<void(const Vt&)>& done)
{
    files->read<Vt>([serial](DatabaseHandle& handle) { return handle.getVt(serial); }, done);
}

void u_FennickTesting::on_txtCTSN_textEdited(const QString& text)
{
    lookUpCt(text);
}

void u_FennickTesting::on_txtVTSN_textEdited(const QString& text)
{
    lookUpVt(text);
}

// Each call takes a number and its answer counts only while that number is the latest. Typing "12"
// and then "123" asks lookups 1 and 2; when the answer for "12" arrives, 1 differs from ctLookups
// (2) and it is dropped, along with its `then`.
void u_FennickTesting::lookUpCt(const QString& text, const std::function<void()>& then)
{
    const int asked = ++ctLookups;
    const auto show = [this, asked, then](const Ct& ct) {
        if (asked != ctLookups)
            return;
        showLookedUpCt(ct);
        if (then)
            then();
    };
    // An empty text is answered at once, without the file. The counter has moved by then, so a
    // read still on its way cannot fill the form again.
    if (text.isEmpty())
        show(Ct());
    else
        readCt(text, show);
}

// Works as lookUpCt does, with its own counter, so a lookup on one side never cancels one on the
// other.
void u_FennickTesting::lookUpVt(const QString& text, const std::function<void()>& then)
{
    const int asked = ++vtLookups;
    const auto show = [this, asked, then](const Vt& vt) {
        if (asked != vtLookups)
            return;
        showLookedUpVt(vt);
        if (then)
            then();
    };
    if (text.isEmpty())
        show(Vt());
    else
        readVt(text, show);
}

// A record key of 0 means the serial is not stored: the fields are unlocked and keep what they
// show, so that a new CT can be entered. selectedPriNoml and selectedSecNoml then still hold the
// values of the CT shown before, which is why saveCtSession replaces them after storing a new one.
void u_FennickTesting::showLookedUpCt(const Ct& ct)
{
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

void u_FennickTesting::showLookedUpVt(const Vt& vt)
{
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

// on_cmbCtRatio_activated reads the lock back from cmbCTAccClass alone, so that combo has to be
// switched together with the others. spnCTSec is not switched here.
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

// Writes the default ratio into the form. setText does not emit textEdited, so showing a CT starts
// no lookup of its own.
void u_FennickTesting::showCt(const Ct& ct)
{
    const CtRatio shown = ct.getRatio(ct.ctDefaultRatioIndex);
    ui->txtCTSN->setText(ct.ctSerial);
    // The fields take whole numbers: a primary of 7.5 shows as 7, while selectedPriNoml below
    // keeps 7.5 for the session stamp.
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
    // Both sides share these two members, so whichever of showCt and showVt ran last decides the
    // nominals that sessionStamp takes.
    selectedPriNoml = shown.priNoml;
    selectedSecNoml = shown.secNoml;
}

void u_FennickTesting::on_cmbCtRatio_activated(int index)
{
    Q_UNUSED(index);
    // The entry's data is its position in the record's ratio list. With no current entry the data
    // is invalid and toInt() gives 0, the first ratio.
    const int position = ui->cmbCtRatio->currentData().toInt();
    // The form holds one ratio only, so the record is read again to get the values of the chosen
    // one.
    readCt(ui->txtCTSN->text().trimmed(), [this, position](const Ct& stored) {
        const Ct ct = ctFromForm(stored, false);
        // Remembered before the fields are enabled for the update, so that a stored CT ends up
        // locked again and a new one stays editable.
        const bool locked = !ui->cmbCTAccClass->isEnabled();
        const CtRatio chosen = ct.ctRatios.value(position);
        selectedPriNoml = chosen.priNoml;
        selectedSecNoml = chosen.secNoml;
        setCtFieldsEnabled(true);
        selectText(ui->cmbCTBurden, chosen.burdenClass);
        ui->spnCTRF->setValue(chosen.ratingFactor);
        selectText(ui->cmbCTAccClass, chosen.accClass);
        if (locked)
            setCtFieldsEnabled(false);
    });
}

// Same steps as for the CT, but without a rating factor, which the VT form does not have.
void u_FennickTesting::on_cmbVtRatio_activated(int index)
{
    Q_UNUSED(index);
    const int position = ui->cmbVtRatio->currentData().toInt();
    readVt(ui->txtVTSN->text().trimmed(), [this, position](const Vt& stored) {
        const Vt vt = vtFromForm(stored, false);
        const bool locked = !ui->cmbVTAccClass->isEnabled();
        const VtRatio chosen = vt.vtRatios.value(position);
        selectedPriNoml = chosen.priNoml;
        selectedSecNoml = chosen.secNoml;
        setVtFieldsEnabled(true);
        selectText(ui->cmbVTBurden, chosen.burdenClass);
        selectText(ui->cmbVTAccClass, chosen.accClass);
        if (locked)
            setVtFieldsEnabled(false);
    });
}

// A stored record wins over the form, whose fields hold just one ratio. Otherwise a record is
// built from the fields: with key 0 when it is only shown or edited, or with a generated key when
// it may be written, as startSave asks.
Ct u_FennickTesting::ctFromForm(const Ct& stored, bool newKey)
{
    if (stored.recordKey != 0)
        return stored;
    FennickTutRecords::Fields fields;
    fields.serial = ui->txtCTSN->text().trimmed();
    fields.priNoml = ui->spnCTPri->value();
    fields.secNoml = ui->spnCTSec->value();
    fields.accClass = ui->cmbCTAccClass->currentText();
    fields.burdenClass = ui->cmbCTBurden->currentText();
    fields.ratingFactor = ui->spnCTRF->value();
    return FennickTutRecords::newCt(fields, newKey ? DatabaseHandle::generateRecordKey() : 0);
}

Vt u_FennickTesting::vtFromForm(const Vt& stored, bool newKey)
{
    if (stored.recordKey != 0)
        return stored;
    FennickTutRecords::Fields fields;
    fields.serial = ui->txtVTSN->text().trimmed();
    fields.priNoml = ui->spnVTPri->value();
    fields.secNoml = ui->spnVTSec->value();
    fields.accClass = ui->cmbVTAccClass->currentText();
    fields.burdenClass = ui->cmbVTBurden->currentText();
    return FennickTutRecords::newVt(fields, newKey ? DatabaseHandle::generateRecordKey() : 0);
}

// --- the editors ----------------------------------------------------------------

void u_FennickTesting::on_btnEditCT_clicked()
{
    // The editor opens only after a file read, so a second click could arrive before it. The flag
    // stays set through the read and any wait for the file, and drops when the dialog is about to
    // show or the user is told the file cannot be written.
    if (openingEditor)
        return;
    openingEditor = true;
    editTut<Ct>();
}

void u_FennickTesting::on_btnEditVT_clicked()
{
    if (openingEditor)
        return;
    openingEditor = true;
    editTut<Vt>();
}

// Runs in steps: read the record of the typed serial, build the editor from it (or from the form
// when nothing is stored), show it, then look up the accepted serial so that the form shows what
// the file now holds.
template <typename Tut>
void u_FennickTesting::editTut()
{
    constexpr bool isCt = std::is_same<Tut, Ct>::value;
    using Editor = std::conditional_t<isCt, u_EditCt, u_EditVt>;
    QLineEdit* serialField = isCt ? ui->txtCTSN : ui->txtVTSN;
    QComboBox* ratios = isCt ? ui->cmbCtRatio : ui->cmbVtRatio;
    // What the two sides differ in.
    const auto lookUp = [this](const QString& serial, const std::function<void()>& then) {
        if constexpr (isCt)
            lookUpCt(serial, then);
        else
            lookUpVt(serial, then);
    };
    const auto edit = [this, serialField, ratios, lookUp](const Tut& stored) {
        QPointer<Editor> editor = new Editor(preferences, tutFromForm(stored), this);
        if (!editor->readWhole()) {
            delete editor.data();
            // The editor is thrown away and the whole sequence starts over, so the next attempt
            // works on a freshly read record. openingEditor stays true while waiting.
            files->whenWritable([this](const ErrorCodeString& answer) {
                if (PageFileAccess::toldUnwritable(this, answer))
                    openingEditor = false;
                else
                    editTut<Tut>();
            });
            return;
        }
        openingEditor = false;
        editor->newRatioPriNoml = isCt ? 5.0 : 120.0;
        editor->requireNonZeroPrimary = true;
        const int result = editor->exec();
        // exec() runs its own event loop, in which the page can be destroyed and take its child
        // dialog along. The QPointer is then null, and `this` must not be touched any more.
        if (!editor)
            return;
        // Copied out before the dialog is deleted; the deletion comes ahead of the result check so
        // that a cancelled editor is freed as well.
        const Tut edited = editedOf(*editor);
        delete editor.data();
        if (result != QDialog::Accepted)
            return;
        // Without a serial nothing can be looked up: the edited values go straight into the form,
        // and the empty lookup unlocks the fields and outdates any answer still pending.
        if (serialOf(edited).isEmpty()) {
            showTut(edited);
            lookUp(QString(), nullptr);
            return;
        }
        refreshSerialCompleters();
        serialField->setText(serialOf(edited));
        // The ratio chosen in the editor stamps the session.
        lookUp(serialOf(edited), [this, edited, ratios] {
            // Runs after the lookup has shown its answer, so the combo's current entry is already
            // that of the record just read.
            const QPair<double, double> chosen = nominalsOf(edited, ratios->currentData().toInt());
            selectedPriNoml = chosen.first;
            selectedSecNoml = chosen.second;
        });
    };
    const QString serial = serialField->text().trimmed();
    files->read<Tut>([serial](DatabaseHandle& handle) { return storedTut<Tut>(handle, serial); }, edit);
}

// --- the regular tick --------------------------------------------------------------

void u_FennickTesting::checkTut(const FennickDeviceInfo& next)
{
    // Compares with the previous tick, so an unchanged transformer leaves the form and the session
    // alone. Types other than 0 and 1 are ignored.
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
    // Measurements of the former transformer must not be saved under the new one, so both sessions
    // go, and so do the summaries still waiting for a place.
    ctSequenceResult = CtSequenceResult();
    vtSequenceResult = VtSequenceResult();
    dropUnplaced();
    rebuildResultsTable();
}

void u_FennickTesting::collectMeasurement(const FennickDeviceInfo& next)
{
    const FennickOmbrel& summary = next.status.ombrelSummaryAvg;
    const QString serial = next.fixedConfig.deviceSerial;
    // Most ticks repeat the summary already handled.
    FennickMeasurementCollector collector(db, seenMeasurementIds);
    if (collector.admit(serial, summary) != FennickMeasurementCollector::Outcome::Collected)
        return;
    // Type, mode, user and time are fixed on arrival. Placement may come several ticks later, when
    // `info` or the clock would give other values.
    unplaced.append(Unplaced{serial, sideOf(next), summary, next.status.operatingMode, getKelmPreferences().userName,
                             QDateTime::currentDateTime()});
    collectNext();
}

void u_FennickTesting::collectNext()
{
    // One lookup at a time keeps the summaries in order of arrival. While a save is asked the
    // queue only grows; sessionSaved starts it again.
    if (placing || saveAsked || unplaced.isEmpty())
        return;
    placing = true;
    const Unplaced next = unplaced.takeFirst();
    const int emptied = sessionsEmptied;
    using Place = QPair<FennickMeasurementCollector::Stored, QString>;
    files->read<Place>(
        [next](DatabaseHandle& handle) {
            // This part runs off the window's thread, so it gets an empty set of its own and
            // leaves seenMeasurementIds, which the ticks use, untouched.
            QHash<QString, QSet<qint64>> none;
            QString error;
            const auto stored = FennickMeasurementCollector(handle, none).storedFor(
                next.serial, next.ombType, next.summary.measurementId, &error);
            return Place(stored, error);
        },
        [this, next, emptied](const Place& place) {
            placing = false;
            // If the sessions were emptied while the lookup ran, its summary belongs to the
            // discarded ones. Asked at sessionsEmptied 3 and answered at 4, it is dropped.
            if (emptied == sessionsEmptied) {
                FennickMeasurementCollector::place(place.first, place.second, next.serial, next.ombType,
                                                   next.summary, next.mode, next.user, next.at, ctSequenceResult,
                                                   vtSequenceResult);
                rebuildResultsTable();
                updateSaveButtons();
            }
            // A save asked during the lookup was held back and starts here, with this summary
            // included. Otherwise the next waiting summary is taken, until the queue is empty.
            if (saveAsked && !saving)
                startSave();
            else
                collectNext();
        });
}

// Clearing the queue does not reach the summary whose lookup is already running; the raised
// counter makes collectNext discard that one.
void u_FennickTesting::dropUnplaced()
{
    unplaced.clear();
    ++sessionsEmptied;
}

// --- the results table -----------------------------------------------------------

void u_FennickTesting::rebuildResultsTable()
{
    // Uses `info`, which during checkTut is still the previous entry. Only the last result of the
    // session is shown, and each row is numbered from 1.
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
        // The cell text is rounded to 4 decimals and written in the current unit, so the plain
        // degrees are kept beside it for renderPhaseColumn.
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

// Formats from the stored degrees instead of the shown text, so repeated unit changes add no
// rounding error.
void u_FennickTesting::renderPhaseColumn()
{
    for (int row = 0; row < resultsTable->rowCount(); ++row) {
        if (QTableWidgetItem* cell = resultsTable->item(row, 2))
            cell->setText(formatPhase(cell->data(phaseDegreesRole).toDouble(), 4));
    }
    resultsTable->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

// --- clear and save -------------------------------------------------------------------

void u_FennickTesting::updateSaveButtons()
{
    // Counts the table's rows, so it has to be called after rebuildResultsTable. Both buttons stay
    // off for as long as a save is asked.
    const bool haveRows = resultsTable->rowCount() > 0 && !saveAsked;
    ui->btnSaveResults->setEnabled(haveRows);
    ui->btnClearResults->setEnabled(haveRows);
}

void u_FennickTesting::on_btnClearResults_clicked()
{
    if (!PromptService::instance().askYesNo(this, tr("Clear Results"), tr("Discard measurement(s) without saving?"),
                                            tr("Yes"), tr("No")))
        return;
    // Order matters little among these, but dropUnplaced is needed too: without it a summary whose
    // lookup is under way would turn up in the emptied session.
    ctSequenceResult = CtSequenceResult();
    vtSequenceResult = VtSequenceResult();
    dropUnplaced();
    rebuildResultsTable();
    ui->btnSaveResults->setEnabled(false);
    ui->btnClearResults->setEnabled(false);
}

void u_FennickTesting::on_btnSaveResults_clicked()
{
    if (saveAsked)
        return;
    // The times of a session come from its first and last measurement:
    // without one there is nothing to save.
    const bool ct = sideOf(info) == 0;
    if ((ct ? FennickSessionBuilder::ctRowCount(ctSequenceResult) : FennickSessionBuilder::vtRowCount(vtSequenceResult))
        == 0)
        return;
    QLineEdit* serialField = ct ? ui->txtCTSN : ui->txtVTSN;
    if (serialField->text().trimmed().isEmpty()) {
        PromptService::instance().showWarning(
            this, QString(),
            tr("Saving measurements without a %1 serial number is not allowed. Please set a %1 serial number.")
                .arg(ct ? QStringLiteral("CT") : QStringLiteral("VT")));
        serialField->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Summaries that come meanwhile wait for the next session.
    saveAsked = true;
    updateSaveButtons();
    if (!placing)
        startSave();
}

// Session, stamp and form are handed on by value now, so edits made in the fields while the file
// is busy do not change what is saved. The blank record makes ctFromForm and vtFromForm read the
// fields and generate a key, used only if the serial proves to be unknown.
void u_FennickTesting::startSave()
{
    saving = true;
    if (sideOf(info) != 0)
        saveVtSession(ui->txtVTSN->text().trimmed(), vtSequenceResult, sessionStamp(), vtFromForm(Vt(), true));
    else
        saveCtSession(ui->txtCTSN->text().trimmed(), ctSequenceResult, sessionStamp(), ctFromForm(Ct(), true));
}

void u_FennickTesting::saveCtSession(const QString& serial, const CtSequenceResult& session,
                                     const FennickSessionBuilder::Stamp& stamp, const Ct& fromForm)
{
    // A TUT stored first is shown, and stamps the session, with its default ratio.
    const auto save = [this, session, stamp](const Ct& tut, bool storedFirst) {
        CtSequenceResult stamped = session;
        FennickSessionBuilder::Stamp with = stamp;
        // The stamp was taken from selectedPriNoml and selectedSecNoml, which typing an unknown
        // serial does not update. If a CT with primary 400 was shown before, the stamp still says
        // 400, so the nominals are taken from the new record.
        if (storedFirst) {
            with.priNoml = tut.getRatio(tut.ctDefaultRatioIndex).priNoml;
            with.secNoml = tut.getRatio(tut.ctDefaultRatioIndex).secNoml;
        }
        FennickSessionBuilder::stampCt(stamped, tut, with);
        saveSession([stamped](DatabaseHandle& handle) { return handle.saveCtSequenceResult(stamped); });
    };
    // The record in the file decides, not the form: a known serial is stamped with its stored CT,
    // and the form's version is written only when none is stored.
    readCt(serial, [this, serial, fromForm, save](const Ct& stored) {
        if (stored.recordKey != 0) {
            save(stored, false);
            return;
        }
        if (!askToStoreTut(QStringLiteral("CT")))
            return;
        storeTut(
            QStringLiteral("CT"), [fromForm](DatabaseHandle& handle) { return handle.saveCt(fromForm); },
            [this, serial, fromForm, save] {
                // Only refreshes the form, and may answer after the session is written; the save
                // does not depend on it, because it uses the copy in fromForm.
                lookUpCt(serial);
                save(fromForm, true);
            });
    });
}

// Mirrors saveCtSession; a change to the order of read, question, store and save belongs in both.
void u_FennickTesting::saveVtSession(const QString& serial, const VtSequenceResult& session,
                                     const FennickSessionBuilder::Stamp& stamp, const Vt& fromForm)
{
    // A TUT stored first is shown, and stamps the session, with its default ratio.
    const auto save = [this, session, stamp](const Vt& tut, bool storedFirst) {
        VtSequenceResult stamped = session;
        FennickSessionBuilder::Stamp with = stamp;
        if (storedFirst) {
            with.priNoml = tut.getRatio(tut.vtDefaultRatioIndex).priNoml;
            with.secNoml = tut.getRatio(tut.vtDefaultRatioIndex).secNoml;
        }
        FennickSessionBuilder::stampVt(stamped, tut, with);
        saveSession([stamped](DatabaseHandle& handle) { return handle.saveVtSequenceResult(stamped); });
    };
    readVt(serial, [this, serial, fromForm, save](const Vt& stored) {
        if (stored.recordKey != 0) {
            save(stored, false);
            return;
        }
        if (!askToStoreTut(QStringLiteral("VT")))
            return;
        storeTut(
            QStringLiteral("VT"), [fromForm](DatabaseHandle& handle) { return handle.saveVt(fromForm); },
            [this, serial, fromForm, save] {
                lookUpVt(serial);
                save(fromForm, true);
            });
    });
}

bool u_FennickTesting::askToStoreTut(const QString& kind)
{
    if (PromptService::instance().askYesNo(
            nullptr, QString(),
            tr("Need to save %1 info before saving measurements. Save %1 info to proceed?").arg(kind), tr("Yes"),
            tr("No")))
        return true;
    // A refusal also has to end the save: the non-zero code clears saveAsked and saving and keeps
    // the session open, and no message is shown.
    sessionSaved(ErrorCodeString(-1, QString()));
    return false;
}

// `then` runs only after a successful write, so a session is never saved for a transformer that
// could not be stored. On failure the save ends through sessionSaved and the measurements stay
// open.
void u_FennickTesting::storeTut(const QString& kind, const std::function<ErrorCodeString(DatabaseHandle&)>& store,
                                const std::function<void()>& then)
{
    files->write(store, [this, kind, then](const ErrorCodeString& stored) {
        if (stored.errorCode != 0) {
            PromptService::instance().showWarning(nullptr, QString(),
                                                  tr("Failed to save new %1! Error: ").arg(kind)
                                                      + stored.errorString);
            sessionSaved(ErrorCodeString(-1, QString()));
            return;
        }
        refreshSerialCompleters();
        then();
    });
}

void u_FennickTesting::saveSession(const std::function<ErrorCodeString(DatabaseHandle&)>& save)
{
    files->write(save, [this](const ErrorCodeString& result) {
        if (result.errorCode != 0)
            PromptService::instance().showWarning(this, QString(),
                                                  tr("Failed to save measurements: ") + result.errorString);
        // Called on failure as well, since otherwise saveAsked would stay set, with the buttons
        // off and the queue stopped.
        sessionSaved(result);
    });
}

// The common end of a save, whether done, refused or failed. Only code 0 empties the sessions, so
// after a failure the user can try again with the same measurements.
void u_FennickTesting::sessionSaved(const ErrorCodeString& result)
{
    // Both flags must be down before updateSaveButtons and collectNext below, which do nothing
    // useful while saveAsked is set.
    saveAsked = false;
    saving = false;
    if (result.errorCode == 0) {
        PromptService::instance().showMessage(this, QString(), tr("Measurements saved."));
        ctSequenceResult = CtSequenceResult();
        vtSequenceResult = VtSequenceResult();
        rebuildResultsTable();
    }
    updateSaveButtons();
    // Takes up the summaries that arrived during the save. After a success the sessions are
    // already empty, so these begin a new one.
    collectNext();
}

// Each call generates a new record key, so it is called once per save. The nominals are the full
// values last selected, not the truncated ones in the fields.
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
