#pragma once

#include "ui/devices/u_SeqEvseTestItem.h"
#include "ui/sequences/SequenceRowEditor.h"

namespace Ui {
class u_EditEvseSeqPopup;
}

// Creates or changes a sequence of the Dallix charger testers for one
// charger type ("AC" or "DC") and saves it as a new revision; every test
// carries the sequence's tolerance.
class u_EditEvseSeqPopup : public SequenceRowEditor<u_SeqEvseTestItem>
{
    Q_OBJECT

public:
    // An empty name starts a new sequence.
    u_EditEvseSeqPopup(const KelmPreferences& prefs, const QString& sequenceName, QWidget* parent);
    ~u_EditEvseSeqPopup() override;

private slots:
    void editTestItem(TestSetup& setup);
    void on_btnAdd_clicked();
    void on_btnSave_clicked();
    void on_cmbChargerType_currentIndexChanged(QString chargerType);
    void on_txtSeqName_textChanged(QString text);

protected:
    void stampTest(TestSetup& test) override;

private:
    Sequence collectSequence() const;

    Ui::u_EditEvseSeqPopup* ui;
};
