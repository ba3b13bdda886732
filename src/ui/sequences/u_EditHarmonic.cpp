/*
 * Lists the stored waveforms as rows and lets the user add, edit, delete and preview them. The
 * rows are filled by one read off the window's thread. Each change then runs as a chain: the slot
 * gathers the data, a step method makes its checks against the database, and a write method stores
 * the result and updates the rows. The gate starts each chain once the file is writable, and a
 * step that finds the file held by another program queues itself again. libraryChanged records
 * that something was stored.
 */
#include "ui/sequences/u_EditHarmonic.h"

#include "app/PreferenceTables.h"
#include "ui/database/EditorFileGate.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/sequences/HarmonicLibraryRules.h"
#include "ui/sequences/u_HarmonicBuilder.h"
#include "ui/sequences/u_HarmonicItem.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/PromptService.h"

#include "ui_u_EditHarmonic.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

u_EditHarmonic::u_EditHarmonic(KelmPreferences prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_EditHarmonic)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Gives the preview chart its size, 250 by 127 pixels, while staying hidden itself.
    previewHost = new QWidget(this);
    previewHost->setGeometry(1, 1, 250, 127);
    previewHost->hide();
    previewGraph = new u_WaveformGraph(previewHost);
    previewGraph->addChannel(QStringLiteral("CHANN"), QPen(colorFromName(this->prefs.phaseAColor), 2),
                             u_WaveformGraph::Voltage);
    previewGraph->setShowAxis(u_WaveformGraph::Current, false);
    // The picture is the whole host.
    if (QLayout* layout = previewHost->layout())
        layout->setContentsMargins(0, 0, 0, 0);

    gate = new EditorFileGate(db, ui->btnAdd, ui->lblFileWait, this);
    // The rows' EDIT and REMOVE wait with ADD.
    ui->btnAdd->installEventFilter(this);

    // Read off the window's thread; ADD waits for it (the notice says so
    // while another program holds the file).
    ui->btnAdd->setEnabled(false);
    // Until the read is answered nobody knows whether there are rows, so neither the headings nor
    // the empty text is shown.
    ui->grpLabels->hide();
    ui->lblEmptyText->hide();
    // The first function works only on the handle it is given, because widgets may not be touched
    // off the window's thread. The second one fills the form.
    gate->read<QVector<SynthWaveform>>(
        [](DatabaseHandle& handle) {
            QVector<SynthWaveform> records;
            for (const QString& name : handle.getAllSynthWaveformNames()) {
                const SynthWaveform harm = handle.getSynthWaveform(name);
                // A listed name without a record is logged and skipped, so the other rows still
                // appear.
                if (harm.waveformName.isEmpty()) {
                    qWarning().noquote() << "u_EditHarmonic::u_EditHarmonic(KelmPreferences, QWidget*)"
                                         << "Cannot find in DB" << "SynthWaveform" << "entry with name" << name;
                    continue;
                }
                records.append(harm);
            }
            return records;
        },
        [this](const QVector<SynthWaveform>& records) {
            rowsRead = true;
            ui->btnAdd->setEnabled(true);
            if (records.isEmpty()) {
                ui->lblEmptyText->show();
            } else {
                ui->grpLabels->show();
                populateRows(records);
            }
        });
}

u_EditHarmonic::~u_EditHarmonic()
{
    delete ui;
}

void u_EditHarmonic::registerWithMainWindow()
{
    // The result is libraryChanged and not the exit code of exec(): the Close button rejects the
    // dialog even after changes were stored.
    PopupRegistry::registerPopup(QStringLiteral("u_EditHarmonic"), [](const KelmPreferences& p, QWidget* parent) {
        u_EditHarmonic dialog(p, parent);
        dialog.exec();
        return dialog.libraryChanged;
    });
}

int u_EditHarmonic::rowCount() const
{
    // Counts only the row widgets, since a layout can hold other items such as a spacer. With
    // three rows and a spacer, count() is 4 but this gives 3, the index at which the next row goes
    // in ahead of the spacer.
    int n = 0;
    for (int i = 0; i < ui->verticalLayout->count(); ++i) {
        if (qobject_cast<u_HarmonicItem*>(ui->verticalLayout->itemAt(i)->widget()))
            ++n;
    }
    return n;
}

u_HarmonicItem* u_EditHarmonic::row(int index) const
{
    // itemAt() gives null for an index out of range, so the caller gets null there as well as for
    // an item that is no row.
    QLayoutItem* item = ui->verticalLayout->itemAt(index);
    return item ? qobject_cast<u_HarmonicItem*>(item->widget()) : nullptr;
}

void u_EditHarmonic::populateRows(const QVector<SynthWaveform>& records)
{
    for (int i = 0; i < records.size(); ++i) {
        addHarmonicRow(records.at(i), i);
        // One alignment is enough, as the first row is the model for the headings. It is put off
        // to the event loop because the row gets its final widths only when the layout has run.
        if (i == 0)
            QTimer::singleShot(1, this, &u_EditHarmonic::alignElemLabels);
    }
}

void u_EditHarmonic::addHarmonicRow(const SynthWaveform& harm, int index)
{
    auto* item = new u_HarmonicItem(harm, this);
    ui->verticalLayout->insertWidget(index, item);
    // The signal carries references that the slot fills in, so it must run before the emit
    // returns; the preview request below needs the same.
    connect(item, &u_HarmonicItem::editClicked, this, &u_EditHarmonic::editHarm, Qt::DirectConnection);
    connect(item, &u_HarmonicItem::deleteClicked, this, &u_EditHarmonic::deleteHarm);
    connect(item, &u_HarmonicItem::requestPreview, this, &u_EditHarmonic::generateHarmPreview,
            Qt::DirectConnection);
    // The first row added to an empty list also swaps the empty text for the headings.
    ui->lblEmptyText->hide();
    ui->grpLabels->show();
}

// Copies the column widths of the first row to the heading labels. It runs shortly after a first
// row is inserted and on each resize while there are rows.
void u_EditHarmonic::alignElemLabels()
{
    static const char* signature = "void u_EditHarmonic::alignElemLabels()";
    QLayoutItem* first = ui->verticalLayout->itemAt(0);
    if (!first) {
        qWarning().noquote() << signature << "No item at row 0.";
        return;
    }
    auto* item = qobject_cast<u_HarmonicItem*>(first->widget());
    if (!item) {
        qWarning().noquote() << signature << ": Internal Error: uHarmonicItem is null";
        return;
    }
    const QMap<QString, int> dims = item->getWidgetElemDimensions();
    QLayout* labels = ui->grpLabels->layout();
    const QMargins own = labels->contentsMargins();
    // Only the left margin is taken from the rows' layout, so that headings and rows start at the
    // same edge.
    labels->setContentsMargins(ui->scrollAreaWidgetContents->layout()->contentsMargins().left(), own.top(),
                               own.right(), own.bottom());
    labels->setSpacing(dims.value(QStringLiteral("spacing")));
    const int name = dims.value(QStringLiteral("name"));
    const int type = dims.value(QStringLiteral("type"));
    const int data = dims.value(QStringLiteral("data"));
    // Equal minimum and maximum fix the width: a name column of 180 makes this label exactly 180
    // wide. A key the row doesn't report gives 0.
    ui->lblName->setMinimumWidth(name);
    ui->lblName->setMaximumWidth(name);
    ui->lblChannel->setMinimumWidth(type);
    ui->lblChannel->setMaximumWidth(type);
    ui->lblData->setMinimumWidth(data);
    ui->lblData->setMaximumWidth(data);
}

void u_EditHarmonic::resizeEvent(QResizeEvent* event)
{
    Iu_Popup::resizeEvent(event);
    // Resizes also arrive before the rows have been read; without this test each would log a
    // missing row.
    if (rowCount() > 0)
        alignElemLabels();
}

bool u_EditHarmonic::eventFilter(QObject* watched, QEvent* event)
{
    // The rows' area follows ADD, so whatever disables the button, be it the opening read or the
    // gate, also blocks EDIT and REMOVE. The event is passed on afterwards.
    if (watched == ui->btnAdd && event->type() == QEvent::EnabledChange)
        ui->scrollAreaWidgetContents->setEnabled(ui->btnAdd->isEnabled());
    return Iu_Popup::eventFilter(watched, event);
}

// Asked right after the reads of a step. When true, what they returned can't be relied on and the
// step has to run again.
bool u_EditHarmonic::held() const
{
    return gate->heldSinceStep();
}

// Writes to result only when the builder is accepted; on cancel it returns false and leaves result
// as it was.
bool u_EditHarmonic::runBuilder(const SynthWaveform& harm, SynthWaveform& result)
{
    u_HarmonicBuilder builder(prefs, harm, this);
    // As the user types, against the rows shown (nothing read); the step
    // that stores it checks the file again.
    connect(&builder, &u_HarmonicBuilder::validateName, this, &u_EditHarmonic::validateShownName,
            Qt::DirectConnection);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        builder.move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    if (builder.exec() != QDialog::Accepted)
        return false;
    result = builder.getHarmonic();
    return true;
}

void u_EditHarmonic::on_btnAdd_clicked()
{
    SynthWaveform result;
    if (!runBuilder(SynthWaveform(), result))
        return;
    if (result.waveformName.isEmpty()) {
        qWarning().noquote() << "void u_EditHarmonic::on_btnAdd_clicked()"
                             << "Error in retrieving data from Harmonic Builder";
        return;
    }
    // Key and user are set once, before any waiting, so each repeated try stores the same record.
    result.recordKey = DatabaseHandle::generateRecordKey();
    result.insertedBy = prefs.userName;
    // The waveform is captured by value, because the step may run after this slot has returned.
    gate->whenWritable([this, result] { addStep(result); });
}

void u_EditHarmonic::addStep(const SynthWaveform& result)
{
    // The builder's name check may have met the lock: it is made again.
    bool valid = false;
    validateHarmName(result.waveformName, valid);
    // Must be asked before valid is used: a lookup that met the lock can come back empty, which
    // would read as a free name.
    if (held()) {
        gate->whenWritable([this, result] { addStep(result); });
        return;
    }
    if (!valid) {
        PromptService::instance().showWarning(this, windowTitle(),
                                              tr("Failed to add harmonic: ") + tr("Invalid Harmonics name!"));
        return;
    }
    writeAdded(result);
}

void u_EditHarmonic::writeAdded(const SynthWaveform& result)
{
    const ErrorCodeString r = db.saveSynthWaveform(result);
    // A held file is no failure: it is sorted out before the general error test, and the write
    // waits for its turn without a warning.
    if (DatabaseHandle::failedRead(r) == DatabaseHandle::FailedRead::Held) {
        gate->whenWritable([this, result] { writeAdded(result); });
        return;
    }
    if (r.errorCode != 0) {
        PromptService::instance().showWarning(this, windowTitle(), tr("Failed to add harmonic: ") + r.toString());
        return;
    }
    PromptService::instance().showMessage(this, windowTitle(),
                                          tr("Successfully saved harmonic [") + result.waveformName + tr("]!"));
    // Taken before the insertion, so it is both the position of the new row and the test for a
    // first one, which needs the headings aligned.
    const int at = rowCount();
    addHarmonicRow(result, at);
    if (at == 0)
        QTimer::singleShot(1, this, &u_EditHarmonic::alignElemLabels);
    libraryChanged = true;
}

void u_EditHarmonic::editHarm(SynthWaveform& harm, bool& valid)
{
    static const char* signature = "void u_EditHarmonic::editHarm(SynthWaveform&, bool&)";
    // Stays false for an accepted edit and turns true only when the builder is cancelled. The row
    // gets its new revision later, from writeEdit().
    valid = false;
    auto* item = qobject_cast<u_HarmonicItem*>(sender());
    if (!item) {
        qWarning().noquote() << signature << "Failed to reference u_HarmItem";
        PromptService::instance().showWarning(this, windowTitle(), tr("Encountered an error. Aborting operation!"));
        return;
    }
    // The waveform as the row holds it now; the later steps compare against it and look up its
    // name.
    const SynthWaveform old = item->getHarmonic();
    SynthWaveform result;
    if (!runBuilder(harm, result)) {
        valid = true;
        return;
    }
    if (result.waveformName.isEmpty()) {
        qWarning().noquote() << signature << "Error in retrieving data from Harmonic Builder";
        PromptService::instance().showWarning(this, windowTitle(), tr("Encountered an error while saving updates!"));
        return;
    }
    // The row shows the new revision once it is stored.
    const QPointer<u_HarmonicItem> row(item);
    // The row is held through a QPointer, which turns null if the row is deleted while the step
    // waits.
    gate->whenWritable([this, row, old, result] { editStep(row, old, result); });
}

// Works in a fixed order: stamp the revision, stop if nothing changed, check a rename, write. The
// two places that read the database test held() before using the answer.
void u_EditHarmonic::editStep(const QPointer<u_HarmonicItem>& item, const SynthWaveform& old,
                              const SynthWaveform& result)
{
    // Queues the builder's result and not the stamped revision, so each try takes a new stamp from
    // the file.
    const auto again = [this, item, old, result] {
        gate->whenWritable([this, item, old, result] { editStep(item, old, result); });
    };
    const SynthWaveform revision =
        HarmonicLibraryRules::newRevision(result, prefs.userName, db.stampAfterStored(result));
    if (held()) {
        again();
        return;
    }
    // Accepting the builder without a change ends here, with no new revision and no message.
    if (HarmonicLibraryRules::isUnchanged(old, revision))
        return;
    // Sequences name their waveforms: a rename would turn their channels
    // into plain sines.
    if (revision.waveformName != old.waveformName) {
        bool used = false;
        // Asks about the old name, since that is the one sequences refer to: when "A" becomes "B",
        // any use of "A" blocks the rename. An edit that keeps the name skips this read.
        const ErrorCodeString q = db.isSynthWaveformUsedInAnySequence(old.waveformName, &used);
        if (held()) {
            again();
            return;
        }
        if (q.errorCode != 0) {
            PromptService::instance().showWarning(
                this, windowTitle(), tr("Error in getting Custom Harmonic DB information: ") + q.toString());
            return;
        }
        if (used) {
            PromptService::instance().showWarning(
                this, windowTitle(),
                tr("Custom Harmonic [%1] is used in one or more Sequences and cannot be renamed!")
                    .arg(old.waveformName));
            return;
        }
    }
    writeEdit(item, old, revision);
}

void u_EditHarmonic::writeEdit(const QPointer<u_HarmonicItem>& item, const SynthWaveform& old,
                               const SynthWaveform& revision)
{
    // The mark and the new revision go in together, or neither does.
    SynthWaveform written = revision;
    // The update works on a local copy, which the row receives afterwards. A held try starts over
    // from the revision as it was passed in.
    const ErrorCodeString r = db.updateSynthWaveform(old, written);
    if (DatabaseHandle::failedRead(r) == DatabaseHandle::FailedRead::Held) {
        gate->whenWritable([this, item, old, revision] { writeEdit(item, old, revision); });
        return;
    }
    if (r.errorCode != 0) {
        qWarning().noquote() << "void u_EditHarmonic::writeEdit(const QPointer<u_HarmonicItem>&, const "
                                "SynthWaveform&, const SynthWaveform&)"
                             << "Error in saving update record: " << r.toString();
        PromptService::instance().showWarning(this, windowTitle(), tr("Encountered an error while saving updates!"));
        return;
    }
    libraryChanged = true;
    PromptService::instance().showMessage(this, windowTitle(), tr("Successfully updated Harmonic!"));
    // Without its row the edit is still stored and reported; only the display is skipped.
    if (item)
        item->setHarmonic(written);
}

void u_EditHarmonic::deleteHarm()
{
    static const char* signature = "void u_EditHarmonic::deleteHarm()";
    auto* item = qobject_cast<u_HarmonicItem*>(sender());
    if (!item) {
        qWarning().noquote() << signature << ": Internal Error: u_HarmonicItem is null";
        PromptService::instance().showWarning(nullptr, windowTitle(), tr("Error encountered. Aborting operation!"));
        return;
    }
    // A copy, so that the steps have the waveform even if the row is gone by the time they run.
    const SynthWaveform harm = item->getHarmonic();
    const QPointer<u_HarmonicItem> row(item);
    gate->whenWritable([this, row, harm] { deleteStep(row, harm); });
}

void u_EditHarmonic::deleteStep(const QPointer<u_HarmonicItem>& item, const SynthWaveform& harm)
{
    bool used = false;
    const ErrorCodeString q = db.isSynthWaveformUsedInAnySequence(harm.waveformName, &used);
    // Comes before the error test, so that a held file leads to another try and not to an error
    // message.
    if (held()) {
        gate->whenWritable([this, item, harm] { deleteStep(item, harm); });
        return;
    }
    if (q.errorCode != 0) {
        PromptService::instance().showWarning(
            nullptr, windowTitle(), tr("Error in getting Custom Harmonic DB information: ") + q.toString());
        return;
    }
    if (used) {
        PromptService::instance().showWarning(
            nullptr, windowTitle(),
            tr("Custom Harmonic [%1] is used in one or more Sequences and cannot be deleted!").arg(harm.waveformName));
        return;
    }
    // Asked only after the use check, so the user doesn't confirm a deletion that is then refused.
    if (!PromptService::instance().askYesNo(
            this, tr("Confirm delete"),
            tr("Are you sure you want to delete [") + harm.waveformName + tr("] Harmonic?"), tr("Yes"), tr("No")))
        return;
    writeDeletion(item, harm);
}

void u_EditHarmonic::writeDeletion(const QPointer<u_HarmonicItem>& item, const SynthWaveform& harm)
{
    // Asked once: a held stamp or write is tried again without asking.
    const auto again = [this, item, harm] {
        gate->whenWritable([this, item, harm] { writeDeletion(item, harm); });
    };
    // Deleting stores a further record made from the waveform, the user and a stamp, through the
    // same call that adds one. The stamp is read from the file, hence the held() test before the
    // copy is used.
    const SynthWaveform copy = HarmonicLibraryRules::deletionCopy(harm, prefs.userName, db.stampAfterStored(harm));
    if (held()) {
        again();
        return;
    }
    const ErrorCodeString r = db.saveSynthWaveform(copy);
    if (DatabaseHandle::failedRead(r) == DatabaseHandle::FailedRead::Held) {
        again();
        return;
    }
    if (r.errorCode != 0) {
        qWarning().noquote() << "void u_EditHarmonic::deleteHarm()"
                             << QStringLiteral("Error deleting harmonics with name %1!: ").arg(harm.waveformName)
                             << r.toString();
        PromptService::instance().showWarning(nullptr, windowTitle(), tr("Error encountered while deleting record!"));
        return;
    }
    libraryChanged = true;
    // The row leaves the layout first, so rowCount() no longer counts it. It is hidden because it
    // stays a child of the dialog until deleteLater() takes effect, which happens back in the
    // event loop.
    if (item) {
        ui->verticalLayout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    QTimer::singleShot(1, this, &u_EditHarmonic::updateEmptyState);
}

void u_EditHarmonic::updateEmptyState()
{
    ui->lblEmptyText->setVisible(rowCount() == 0);
    // isHidden() reflects the label's own setting. isVisible() would also be false while the
    // dialog itself is not shown, and the headings would then appear over an empty list.
    ui->grpLabels->setVisible(ui->lblEmptyText->isHidden());
}

void u_EditHarmonic::on_btnClose_clicked()
{
    // Nothing is left to save or undo here, as each change was stored on its own.
    reject();
}

void u_EditHarmonic::validateShownName(QString hName, bool& valid)
{
    // Refuses reserved names and names equal to a shown row's; the loop ends at the first match.
    // The row comparison is case-sensitive, so "b" doesn't collide with a row named "B".
    valid = !HarmonicLibraryRules::isReservedName(hName);
    for (int i = 0; valid && i < ui->verticalLayout->count(); ++i) {
        const auto* item = qobject_cast<u_HarmonicItem*>(ui->verticalLayout->itemAt(i)->widget());
        if (item && item->getHarmonic().waveformName == hName)
            valid = false;
    }
}

void u_EditHarmonic::validateHarmName(QString hName, bool& valid)
{
    // A reserved name is refused without a read. Otherwise an empty result counts as a free name,
    // so the caller must rule out a held file before relying on the answer.
    valid = !HarmonicLibraryRules::isReservedName(hName) && db.getSynthWaveform(hName).waveformName.isEmpty();
}

void u_EditHarmonic::generateHarmPreview(SynthWaveform harm, QPixmap& prView)
{
    QMap<int, QPair<double, double>> map;
    // Covers the 51 entries 0 to 50 and keeps those whose real part isn't zero. An entry of (5, 0)
    // goes in under its index, while (0, 30) is left out.
    for (int n = 0; n <= 50; ++n) {
        const Complex& c = harm.waveformHarmonics[n];
        if (!(c.real == 0.0))
            map.insert(n, qMakePair(c.real, c.imag));
    }
    const bool voltage = harm.waveformChannelType == SynthWaveform::Voltage;
    // The channel sits on the voltage axis for both kinds, so only the unit changes. arg() fills
    // just the %1 and leaves the number format to the chart, giving "%.1f V" or "%.1f A".
    previewGraph->setAxisLabelFormat(u_WaveformGraph::Voltage,
                                     QStringLiteral("%.1f %1").arg(voltage ? QStringLiteral("V") : QStringLiteral("A")));
    previewGraph->channelHarmData(QStringLiteral("CHANN"), voltage ? 120.0 : 10.0, 0.0, map);
    // The host is hidden: lay the chart out at the host's size before the picture.
    if (QLayout* layout = previewHost->layout())
        layout->activate();
    prView = previewGraph->renderImage();
}
