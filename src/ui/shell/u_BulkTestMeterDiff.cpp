/*
 * Fills both sides of the form from the two meters, marks the fields that differ and lets the user
 * settle on one. The checked box is the only record of the selection: checkedSide() reads it, and
 * both Continue and getChosenMeter() pass the result to the BulkMeterChoice made at construction.
 */
#include "ui/shell/u_BulkTestMeterDiff.h"

#include "ui/shell/MeterDiffForm.h"
#include "ui/shell/MeterDiffStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_BulkTestMeterDiff.h"

u_BulkTestMeterDiff::u_BulkTestMeterDiff(const KelmPreferences& prefs, const Meter& storedMeter,
                                         const Meter& newMeter, const QString& serviceName, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_BulkTestMeterDiff)
    , choice(storedMeter, newMeter, serviceName)
{
    ui->setupUi(this);
    setStyleSheet(MeterDiffStyleSheet::text());

    const MeterDiffForm form(this, MeterDiffForm::BulkTest);
    form.fill(storedMeter, true);
    form.fill(newMeter, false);
    form.markDifferences(
        MeterFieldComparison::differingFields(storedMeter, newMeter, MeterFieldComparison::bulkTestFields()));

    // A disabled box cannot be clicked, so an unsuitable stored meter stays out of reach. It is
    // unchecked as well, because checkedSide() looks at the check mark alone.
    if (!choice.storedSuits()) {
        ui->grpDbMeter->setChecked(false);
        ui->grpDbMeter->setEnabled(false);
        ui->grpDbMeter->setTitle(tr("Use Database - Incompatible with service"));
    }
    // The stored meter is preselected whenever it may be used.
    if (ui->grpDbMeter->isEnabled())
        ui->grpDbMeter->setChecked(true);
    else if (ui->grpNewMeter->isEnabled())
        ui->grpNewMeter->setChecked(true);

    // The constructor's parameter hides the inherited member, hence this->.
    form.setSerialLabels(this->prefs);
    form.orderSerialRows(this->prefs.meterWidgetsOrder, 4);
}

u_BulkTestMeterDiff::~u_BulkTestMeterDiff()
{
    delete ui;
}

BulkMeterChoice::Side u_BulkTestMeterDiff::checkedSide() const
{
    // The stored side is asked first and wins if both boxes are checked.
    if (ui->grpDbMeter->isChecked())
        return BulkMeterChoice::StoredSide;
    if (ui->grpNewMeter->isChecked())
        return BulkMeterChoice::EnteredSide;
    return BulkMeterChoice::NoSide;
}

Meter u_BulkTestMeterDiff::getChosenMeter() const
{
    return choice.chosenMeter(checkedSide());
}

// A click has already toggled the box when this runs, so a click on the checked box would leave
// neither side chosen; setting both states prevents that. setChecked() does not emit clicked(), so
// the two slots do not call each other.
void u_BulkTestMeterDiff::on_grpDbMeter_clicked()
{
    ui->grpDbMeter->setChecked(true);
    ui->grpNewMeter->setChecked(false);
}

void u_BulkTestMeterDiff::on_grpNewMeter_clicked()
{
    ui->grpDbMeter->setChecked(false);
    ui->grpNewMeter->setChecked(true);
}

void u_BulkTestMeterDiff::on_btnContinue_clicked()
{
    // The dialog is accepted only on an empty refusal; otherwise it stays open for another choice.
    const QString refusal = choice.refusal(checkedSide());
    if (refusal.isEmpty())
        accept();
    else
        PromptService::instance().showWarning(this, tr("Error"), refusal);
}

void u_BulkTestMeterDiff::on_btnCancel_clicked()
{
    reject();
}
