#pragma once

#include "records/TestSetup.h"

#include <QDialog>
#include <QString>

namespace Ui {
class u_EvseTestSetup;
}

// Builds or changes one test of a Dallix sequence: page 0 picks the test,
// page 1 sets iterations, load, time and energy. Writes nothing; after
// Accepted the caller reads testSetup().
class u_EvseTestSetup : public QDialog
{
    Q_OBJECT

public:
    u_EvseTestSetup(const TestSetup& setup, const QString& chargerType, bool readOnly, QWidget* parent);
    ~u_EvseTestSetup() override;

    const TestSetup& testSetup() const { return heldSetup; }

    // Shows a set-up on the pages; the held set-up stays.
    void setTestSetup(const TestSetup& setup);
    // The held set-up with the pages' values.
    TestSetup getTestSetup() const;
    int getNextState(int state) const;
    void setPageState(int state);

private slots:
    void on_btnBack_clicked();
    void on_btnNext_clicked();
    void on_cmbTestCategory_currentTextChanged(QString nameOfTest);
    void on_rdoAbsolute_clicked(bool checked);
    void on_rdoPercent_clicked(bool checked);

private:
    void updateNextText(int state);

    Ui::u_EvseTestSetup* ui;
    TestSetup heldSetup;
    int pageState = 0;
};
