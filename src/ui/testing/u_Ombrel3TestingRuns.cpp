// Set-up and runs of the Ombrel3 testing page: device selection, the manual
// test, the sequence list, starting (the CTs first, the run from their
// success) and cancelling. One start per test set: a start is refused while
// the one before is in flight or its run not yet reported.
#include "ui/testing/u_Ombrel3Testing.h"

#include "records/CtRatio.h"
#include "ui/database/PageFileAccess.h"
#include "ui/sequences/u_EditOmbrel3Seq.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/BoardRequestChain.h"
#include "ui/testing/DevicePrompt.h"
#include "ui/testing/Ombrel3ManualTest.h"
#include "ui_u_Ombrel3Testing.h"

#include <QDebug>
#include <QDialog>
#include <QSignalBlocker>

#include <algorithm>

// Turns the page's clicks into requests to the main window, which it reaches by emitting that
// window's signals with a reply callback. Both start buttons check the shown set first, let
// whenTutsReady() deliver the CTs, and meet in sendCtInfosAndStart(), which sends a two-step
// chain; a cancel is a chain of one step. m_devInfo holds the shown set and decides whether a
// start button starts or cancels, and m_startGuard has to be told of both the beginning and the
// end of a start. Sequence reads and the editor go through m_files and go on in callbacks, so what
// they need is copied at the click.
void u_Ombrel3Testing::setSelectedDevice(const DeviceId& id)
{
    const QMap<DeviceId, Ombrel3DeviceInfo>& sets = getKelmStatus().ombrel3Devices;
    const auto found = sets.constFind(id);
    m_devInfo = found != sets.constEnd() ? found.value() : Ombrel3DeviceInfo();
    // A popup opened for another set sends nothing.
    if (m_devicePrompt && m_devicePrompt->isOpen() && m_devicePrompt->deviceId() != m_devInfo.id)
        dropUnitInputPopup();
    refreshPage();
}

void u_Ombrel3Testing::on_btnManual_clicked()
{
    ui->stkManualSeq->setCurrentWidget(ui->pgManual);
    ui->btnManual->setChecked(true);
    ui->btnSequence->setChecked(false);
}

void u_Ombrel3Testing::on_btnSequence_clicked()
{
    ui->stkManualSeq->setCurrentWidget(ui->pgSequence);
    ui->btnSequence->setChecked(true);
    ui->btnManual->setChecked(false);
}

void u_Ombrel3Testing::on_btnSetDevice_clicked()
{
    QStringList serials;
    if (!m_devInfo.id.deviceSerial.isEmpty())
        serials << m_devInfo.id.deviceSerial;
    u_DevicePicker picker(5, getKelmStatus(), serials, true, false, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QVector<DeviceId> picked = picker.getPickedDevices();
    // An accepted picker with nothing picked deselects the current set, while a dismissed picker
    // returned above and leaves it selected.
    if (picked.isEmpty()) {
        setSelectedDevice(DeviceId());
        return;
    }
    setSelectedDevice(picked.first());
    on_btnSequence_clicked();
}

// ---- manual set-up ----------------------------------------------------------

void u_Ombrel3Testing::on_cmbTestType_currentIndexChanged(QString)
{
    // The index is -1 while the box has no current entry; the invalid data would otherwise read as
    // type 0.
    if (ui->cmbTestType->currentIndex() < 0)
        return;
    const int type = ui->cmbTestType->currentData().toInt();
    const bool withBurden = type != TestSetup::Ombrel3Demagnetization;
    for (QWidget* w : {static_cast<QWidget*>(ui->lblTestBurden), static_cast<QWidget*>(ui->cmbTestBurden),
                       static_cast<QWidget*>(ui->lblLoadType), static_cast<QWidget*>(ui->cmbLoadType),
                       static_cast<QWidget*>(ui->lblSecTestCurrent), static_cast<QWidget*>(ui->spnTestCurrent)})
        w->setVisible(withBurden);
    // The loop has just shown the current field for every load type, so the load type's own rule
    // runs again and hides the field where it takes no current. This also puts the field's default
    // value back.
    if (withBurden)
        on_cmbLoadType_currentIndexChanged(ui->cmbLoadType->currentText());
}

void u_Ombrel3Testing::on_cmbLoadType_currentIndexChanged(QString arg1)
{
    if (ui->cmbLoadType->currentIndex() < 0)
        return;
    const Ombrel3ManualTest::LoadType type = Ombrel3ManualTest::loadType(arg1);
    if (type == Ombrel3ManualTest::LoadType::Unknown) {
        // An unknown load type leaves range, suffix and value of the field as they were.
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported load type: ") + arg1;
        return;
    }
    const Ombrel3ManualTest::CurrentField field = Ombrel3ManualTest::currentField(type);
    ui->lblSecTestCurrent->setVisible(field.shown);
    ui->spnTestCurrent->setVisible(field.shown);
    if (!field.shown)
        return;
    ui->spnTestCurrent->setSuffix(field.suffix);
    ui->spnTestCurrent->setMinimum(field.minimum);
    ui->spnTestCurrent->setMaximum(field.maximum);
    ui->spnTestCurrent->setDecimals(field.decimals);
    ui->spnTestCurrent->setSingleStep(field.step);
    // The value goes in last because the spin box clamps it to the range in force: 150 set under
    // an old maximum of 100 would stay at 100 even after the maximum is raised.
    ui->spnTestCurrent->setValue(field.value);
}

// Turns the load type and the entered current into the one number that a manual test carries as
// its secondary code. An unknown load type is logged but still handed to secondaryCode(), so the
// caller gets a number either way.
double u_Ombrel3Testing::getManualTestSecCurrent()
{
    const QString text = ui->cmbLoadType->currentText();
    const Ombrel3ManualTest::LoadType type = Ombrel3ManualTest::loadType(text);
    if (type == Ombrel3ManualTest::LoadType::Unknown)
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported load type: ") + text;
    return Ombrel3ManualTest::secondaryCode(type, ui->spnTestCurrent->value());
}

// ---- runs ---------------------------------------------------------------------

QString u_Ombrel3Testing::heldStartText()
{
    return tr("Another program holds the database; nothing was sent to the test set. Please press again in a "
              "moment.");
}

// Stricter than deviceSelected(): a set that is chosen but disconnected still counts as selected,
// yet cannot be started.
bool u_Ombrel3Testing::deviceUsable() const
{
    return !m_devInfo.id.deviceSerial.isEmpty() && m_devInfo.isConnected;
}

// Sends one cancel request for the shown set, outside m_startGuard, so a pending start does not
// hold it back. The id is copied, so choosing another set before the reply does not redirect the
// cancel. The chain deletes itself once it has finished.
void u_Ombrel3Testing::cancelRun(const QString& failurePrefix)
{
    const QPointer<u_MainWindow> window(mainWindow);
    const DeviceId devId = m_devInfo.id;
    auto* chain = new BoardRequestChain(this);
    connect(chain, &BoardRequestChain::finished, chain, &QObject::deleteLater);
    BoardRequestChain::Step cancel{[window, devId](const eLambda& reply) {
                                       if (window)
                                           emit window->ombrel3CancelSequence(devId, reply);
                                   },
                                   failurePrefix, nullptr, tr("Error")};
    chain->start({cancel});
}

void u_Ombrel3Testing::sendCtInfosAndStart(const JArray<Ct, 5>& ctInfos, const Sequence& sequence,
                                           const QString& startFailureTitle)
{
    const DeviceId devId = m_devInfo.id;
    // The click handlers asked the guard before whenTutsReady(); it is asked again because another
    // start may have begun by the time the CTs are there, and two callbacks must not both send.
    if (!m_startGuard.mayStart(devId)) {
        qInfo().noquote() << Q_FUNC_INFO << "A start of" << devId.deviceSerial << "is under way; click ignored";
        return;
    }
    followStatus();
    const QPointer<u_MainWindow> window(mainWindow);
    // The ratio travels as a complex number, primary in the real part and secondary in the
    // imaginary part: 400 to 5 becomes Complex(400, 5). updateTutInfosFromDevice() reads it back
    // the same way.
    const Complex ratio(ui->spnTestPri->value(), ui->spnTestSec->value());
    auto* chain = new BoardRequestChain(this);
    const QPointer<u_Ombrel3Testing> page(this);
    // The guard learns the outcome under the id copied above, so the right set is released even if
    // another one is shown by then. The chain is still emitting here, hence deleteLater() and not
    // delete.
    connect(chain, &BoardRequestChain::finished, this, [page, chain, devId](bool succeeded) {
        if (page)
            page->m_startGuard.finished(devId, succeeded);
        chain->deleteLater();
    });
    BoardRequestChain::Step setCts{[window, devId, ctInfos, ratio](const eLambda& reply) {
                                       if (window)
                                           emit window->ombrel3SetCtInfos(devId, ctInfos, ratio, reply);
                                   },
                                   QString(), nullptr, tr("Error setting TUT infos: ")};
    BoardRequestChain::Step start{[window, devId, sequence](const eLambda& reply) {
                                      if (window)
                                          emit window->ombrel3StartSequence(devId, sequence, reply);
                                  },
                                  QString(), nullptr, startFailureTitle};
    // Has to come before chain->start(): if the chain finished while still inside that call,
    // finished() would reach the guard ahead of started() and the set would stay marked as
    // starting.
    m_startGuard.started(devId);
    chain->start({setCts, start});
}

void u_Ombrel3Testing::warnNoDevice()
{
    qWarning().noquote() << "[StartSeq] Blocked: no device or disconnected";
    PromptService::instance().showWarning(this, tr("Start Seq"),
                                          tr("No OMBREL23 device selected (or device is disconnected)."));
}

void u_Ombrel3Testing::on_btnStartTest_clicked()
{
    // While the set is in sequence mode this button cancels, so the test comes ahead of the start
    // checks, which would refuse or warn.
    if (m_devInfo.status.operatingMode == Ombrel3Status::sequence) {
        cancelRun(tr("Failed to cancel test with message: "));
        return;
    }
    if (!deviceUsable()) {
        warnNoDevice();
        return;
    }
    if (!m_startGuard.mayStart(m_devInfo.id))
        return;
    Ombrel3ManualTest::Fields fields;
    fields.testType = ui->cmbTestType->currentData().toInt();
    // Current and burden are read for this type alone; for the others the fields keep their
    // initial values.
    if (fields.testType == TestSetup::Ombrel3RatioAndBurden) {
        fields.secondaryCode = getManualTestSecCurrent();
        fields.burden = ui->cmbTestBurden->currentText();
    }
    fields.notes = ui->cmbManualUserNotes->currentText();
    // There is no stored sequence to read, hence nullptr and the ignored second argument. The
    // fields were copied at the click, so later edits on the page do not alter the test being
    // started.
    whenTutsReady(nullptr, [this, fields](const JArray<Ct, 5>& ctInfos, const Sequence&) {
        sendCtInfosAndStart(ctInfos, Ombrel3ManualTest::build(fields), tr("Error running manual test: "));
    });
}

void u_Ombrel3Testing::on_btnStartSeq_clicked()
{
    if (m_devInfo.status.operatingMode == Ombrel3Status::sequence) {
        cancelRun(tr("Failed to cancel sequence with message: "));
        return;
    }
    if (!deviceUsable()) {
        warnNoDevice();
        return;
    }
    if (ui->cmbSequence->count() == 0) {
        PromptService::instance().showMessage(this, tr("KELM"), tr("Add a sequence first!"));
        return;
    }
    if (!m_startGuard.mayStart(m_devInfo.id))
        return;
    const QString name = ui->cmbSequence->currentText();
    const QString notes = ui->cmbSeqUserNotes->currentText().trimmed();
    const QString reason = ui->cmbTestReason->currentText();
    // Captures the name by value and touches no widget; it works on the handle it is given.
    const auto readSequence = [name](DatabaseHandle& handle) { return handle.getSequence(name, Sequence::Ombrel3); };
    whenTutsReady(readSequence, [this, notes, reason](const JArray<Ct, 5>& ctInfos, const Sequence& read) {
        // A key of 0 is taken as no record, for instance when the sequence was deleted after the
        // list had been filled.
        if (read.recordKey == 0) {
            PromptService::instance().showWarning(this, tr("Cannot start sequence test"),
                                                  tr("Sequence record not found in DB"));
            return;
        }
        // Notes and reason belong to this run, so they go into a copy and the stored sequence
        // stays as it is.
        Sequence sequence = read;
        sequence.preTestNotes = notes;
        sequence.testReason = reason;
        sendCtInfosAndStart(ctInfos, sequence, tr("Error running sequence: "));
    });
}

// ---- sequence list ------------------------------------------------------------

void u_Ombrel3Testing::reloadSequenceList(const QString& preferred)
{
    // Picks the selection in this order: the preferred name, the name shown when the answer
    // arrives, the first entry, none. A preferred name that is missing does not fall back on the
    // shown one: with "B" shown and "X" preferred but absent, the first entry is selected.
    m_files->read<QStringList>(
        [](DatabaseHandle& handle) { return handle.getAllSequenceNames(Sequence::Ombrel3); },
        [this, preferred](const QStringList& read) {
            // Has to be read before clear() empties the box.
            const QString remembered = ui->cmbSequence->currentText().trimmed();
            QStringList names = read;
            // Sorts without regard to case, so "alpha" comes before "Beta", which a plain
            // comparison would put first. Names that differ only in case keep the order of the
            // read.
            std::stable_sort(names.begin(), names.end(),
                             [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
            {
                // Clearing and filling would otherwise signal passing selections to the box's
                // listeners.
                const QSignalBlocker blocker(ui->cmbSequence);
                ui->cmbSequence->clear();
                ui->cmbSequence->addItems(names);
                QString target = preferred.trimmed();
                if (target.isEmpty())
                    target = remembered;
                const int index = target.isEmpty() ? -1 : names.indexOf(target);
                ui->cmbSequence->setCurrentIndex(index >= 0 ? index : (names.isEmpty() ? -1 : 0));
            }
            const bool current = ui->cmbSequence->currentIndex() >= 0;
            ui->btnStartSeq->setEnabled(current);
            ui->btnEditSeq->setEnabled(current);
            // The two lines above ignore a run; this draws the ribbon from the last status and
            // disables the edit button again while one is on.
            updateSequenceRibbon(m_devInfo);
        });
}

void u_Ombrel3Testing::on_cmbSequence_activated(QString)
{
    const bool current = ui->cmbSequence->currentIndex() >= 0;
    ui->btnStartSeq->setEnabled(current);
    // The start button above stays enabled during a run because it then cancels; editing does not.
    ui->btnEditSeq->setEnabled(current && m_devInfo.status.operatingMode != Ombrel3Status::sequence);
}

void u_Ombrel3Testing::on_btnNewSeq_clicked()
{
    if (m_devInfo.status.operatingMode == Ombrel3Status::sequence)
        return;
    openSequenceEditor(QString());
}

void u_Ombrel3Testing::on_btnEditSeq_clicked()
{
    const QString name = ui->cmbSequence->currentText().trimmed();
    if (m_devInfo.status.operatingMode == Ombrel3Status::sequence || name.isEmpty()
        || ui->cmbSequence->currentIndex() < 0)
        return;
    openSequenceEditor(name);
}

// The editor opens once the file is free; one whose own reads met another
// program's lock after all opens again once it is. A file that cannot take
// a write is told.
void u_Ombrel3Testing::openSequenceEditor(const QString& name)
{
    // A second click while the first still waits for the file is dropped, so no two editors are
    // queued.
    if (m_openingEditor)
        return;
    m_openingEditor = true;
    m_files->whenWritable([this, name](const ErrorCodeString& answer) {
        // Cleared before the editor is tried, since the retry below calls this method again and
        // would return at once with the flag still set.
        m_openingEditor = false;
        u_EditOmbrel3Seq editor(m_prefs, name, this);
        if (!editor.readWhole()) {
            if (!PageFileAccess::toldUnwritable(this, answer))
                openSequenceEditor(name);
            return;
        }
        if (editor.exec() != QDialog::Accepted)
            return;
        const QString saved = editor.sequence().sequenceName.trimmed();
        // A renamed sequence is selected under its new name. If both names are empty, the reload
        // keeps the selection shown.
        reloadSequenceList(saved.isEmpty() ? name : saved);
    });
}
