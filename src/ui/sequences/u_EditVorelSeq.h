#pragma once

#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/SequenceRowEditor.h"

namespace Ui {
class u_EditVorelSeq;
}

// Creates or changes a sequence of the Vorel test boards (series-parallel
// or three-phase) and saves it as a new revision.
class u_EditVorelSeq : public SequenceRowEditor<u_SeqTestItem>
{
    Q_OBJECT

public:
    // An empty name starts a new sequence; deviceType is 0 (series-parallel)
    // or 1 (three-phase).
    u_EditVorelSeq(const KelmPreferences& prefs, const QString& sequenceName, int deviceType, QWidget* parent);
    ~u_EditVorelSeq() override;

    // Selects the service shown with exactly that text.
    void setService(const QString& service);

private slots:
    void editTestItem(TestSetup& setup);
    void on_btnAdd_clicked();
    void on_btnSave_clicked();
    void on_cmbService_currentTextChanged(QString text);
    void on_txtSeqName_textChanged(QString text);
    void duplicateTestSetup(TestSetup setup);

private:
    QString currentService() const;
    Sequence collectSequence() const;

    Ui::u_EditVorelSeq* ui;
};
