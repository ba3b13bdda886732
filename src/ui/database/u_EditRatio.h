#pragma once

#include "records/CtRatio.h"
#include "records/VtRatio.h"

#include <QDialog>

namespace Ui {
class u_EditRatio;
}

// Adds or edits one tap of a CT or a VT; the constructor taken decides the
// kind. Stored values that a field cannot show come back unchanged unless
// the user changes that field; key and index come back as handed in.
class u_EditRatio : public QDialog
{
    Q_OBJECT

public:
    u_EditRatio(const CtRatio& ratio, bool secondaryEditable, QWidget* parent);
    u_EditRatio(const CtRatio& ratio, bool secondaryEditable, bool requireNonZeroPrimary, QWidget* parent);
    u_EditRatio(const VtRatio& ratio, bool secondaryEditable, QWidget* parent);
    u_EditRatio(const VtRatio& ratio, bool secondaryEditable, bool requireNonZeroPrimary, QWidget* parent);
    ~u_EditRatio() override;

    CtRatio getCtRatio() const;
    VtRatio getVtRatio() const;

private slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();

private:
    void setUpForm();
    void showNominals(double priNoml, double secNoml, bool secondaryEditable);

    Ui::u_EditRatio* ui;
    bool requireNonZeroPrimary = false;
    CtRatio storedCt;
    VtRatio storedVt;
    int shownPri = 0;
    int shownSec = 0;
    double shownRf = 0.0;
};
