/*
 * Puts a check-box list into the form's group box and fills it from the status given at
 * construction. Done turns the ticked entries back into devices with the same family and status,
 * so the result matches what was listed even if the instruments have changed since.
 */
#include "ui/shell/u_DevicePicker.h"

#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DevicePickerChoices.h"
#include "ui_u_DevicePicker.h"

u_DevicePicker::u_DevicePicker(int family, const KelmStatus& status, const QStringList& tickedSerials,
                               bool singleChoice, bool accuracyCapableOnly, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_DevicePicker)
    , picker(nullptr)
    , family(family)
    , status(status)
    , accuracyCapableOnly(accuracyCapableOnly)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // The group box owns the list as its parent, so the destructor does not delete it.
    picker = new u_CheckBoxListPicker(ui->grpMain);
    ui->grpMain->layout()->addWidget(picker);
    picker->setSingleSelection(singleChoice);
    picker->setItems(DevicePickerChoices::items(family, status, accuracyCapableOnly),
                     DevicePickerChoices::displayFields(), false);
    picker->setTitle(tr("Select devices to include:"));
    // Comes after setItems(), since there is nothing to tick before the entries exist.
    picker->checkItems(tickedSerials);
}

u_DevicePicker::~u_DevicePicker()
{
    delete ui;
}

void u_DevicePicker::on_btnDone_clicked()
{
    // Stored before accept(), so the result is ready when the caller sees the dialog accepted.
    pickedDevices = DevicePickerChoices::picked(family, status, picker->getCheckedItems());
    accept();
}
