#include "ui/sequences/u_EditTrennicSeq.h"

#include "ui_u_EditTrennicSeq.h"

#include "instruments/tables/Service.h"
#include "ui/sequences/SequenceDefaults.h"
#include "ui/sequences/SequenceEditorStyle.h"
#include "ui/shell/PromptService.h"
#include "ui/wizards/u_TrennicTestSetup.h"

u_EditTrennicSeq::u_EditTrennicSeq(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent)
    : SequenceRowEditor<u_SeqTestItem>(prefs, parent)
    , ui(new Ui::u_EditTrennicSeq)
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
    loadSequence(sequenceName, Sequence::Cat7281);
    ui->cmbTestNoteSeq->setEditable(true);

    ui->cmbService->addItem(Service::universal().name);
    ui->cmbService->addItems(standardServiceNames());

    if (editing) {
        const QString service = seq.service.isEmpty() ? Service::universal().name : seq.service;
        int found = ui->cmbService->findText(service, Qt::MatchFixedString);
        if (found < 0) {
            ui->cmbService->addItem(service);
            found = ui->cmbService->count() - 1;
        }
        ui->cmbService->setCurrentIndex(found);
        showTolerance(seq.tolerance);
        ui->cmbTestNoteSeq->setEditText(seq.sequenceReason);
    } else {
        seq.setups = SequenceDefaults::trennicTests();
        showTolerance(0.5);
    }
    populateRows();
    showName(sequenceName);
}

u_EditTrennicSeq::~u_EditTrennicSeq()
{
    delete ui;
}

void u_EditTrennicSeq::editTestItem(TestSetup& setup)
{
    QWidget* row = senderRow();
    const qint64 key = setup.recordKey;
    const int index = setup.testIndex;
    const QString serviceName = ui->cmbService->currentText();
    if (const auto edited =
            runTestWizard<u_TrennicTestSetup>(setup, getService(serviceName), serviceName, tr("Failed to edit Test Item: ")))
        putEditedTest(row, *edited, key, index);
}

void u_EditTrennicSeq::on_btnAdd_clicked()
{
    const Service service = getService(ui->cmbService->currentText());
    if (const auto added = runTestWizard<u_TrennicTestSetup>(SequenceDefaults::trennicAddStart(), service, service.name, tr("Test Item error: ")))
        appendNewTest(*added);
}

void u_EditTrennicSeq::on_btnSave_clicked()
{
    saveCollected([this] { return collectSequence(); },
                  {tr("Failed to saved sequence: "), tr("Successfully saved sequence [")}, true);
}

void u_EditTrennicSeq::on_cmbService_currentTextChanged(QString text)
{
    markRows([&text](const TestSetup& test) { return test.validateForService(text); },
             tr("Incompatible with Service.\nEither edit or remove test."));
}

void u_EditTrennicSeq::on_txtSeqName_textChanged(QString text)
{
    checkNameLive(text);
}

void u_EditTrennicSeq::duplicateTestSetup(TestSetup setup)
{
    duplicateRow(senderRow(), setup);
}

Sequence u_EditTrennicSeq::collectSequence() const
{
    Sequence collected = seq;
    collected.sequenceName = SequenceEditRules::nameToStore(ui->txtSeqName->text(), seq.sequenceName);
    collected.tolerance = collectedTolerance();
    collected.service = ui->cmbService->currentText();
    collected.sequenceReason = ui->cmbTestNoteSeq->currentText();
    collected.deviceType = Sequence::Cat7281;
    collected.setups = rowTests();
    return collected;
}
