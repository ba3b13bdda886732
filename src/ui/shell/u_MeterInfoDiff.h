#pragma once

#include "records/Meter.h"
#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_MeterInfoDiff;
}

// Puts the meter stored in the database ("Old") beside the information about
// to replace it ("New"), marks every field in which they differ and asks the
// user to approve the update. Nothing in it can be edited.
class u_MeterInfoDiff : public Iu_Popup
{
    Q_OBJECT

public:
    u_MeterInfoDiff(const KelmPreferences& prefs, const Meter& storedMeter, const Meter& newMeter,
                    QWidget* parent);
    ~u_MeterInfoDiff() override;

    // The new meter; read after the dialog was accepted.
    Meter getChosenMeter() const;

private slots:
    void on_btnApprove_clicked();
    void on_btnCancel_clicked();

private:
    Ui::u_MeterInfoDiff* ui;
    const Meter storedMeter;
    const Meter newMeter;
};
