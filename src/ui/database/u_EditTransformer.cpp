/*
 * Runs the editor that the CT and VT forms share: this class moves values between the widgets and
 * a TransformerEdits object, which holds the record and makes the decisions. A derived constructor
 * sets up its form and then calls setUpEditor, which creates the table and file gate that the
 * slots use. Tap changes go to the logic first and the table is then rebuilt from it, so a table
 * row and a logic row share one index. Saving has two steps, plan and write, and either can be
 * repeated while another program holds the database file.
 */
#include "ui/database/u_EditTransformer.h"

#include "ui/database/FieldMarks.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/PromptService.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

u_EditTransformer::u_EditTransformer(const KelmPreferences& preferences, std::unique_ptr<TransformerEdits> edits,
                                     QWidget* parent)
    : Iu_Popup(preferences, parent)
    , logic(std::move(edits))
{
}

u_EditTransformer::~u_EditTransformer() = default;

QString u_EditTransformer::restoreTip() const
{
    return QStringLiteral("Restore Original %1 Info").arg(logic->kind());
}

void u_EditTransformer::setUpEditor(const FormWidgets& widgets, double selectPri, double selectSec,
                                    bool resizeColumns)
{
    // Stored before anything is shown, because showFields sets the serial text and a form that
    // forwards textChanged then enters serialChanged, which uses these widgets.
    form = widgets;
    gate = new EditorFileGate(db, form.save, form.fileWait, this);
    // Compared again at the end of the method. If the count goes from 3 to 4 in between, one read
    // was held and readWhole_ becomes false. It must be taken before showFields, whose serial text
    // can set off a read through serialChanged.
    const int heldBefore = db.heldAnswers();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QWidget* placeholder = form.placeholder;
    // The table takes over the placeholder's geometry and parent, so it is in place even when that
    // parent has no layout.
    ratioTable = new u_CustomTableWidget(placeholder->geometry(), placeholder->parentWidget());
    ratioTable->setObjectName(QStringLiteral("tblRatios"));
    // Sorting must stay off: selectedRow hands the table's row number straight to the logic, and a
    // sorted view would make Edit or Delete act on another tap.
    ratioTable->setSortingEnabled(false);
    if (QLayout* layout = placeholder->parentWidget()->layout())
        layout->replaceWidget(placeholder, ratioTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    ratioTable->setStyleSheet(QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));
    connect(ratioTable, &QTableWidget::itemSelectionChanged, this, &u_EditTransformer::updateButtons);

    showFields(logic->showOriginal(), selectPri, selectSec);

    // The signal carries whichever icon was clicked, and only the restore icon acts. The null test
    // comes first so that a null action cannot equal a lookup that found nothing.
    connect(this, &u_EditTransformer::iconActionClicked, this, [this](QAction* action) {
        if (action && action == FieldMarks::findIconAction(form.serial, FieldMarks::restoreIcon()))
            restoreStored();
    });
    // Placed after showFields, because the serialChanged it can cause may clear the restore icon
    // again.
    if (logic->editingExisting())
        FieldMarks::setIconAction(this, form.serial, FieldMarks::restoreIcon(), restoreTip());
    form.serial->setReadOnly(logic->editingExisting());

    // A default row outside the table, as with a record that has no taps, leaves the selection
    // made by fillRatioTable in place.
    const int defaultRow = logic->defaultRow();
    if (defaultRow >= 0 && defaultRow < ratioTable->rowCount())
        ratioTable->selectOnlyRow(defaultRow);
    updateButtons();
    if (resizeColumns)
        ratioTable->resizeColumnsToContents();
    readWhole_ = db.heldAnswers() == heldBefore;
}

void u_EditTransformer::showFields(const TransformerEdits::Fields& fields, double selectPri, double selectSec)
{
    form.serial->setText(fields.serial);
    form.manufacturer->setText(fields.manufacturer);
    form.model->setText(fields.model);
    fillRatioTable(selectPri, selectSec);
}

void u_EditTransformer::fillRatioTable(double selectPri, double selectSec)
{
    // Rebuilds the whole table from the logic, which drops the selection; callers that want a row
    // selected do so afterwards.
    ratioTable->clearTable();
    ratioTable->setColumnHeaders(logic->headers());
    for (int row = 0; row < logic->ratioCount(); ++row)
        ratioTable->addRow(logic->rowTexts(row));
    ratioTable->clearSelection();
    // Only the pair -1, -1 asks for no selection. A pair such as 600 and 5 selects the row
    // lastRowOf gives, and nothing stays selected if it gives a negative one.
    if (!(selectPri == -1.0 && selectSec == -1.0)) {
        const int row = logic->lastRowOf(selectPri, selectSec);
        if (row >= 0)
            ratioTable->selectOnlyRow(row);
    }
    updateButtons();
}

int u_EditTransformer::selectedRow() const
{
    const QList<QTableWidgetItem*> selected = ratioTable->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void u_EditTransformer::updateButtons()
{
    // The text of the first selected item tells whether the row is the default already. Without a
    // selection the setDefault button keeps its last state, so its slot can run with no row and
    // has to test for that.
    const QList<QTableWidgetItem*> selected = ratioTable->selectedItems();
    const bool any = !selected.isEmpty();
    form.editRatio->setEnabled(any);
    form.deleteRatio->setEnabled(any);
    if (any)
        form.setDefault->setEnabled(!selected.first()->text().contains(QLatin1String("Yes")));
}

void u_EditTransformer::serialChanged(const QString& text)
{
    // A count that rises during serialMark shows that its read was held, so the mark it returned
    // rests on no real answer.
    const int heldBefore = db.heldAnswers();
    TransformerEdits::SerialMark mark = logic->serialMark(db, text);
    // A held read answers "none stored": no mark rather than a wrong one.
    if (db.heldAnswers() != heldBefore)
        mark = TransformerEdits::SerialMark::Clear;
    switch (mark) {
    case TransformerEdits::SerialMark::Restore:
        FieldMarks::setIconAction(this, form.serial, FieldMarks::restoreIcon(), restoreTip());
        break;
    case TransformerEdits::SerialMark::Clear:
        FieldMarks::removeIconAction(form.serial, FieldMarks::invalidIcon());
        FieldMarks::removeIconAction(form.serial, FieldMarks::restoreIcon());
        break;
    case TransformerEdits::SerialMark::Invalid:
        FieldMarks::setIconAction(this, form.serial, FieldMarks::invalidIcon(),
                                  QStringLiteral("A %1 with the same Serial already exists.").arg(logic->kind()));
        break;
    }
}

void u_EditTransformer::restoreStored()
{
    // When showStored returns false the form stays as the user left it. Otherwise all three texts
    // and the tap table are replaced, and no row is selected.
    TransformerEdits::Fields fields;
    if (logic->showStored(db, form.serial->text(), fields))
        showFields(fields, -1.0, -1.0);
}

void u_EditTransformer::on_btnSetDefault_clicked()
{
    const int row = selectedRow();
    if (row < 0) {
        PromptService::instance().showWarning(
            this, QString(), QObject::tr("No items selected. Please select an item to set as default."));
        return;
    }
    logic->setDefaultRow(row);
    // The full refill is needed because the default mark leaves one row and appears on another. It
    // also clears the selection.
    fillRatioTable(-1.0, -1.0);
}

void u_EditTransformer::on_btnAddRatio_clicked()
{
    // The editor works on a copy, so cancelling leaves the logic untouched. The presets are public
    // members read at each click, so an opener can set them after construction.
    const std::optional<QVariant> ratio =
        runRatioEditor(logic->newRatio(newRatioPriNoml, newRatioSecNoml), requireNonZeroPrimary);
    if (!ratio)
        return;
    const int row = logic->addRatio(*ratio);
    fillRatioTable(-1.0, -1.0);
    // The new row exists in the table only after the refill, so it is selected last.
    ratioTable->selectOnlyRow(row);
}

void u_EditTransformer::on_btnEditRatio_clicked()
{
    const int row = selectedRow();
    if (row < 0) {
        PromptService::instance().showWarning(this, QString(),
                                              QObject::tr("No items selected. Please select an item to edit."));
        return;
    }
    // Unlike Add, Edit passes false whatever requireNonZeroPrimary says, so the non-zero rule
    // applies to new taps only.
    const std::optional<QVariant> ratio = runRatioEditor(logic->ratioAt(row), false);
    if (!ratio)
        return;
    logic->replaceRatio(row, *ratio);
    fillRatioTable(-1.0, -1.0);
    ratioTable->selectOnlyRow(row);
}

void u_EditTransformer::on_btnDeleteRatio_clicked()
{
    const int row = selectedRow();
    if (row < 0) {
        PromptService::instance().showWarning(this, QString(),
                                              QObject::tr("No items selected. Please select an item to delete."));
        return;
    }
    if (!PromptService::instance().askYesNo(this, QString(),
                                            tr("Are you sure you want to remove ratio %1?").arg(logic->ratioText(row)),
                                            tr("Yes"), tr("No")))
        return;
    logic->removeRatio(row);
    // Nothing is selected after the refill, so a second click cannot remove the tap that moved up
    // into this row.
    fillRatioTable(-1.0, -1.0);
}

void u_EditTransformer::on_btnSave_clicked()
{
    // Each run of the step looks at unwritten afresh. After a held write it goes back to
    // writeStep, so the user is not asked for a reason again; after a held read it plans anew from
    // the fields.
    gate->runSteps([this] { return unwritten ? writeStep() : planStep(); }, [this] { accept(); });
}

u_EditTransformer::StepEnd u_EditTransformer::planStep()
{
    const QString kind = logic->kind();
    const QString info = tr("%1 Info").arg(kind);
    const QString management = tr("%1 Management").arg(kind);
    TransformerEdits::Fields fields{form.serial->text(), form.manufacturer->text(), form.model->text()};
    const TransformerEdits::SaveStep step = logic->planSave(db, fields, prefs.userName);
    // A held read answers "none stored": nothing is decided on it.
    if (gate->heldSinceStep())
        return StepEnd::Again;
    switch (step) {
    case TransformerEdits::SaveStep::MissingTap:
        PromptService::instance().showWarning(this, info,
                                              tr("Please add a tap with rato of ") + logic->requiredRatioText());
        return StepEnd::Stopped;
    case TransformerEdits::SaveStep::SerialTaken:
        PromptService::instance().showWarning(
            this, info, tr("Failed to save %1: A %1 with the same Serial # already exists.").arg(kind));
        return StepEnd::Stopped;
    // Ends as Done, just like a successful save, although nothing is written.
    case TransformerEdits::SaveStep::Unchanged:
        PromptService::instance().showMessage(this, management, tr("No changes detected"));
        return StepEnd::Done;
    // The reason has to reach the logic before the write. If the user declines, unwritten is still
    // false, so the next Save plans from the start.
    case TransformerEdits::SaveStep::AskReason: {
        const PromptQuestion question = PromptQuestion::revisionReason(kind);
        const PromptAnswer answer = PromptService::instance().ask(question, this);
        if (!answer.accepted)
            return StepEnd::Stopped;
        logic->setMajorChange(answer.value.toString());
        break;
    }
    case TransformerEdits::SaveStep::Write:
        break;
    }
    // Set before the write, so that a held one is resumed by writeStep and not planned again.
    unwritten = true;
    return writeStep();
}

u_EditTransformer::StepEnd u_EditTransformer::writeStep()
{
    // Writes the candidate that planStep prepared; the fields are not read again here.
    const ErrorCodeString result = logic->writeCandidate(db);
    // Held: the same candidate is written again once the file is writable.
    if (DatabaseHandle::failedRead(result) == DatabaseHandle::FailedRead::Held)
        return StepEnd::Again;
    // The write got a final answer, good or bad. Clearing the flag makes a Save after a failure
    // pick up the corrected fields.
    unwritten = false;
    const QString kind = logic->kind();
    const QString management = tr("%1 Management").arg(kind);
    if (result.errorCode != 0) {
        PromptService::instance().showWarning(this, management,
                                              tr("Failed to save %1: ").arg(kind) + result.errorString);
        return StepEnd::Stopped;
    }
    PromptService::instance().showMessage(this, management,
                                          tr("Successfully saved %1: ").arg(kind) + logic->candidateSerial());
    return StepEnd::Done;
}

void u_EditTransformer::on_btnCancel_clicked()
{
    reject();
}
