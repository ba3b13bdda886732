#pragma once

#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/SequenceRowEditor.h"

namespace Ui {
class u_EditTrennicSeq;
}

// Creates or changes a sequence of the Trennic site instruments (meter, CT,
// VT and site-scan tests) and saves it as a new revision; a rename also
// closes the old name with a dirty revision without tests.
class u_EditTrennicSeq : public SequenceRowEditor<u_SeqTestItem>
{
    Q_OBJECT

public:
    // An empty name starts a new sequence.
    u_EditTrennicSeq(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent);
    ~u_EditTrennicSeq() override;

private slots:
    void editTestItem(TestSetup& setup);
    void on_btnAdd_clicked();
    void on_btnSave_clicked();
    void on_cmbService_currentTextChanged(QString text);
    void on_txtSeqName_textChanged(QString text);
    void duplicateTestSetup(TestSetup setup);

private:
    Sequence collectSequence() const;

    Ui::u_EditTrennicSeq* ui;
};
