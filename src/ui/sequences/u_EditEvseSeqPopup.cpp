/*
 * Fills the form from the stored sequence, or from a default list of tests, and turns it back into
 * a Sequence for the base class to save. Rows hold the tests while the dialog is open;
 * collectSequence() reads them back together with the widgets. Added and edited tests pass through
 * the wizard and a validation before they reach a row. The charger type chosen in the box decides
 * which tests fit, and changing it marks the rows again.
 */
#include "ui/sequences/u_EditEvseSeqPopup.h"

#include "ui_u_EditEvseSeqPopup.h"

#include "ui/sequences/SequenceDefaults.h"
#include "ui/sequences/SequenceEditorStyle.h"
#include "ui/shell/PromptService.h"
#include "ui/wizards/u_EvseTestSetup.h"

u_EditEvseSeqPopup::u_EditEvseSeqPopup(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent)
    : SequenceRowEditor<u_SeqEvseTestItem>(prefs, parent)
    , ui(new Ui::u_EditEvseSeqPopup)
{
    loadSequence(sequenceName, Sequence::W7180);
    ui->setupUi(this);
    setStyleSheet(SequenceEditorStyle::styleSheet());
    setFormParts({ui->txtSeqName,
                  ui->spnTolerance,
                  ui->cmbTestNoteSeq,
                  ui->verticalLayout,
                  ui->gridLayout_2,
                  ui->horizontalLayout,
                  {{ui->lblIndex, QStringLiteral("index")},
                   {ui->lblTestName, QStringLiteral("test name")},
                   {ui->lblIterations, QStringLiteral("iterations")},
                   {ui->lblLoad, QStringLiteral("load")},
                   {ui->lblTime, QStringLiteral("time")},
                   {ui->lblEnergy, QStringLiteral("energy")}},
                  ui->btnSave,
                  ui->lblFileWait});
    // Must come before setEditText() below, which has no effect on a box without a line edit.
    ui->cmbTestNoteSeq->setEditable(true);

    if (editing) {
        // A stored sequence without a service counts as "AC".
        const QString charger = seq.service.isEmpty() ? QStringLiteral("AC") : seq.service;
        int found = ui->cmbChargerType->findText(charger, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored charger type the box doesn't list is appended, so that it is shown and saved as
        // it was. With two entries in the box the new one lands at index 2, which is count() - 1.
        if (found < 0) {
            ui->cmbChargerType->addItem(charger);
            found = ui->cmbChargerType->count() - 1;
        }
        ui->cmbChargerType->setCurrentIndex(found);
        ui->cmbTestNoteSeq->setEditText(seq.sequenceReason);
        ui->spnTolerance->setValue(seq.tolerance);
    } else {
        seq.setups = SequenceDefaults::evseTests();
    }
    // Builds the rows from seq.setups, so both branches above must have run. The rows are wired to
    // this class's slots by name, which works here because the object already has its own
    // meta-object.
    populateRows();
    showName(sequenceName);
}

u_EditEvseSeqPopup::~u_EditEvseSeqPopup()
{
    delete ui;
}

void u_EditEvseSeqPopup::editTestItem(TestSetup& setup)
{
    QWidget* row = senderRow();
    // Key and index are read before the wizard runs and put back on its result, so the edited test
    // keeps its record and its place.
    const qint64 key = setup.recordKey;
    const int index = setup.testIndex;
    u_EvseTestSetup wizard(setup, ui->cmbChargerType->currentText(), false, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    TestSetup edited = wizard.testSetup();
    // Checked as the wizard returned it, then again once keys and index are filled in; an error
    // code of 0 means accepted.
    ErrorCodeString valid = edited.validate(false);
    if (valid.errorCode == 0) {
        edited.recordKey = key;
        edited.testIndex = index;
        edited.sequenceKey = seq.recordKey;
        valid = edited.validate(false);
    }
    if (valid.errorCode != 0) {
        PromptService::instance().showWarning(this, QString(), tr("Failed to edit Test Item: ") + valid.errorString);
        return;
    }
    if (!row) {
        internalError("editTestItem(TestSetup&)", QStringLiteral(": Internal Error: Failed to reference selected Test Item"));
        return;
    }
    replaceRowTest(row, edited);
}

void u_EditEvseSeqPopup::on_btnAdd_clicked()
{
    // Read once, so that the wizard and the check after it work with the same charger type.
    const QString charger = ui->cmbChargerType->currentText();
    u_EvseTestSetup wizard(SequenceDefaults::evseAddStart(), charger, false, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const TestSetup added = wizard.testSetup();
    const ErrorCodeString fits = added.validateForService(charger);
    if (fits.errorCode != 0) {
        PromptService::instance().showWarning(this, QString(), tr("Failed to add Test Item: ") + fits.errorString);
        return;
    }
    appendNewTest(added);
}

void u_EditEvseSeqPopup::on_btnSave_clicked()
{
    // The form is handed over as a function, so it is read when the save steps run and not at the
    // click.
    saveCollected([this] { return collectSequence(); },
                  {tr("Failed to save sequence: "), tr("Successfully save sequence [")}, false);
}

void u_EditEvseSeqPopup::on_cmbChargerType_currentIndexChanged(QString chargerType)
{
    // Each row is judged anew, so a row that fits the new type loses its mark.
    markRows([&chargerType](const TestSetup& test) { return test.validateForService(chargerType); },
             tr("Incompatible with ChargerType.\nEither edit or remove test."));
}

void u_EditEvseSeqPopup::on_txtSeqName_textChanged(QString text)
{
    checkNameLive(text);
}

void u_EditEvseSeqPopup::stampTest(TestSetup& test)
{
    test.evseTolerance = ui->spnTolerance->value();
}

Sequence u_EditEvseSeqPopup::collectSequence() const
{
    // Starting from the loaded sequence carries over the fields that have no widget here.
    Sequence collected = seq;
    collected.sequenceName = SequenceEditRules::nameToStore(ui->txtSeqName->text(), seq.sequenceName);
    collected.service = ui->cmbChargerType->currentText().trimmed();
    collected.sequenceReason = ui->cmbTestNoteSeq->currentText();
    collected.tolerance = ui->spnTolerance->value();
    collected.deviceType = Sequence::W7180;
    collected.setups = rowTests();
    // A changed tolerance must also reach tests nobody opened: with 1.5 in the box, each collected
    // test gets 1.5.
    for (TestSetup& test : collected.setups)
        test.evseTolerance = ui->spnTolerance->value();
    return collected;
}
