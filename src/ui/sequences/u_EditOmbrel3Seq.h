#pragma once

#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/SequenceRowEditor.h"

namespace Ui {
class u_EditOmbrel3Seq;
}

// Creates or changes a sequence of the Ombrel3 transformer test set (ratio
// with burden and demagnetisation tests built in the Ombrel3 wizard) and
// saves it as a new revision; a rename also retires the opened revision in
// the same write. Rows are titled from the tests' targets.
class u_EditOmbrel3Seq : public SequenceRowEditor<u_SeqTestItem>
{
    Q_OBJECT

public:
    // An empty name starts a new sequence.
    u_EditOmbrel3Seq(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent);
    ~u_EditOmbrel3Seq() override;

private slots:
    void editTestItem(TestSetup& setup);
    void on_btnAdd_clicked();
    void on_btnSave_clicked();
    void on_txtSeqName_textChanged(QString text);
    void duplicateTestSetup(TestSetup setup);

protected:
    QWidget* createRow(const TestSetup& test) override;

private:
    Sequence sequenceFromForm() const;

    Ui::u_EditOmbrel3Seq* ui;
};
