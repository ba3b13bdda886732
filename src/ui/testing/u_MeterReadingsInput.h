#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_MeterReadingsInput;
}

// Asks the operator for the meter's register readings while a board's
// meter readings test waits for them.
class u_MeterReadingsInput : public Iu_Popup
{
    Q_OBJECT

public:
    u_MeterReadingsInput(const KelmPreferences& prefs, QWidget* parent);
    ~u_MeterReadingsInput() override;

signals:
    void meterReadingsConfirmed(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr,
                                double ckvarhr);

private slots:
    void on_btnConfirm_clicked();

private:
    Ui::u_MeterReadingsInput* ui;
};
