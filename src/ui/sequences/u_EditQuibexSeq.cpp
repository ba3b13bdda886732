#include "ui/sequences/u_EditQuibexSeq.h"

#include "ui_u_EditQuibexSeq.h"

#include "instruments/tables/Service.h"
#include "ui/sequences/QuibexSeqRules.h"
#include "ui/sequences/SequenceEditorStyle.h"
#include "ui/shell/PromptService.h"
#include "ui/wizards/u_QuibexTestSetup.h"

u_EditQuibexSeq::u_EditQuibexSeq(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent)
    : SequenceRowEditor<u_SeqTestItem>(prefs, parent)
    , ui(new Ui::u_EditQuibexSeq)
{
    ui->setupUi(this);
    setStyleSheet(SequenceEditorStyle::styleSheet());
    setFormParts({ui->txtSeqName,
                  ui->spnTolerance,
                  ui->cmbTestNoteSeq,
                  ui->verticalLayout,
                  ui->gridLayout_2,
                  ui->horizontalLayout,
                  {{ui->lblIndex, QStringLiteral("index")},
                   {ui->lblTag, QStringLiteral("tag")},
                   {ui->lblDescription, QStringLiteral("description")}},
                  ui->btnSave,
                  ui->lblFileWait});
    loadSequence(sequenceName, Sequence::Quibex);
    ui->cmbTestNoteSeq->setEditable(true);

    ui->cmbService->addItems(QuibexSeqRules::serviceNames());
    if (editing) {
        const QString service = seq.service.isEmpty() ? Service::universal().name : seq.service;
        int found = ui->cmbService->findText(service, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            ui->cmbService->addItem(service);
            found = ui->cmbService->count() - 1;
        }
        ui->cmbService->setCurrentIndex(found);
        showTolerance(seq.tolerance);
        ui->cmbTestNoteSeq->setEditText(seq.sequenceReason);
    } else {
        // Saved as shown unless the user changes it.
        seq.tolerance = QuibexSeqRules::newSequenceTolerance;
        showTolerance(seq.tolerance);
        seq.setups = QuibexSeqRules::defaultTests();
    }
    populateRows();
    showName(sequenceName);
}

u_EditQuibexSeq::~u_EditQuibexSeq()
{
    delete ui;
}

void u_EditQuibexSeq::editTestItem(TestSetup& setup)
{
    QWidget* row = senderRow();
    const qint64 key = setup.recordKey;
    const int index = setup.testIndex;
    const QString serviceName = ui->cmbService->currentText();
    if (const auto edited =
            runTestWizard<u_QuibexTestSetup>(setup, getService(serviceName), serviceName, tr("Failed to edit Test Item: ")))
        putEditedTest(row, *edited, key, index);
}

void u_EditQuibexSeq::on_btnAdd_clicked()
{
    const Service service = getService(ui->cmbService->currentText());
    if (const auto added = runTestWizard<u_QuibexTestSetup>(QuibexSeqRules::addTestStart(), service, service.name, tr("Test Item error: ")))
        appendNewTest(*added);
}

void u_EditQuibexSeq::on_btnSave_clicked()
{
    saveCollected([this] { return sequenceFromForm(); },
                  {tr("Failed to saved sequence: "), tr("Successfully saved sequence [")}, false);
}

void u_EditQuibexSeq::on_cmbService_currentTextChanged(QString text)
{
    markRows([&text](const TestSetup& test) { return test.validateForService(text); },
             tr("Incompatible with Service.\nEither edit or remove test."));
}

void u_EditQuibexSeq::on_txtSeqName_textChanged(QString text)
{
    checkNameLive(text);
}

void u_EditQuibexSeq::duplicateTestSetup(TestSetup setup)
{
    duplicateRow(senderRow(), setup);
}

Sequence u_EditQuibexSeq::sequenceFromForm() const
{
    Sequence collected = seq;
    collected.sequenceName = SequenceEditRules::nameToStore(ui->txtSeqName->text(), seq.sequenceName);
    collected.service = ui->cmbService->currentText();
    collected.tolerance = collectedTolerance();
    collected.sequenceReason = ui->cmbTestNoteSeq->currentText();
    collected.deviceType = Sequence::Quibex;
    collected.setups = rowTests();
    return collected;
}
