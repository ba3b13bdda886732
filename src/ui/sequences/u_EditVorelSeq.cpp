#include "ui/sequences/u_EditVorelSeq.h"

#include "ui_u_EditVorelSeq.h"

#include "instruments/tables/Service.h"
#include "ui/sequences/SequenceDefaults.h"
#include "ui/sequences/SequenceEditorStyle.h"
#include "ui/shell/PromptService.h"
#include "ui/wizards/u_VorelTestSetup.h"

u_EditVorelSeq::u_EditVorelSeq(const KelmPreferences& prefs, const QString& sequenceName, int deviceType,
                               QWidget* parent)
    : SequenceRowEditor<u_SeqTestItem>(prefs, parent)
    , ui(new Ui::u_EditVorelSeq)
{
    ui->setupUi(this);
    setStyleSheet(SequenceEditorStyle::styleSheet());
    setFormParts({ui->txtSeqName,
                  ui->spnTolerance,
                  ui->cmbTestNoteSeq,
                  ui->verticalLayout,
                  ui->horizontalLayout_4,
                  ui->horizontalLayout,
                  {{ui->lblIndex, QStringLiteral("index")},
                   {ui->lblTag, QStringLiteral("tag")},
                   {ui->lblDescription, QStringLiteral("description")}},
                  ui->btnSave,
                  ui->lblFileWait});
    const auto type = deviceType == Sequence::VorelSeriesParallel ? Sequence::VorelSeriesParallel
                                                                   : Sequence::VorelThreePhase;
    loadSequence(sequenceName, type);
    ui->cmbTestNoteSeq->setEditable(true);

    const QString universal = Service::universal().name;
    ui->cmbService->addItem(universal, universal);
    if (type == Sequence::VorelThreePhase) {
        for (const QString& name : standardServiceNames())
            ui->cmbService->addItem(name, name);
    } else {
        for (const QString& name : spServiceNames())
            ui->cmbService->addItem(name.mid(3), name);
    }

    if (editing) {
        showTolerance(seq.tolerance);
        ui->cmbTestNoteSeq->setEditText(seq.sequenceReason);
        const int found = ui->cmbService->findData(seq.service, Qt::UserRole, Qt::MatchFixedString);
        ui->cmbService->setCurrentIndex(found >= 0 ? found : 0);
    } else {
        seq.setups = SequenceDefaults::vorelTests();
        showTolerance(0.5);
    }
    populateRows();
    showName(sequenceName);
}

u_EditVorelSeq::~u_EditVorelSeq()
{
    delete ui;
}

void u_EditVorelSeq::setService(const QString& service)
{
    const int found = ui->cmbService->findText(service, Qt::MatchExactly);
    if (found >= 0)
        ui->cmbService->setCurrentIndex(found);
    if (ui->cmbService->currentIndex() < 0 && ui->cmbService->count() > 0)
        ui->cmbService->setCurrentIndex(0);
}

QString u_EditVorelSeq::currentService() const
{
    return ui->cmbService->currentData(Qt::UserRole).toString();
}

void u_EditVorelSeq::editTestItem(TestSetup& setup)
{
    QWidget* row = senderRow();
    const Service service = getService(currentService());
    const qint64 key = setup.recordKey;
    const int index = setup.testIndex;
    const qint64 waveformKey = setup.wfgSetup.recordKey;
    auto edited = runTestWizard<u_VorelTestSetup>(setup, service, service.name, tr("Failed to edit Test Item: "));
    if (!edited)
        return;
    edited->recordKey = key;
    edited->testIndex = index;
    edited->wfgSetup.recordKey = waveformKey;
    edited->sequenceKey = seq.recordKey;
    if (!row) {
        internalError("editTestItem(TestSetup&)", QStringLiteral(": Internal Error: Failed to reference selected Test Item"));
        return;
    }
    replaceRowTest(row, *edited);
}

void u_EditVorelSeq::on_btnAdd_clicked()
{
    const Service service = getService(currentService());
    if (const auto added = runTestWizard<u_VorelTestSetup>(SequenceDefaults::vorelAddStart(), service, service.name,
                                                           tr("Failed to edit Test Item: ")))
        appendNewTest(*added);
}

void u_EditVorelSeq::on_btnSave_clicked()
{
    saveCollected([this] { return collectSequence(); },
                  {tr("Failed to saved sequence: "), tr("Successfully saved sequence [")}, false);
}

void u_EditVorelSeq::on_cmbService_currentTextChanged(QString text)
{
    Q_UNUSED(text)
    const QString service = getService(currentService()).name;
    markRows([&service](const TestSetup& test) { return test.validateForService(service); },
             tr("Incompatible with Service.\nEither edit or remove test."));
}

void u_EditVorelSeq::on_txtSeqName_textChanged(QString text)
{
    checkNameLive(text);
}

void u_EditVorelSeq::duplicateTestSetup(TestSetup setup)
{
    duplicateRow(senderRow(), setup);
}

Sequence u_EditVorelSeq::collectSequence() const
{
    Sequence collected = seq;
    collected.sequenceName = SequenceEditRules::nameToStore(ui->txtSeqName->text(), seq.sequenceName);
    collected.tolerance = collectedTolerance();
    collected.service = currentService();
    collected.sequenceReason = ui->cmbTestNoteSeq->currentText();
    collected.setups = rowTests();
    return collected;
}
