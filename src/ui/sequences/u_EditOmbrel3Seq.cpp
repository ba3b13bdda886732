#include "ui/sequences/u_EditOmbrel3Seq.h"

#include "ui_u_EditOmbrel3Seq.h"

#include "ui/sequences/Ombrel3SeqRules.h"
#include "ui/sequences/Ombrel3TestTargets.h"
#include "ui/sequences/SequenceEditorStyle.h"
#include "ui/sequences/u_Ombrel3TestSetup.h"

u_EditOmbrel3Seq::u_EditOmbrel3Seq(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent)
    : SequenceRowEditor<u_SeqTestItem>(prefs, parent)
    , ui(new Ui::u_EditOmbrel3Seq)
{
    ui->setupUi(this);
    setStyleSheet(SequenceEditorStyle::styleSheet());
    FormParts parts;
    parts.name = ui->txtSeqName;
    parts.notes = ui->cmbTestNoteSeq;
    parts.rows = ui->verticalLayout;
    parts.rowsArea = ui->gridLayout_2;
    parts.header = ui->horizontalLayout;
    parts.headerLabels = {{ui->lblIndex, QStringLiteral("index")},
                          {ui->lblTag, QStringLiteral("tag")},
                          {ui->lblDescription, QStringLiteral("description")}};
    parts.save = ui->btnSave;
    parts.fileWait = ui->lblFileWait;
    setFormParts(parts);
    loadSequence(sequenceName, Sequence::Ombrel3);
    ui->cmbTestNoteSeq->setEditable(true);

    if (editing)
        ui->cmbTestNoteSeq->setEditText(seq.sequenceReason);
    else
        seq.setups = {Ombrel3SeqRules::firstTest()};
    populateRows();
    showName(sequenceName);
}

u_EditOmbrel3Seq::~u_EditOmbrel3Seq()
{
    delete ui;
}

QWidget* u_EditOmbrel3Seq::createRow(const TestSetup& test)
{
    TestSetup titled = test;
    titled.mtTag = Ombrel3TestTargets::rowTag(test);
    return SequenceRowEditor<u_SeqTestItem>::createRow(titled);
}

void u_EditOmbrel3Seq::editTestItem(TestSetup& setup)
{
    QWidget* row = senderRow();
    const qint64 key = setup.recordKey;
    const int index = setup.testIndex;
    u_Ombrel3TestSetup wizard(setup, false, prefs, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    TestSetup edited = wizard.testSetup;
    putEditedTest(row, edited, key, index);
}

void u_EditOmbrel3Seq::on_btnAdd_clicked()
{
    u_Ombrel3TestSetup wizard(Ombrel3SeqRules::addTestStart(), false, prefs, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    appendNewTest(wizard.testSetup);
}

void u_EditOmbrel3Seq::on_btnSave_clicked()
{
    saveCollected([this] { return sequenceFromForm(); },
                  {tr("Failed to saved sequence: "), tr("Successfully saved sequence [")}, false);
}

void u_EditOmbrel3Seq::on_txtSeqName_textChanged(QString text)
{
    checkNameLive(text);
}

void u_EditOmbrel3Seq::duplicateTestSetup(TestSetup setup)
{
    duplicateRow(senderRow(), setup);
}

Sequence u_EditOmbrel3Seq::sequenceFromForm() const
{
    Sequence collected = seq;
    collected.sequenceName = SequenceEditRules::nameToStore(ui->txtSeqName->text(), seq.sequenceName);
    collected.sequenceReason = ui->cmbTestNoteSeq->currentText();
    collected.deviceType = Sequence::Ombrel3;
    collected.setups = rowTests();
    return collected;
}
