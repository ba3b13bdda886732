#pragma once

#include "app/DeviceId.h"
#include "app/KelmStatus.h"
#include "ui/shell/Iu_Popup.h"

#include <QStringList>
#include <QVector>

class u_CheckBoxListPicker;

namespace Ui {
class u_DevicePicker;
}

// Lets the user tick the connected instruments of one family that a testing
// page is to use. Everything shown comes from the snapshot given at
// construction; the dialog asks the core for nothing. Accepted only through
// DONE, after which getPickedDevices holds the ticked devices.
class u_DevicePicker : public Iu_Popup
{
    Q_OBJECT

public:
    u_DevicePicker(int family, const KelmStatus& status, const QStringList& tickedSerials, bool singleChoice,
                   bool accuracyCapableOnly, QWidget* parent);
    ~u_DevicePicker() override;

    QVector<DeviceId> getPickedDevices() const { return pickedDevices; }
    u_CheckBoxListPicker* listPicker() const { return picker; }

private slots:
    void on_btnDone_clicked();

private:
    Ui::u_DevicePicker* ui;
    u_CheckBoxListPicker* picker;
    int family;
    KelmStatus status;
    bool accuracyCapableOnly;
    QVector<DeviceId> pickedDevices;
};
