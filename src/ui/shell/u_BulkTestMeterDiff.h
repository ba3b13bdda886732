#pragma once

#include "records/Meter.h"
#include "ui/shell/BulkMeterChoice.h"
#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_BulkTestMeterDiff;
}

// Asks which meter information a bulk test uses when the meter entered for a
// socket differs from the one stored in the database: shows both, marks the
// differences and refuses a side whose form does not suit the service of the
// test sequence. The two boxes behave as a pair of radio buttons.
class u_BulkTestMeterDiff : public Iu_Popup
{
    Q_OBJECT

public:
    u_BulkTestMeterDiff(const KelmPreferences& prefs, const Meter& storedMeter, const Meter& newMeter,
                        const QString& serviceName, QWidget* parent);
    ~u_BulkTestMeterDiff() override;

    // The meter of the checked side (whole, keys included); a default meter
    // when neither is checked. Read after the dialog was accepted.
    Meter getChosenMeter() const;

private slots:
    void on_grpDbMeter_clicked();
    void on_grpNewMeter_clicked();
    void on_btnContinue_clicked();
    void on_btnCancel_clicked();

private:
    BulkMeterChoice::Side checkedSide() const;

    Ui::u_BulkTestMeterDiff* ui;
    const BulkMeterChoice choice;
};
