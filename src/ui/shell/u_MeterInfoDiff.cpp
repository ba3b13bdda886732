/*
 * Fills one form with the stored and the new meter, marks the differing information fields and
 * leaves the decision to Approve or Cancel.
 */
#include "ui/shell/u_MeterInfoDiff.h"

#include "ui/shell/MeterDiffForm.h"
#include "ui/shell/MeterDiffStyleSheet.h"
#include "ui_u_MeterInfoDiff.h"

// Outside any namespace: the resource's initialiser is a global function.
static void initCheckPictures()
{
    Q_INIT_RESOURCE(meterdiff);
}

u_MeterInfoDiff::u_MeterInfoDiff(const KelmPreferences& prefs, const Meter& storedMeter, const Meter& newMeter,
                                 QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_MeterInfoDiff)
    , storedMeter(storedMeter)
    , newMeter(newMeter)
{
    // Resources linked in from a static library are not registered by themselves; this comes
    // before the style sheet is set.
    initCheckPictures();
    ui->setupUi(this);
    setStyleSheet(MeterDiffStyleSheet::text());

    const MeterDiffForm form(this, MeterDiffForm::Information);
    form.fill(storedMeter, true);
    form.fill(newMeter, false);
    form.markDifferences(MeterFieldComparison::differingFields(storedMeter, newMeter,
                                                               MeterFieldComparison::informationFields()));
    // Names the member kept by the base class, since the constructor's parameter hides it.
    form.setSerialLabels(this->prefs);
    form.orderSerialRows(this->prefs.meterWidgetsOrder, 0);
}

u_MeterInfoDiff::~u_MeterInfoDiff()
{
    delete ui;
}

Meter u_MeterInfoDiff::getChosenMeter() const
{
    // Returns the new meter whatever the user answered, so the caller has to check the dialog's
    // result.
    return newMeter;
}

void u_MeterInfoDiff::on_btnApprove_clicked()
{
    accept();
}

void u_MeterInfoDiff::on_btnCancel_clicked()
{
    reject();
}
