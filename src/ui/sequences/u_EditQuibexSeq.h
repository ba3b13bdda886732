#pragma once

#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/SequenceRowEditor.h"

namespace Ui {
class u_EditQuibexSeq;
}

// Creates or changes a sequence of the Quibex meter tester (meter tests
// built in the Quibex wizard) and saves it as a new revision; a rename also
// retires the opened revision in the same write.
class u_EditQuibexSeq : public SequenceRowEditor<u_SeqTestItem>
{
    Q_OBJECT

public:
    // An empty name starts a new sequence.
    u_EditQuibexSeq(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent);
    ~u_EditQuibexSeq() override;

private slots:
    void editTestItem(TestSetup& setup);
    void on_btnAdd_clicked();
    void on_btnSave_clicked();
    void on_cmbService_currentTextChanged(QString text);
    void on_txtSeqName_textChanged(QString text);
    void duplicateTestSetup(TestSetup setup);

private:
    Sequence sequenceFromForm() const;

    Ui::u_EditQuibexSeq* ui;
};
