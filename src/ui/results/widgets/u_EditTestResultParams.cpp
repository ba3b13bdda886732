/*
 * Edits the parameters of one meter or EVSE test result in a form. Each constructor picks its page
 * of the form, notes the test type and fills the boxes, remembering what they show. Save compares
 * the boxes with these remembered values, works on copies, and overwrites the public result only
 * after the user has confirmed. The test type decides throughout which boxes are filled and read.
 */
#include "ui/results/widgets/u_EditTestResultParams.h"

#include "ui_u_EditTestResultParams.h"

#include "ui/results/widgets/EditedTestParams.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"

u_EditTestResultParams::u_EditTestResultParams(const MeterTestResult& result, const KelmPreferences& prefs,
                                               QWidget* parent)
    : Iu_Popup(prefs, parent)
    , meterResult(result)
    , ui(new Ui::u_EditTestResultParams)
{
    // The order matters: the boxes exist only after setUpForm, and prepareMeter needs the test
    // type to decide whether the reading is shown.
    setUpForm();
    ui->stkTestParams->setCurrentIndex(0);
    resultTestType = result.testType;
    prepareMeter();
}

u_EditTestResultParams::u_EditTestResultParams(const EvseTestResult& result, const KelmPreferences& prefs,
                                               QWidget* parent)
    : Iu_Popup(prefs, parent)
    , evseResult(result)
    , ui(new Ui::u_EditTestResultParams)
{
    setUpForm();
    ui->stkTestParams->setCurrentIndex(1);
    resultTestType = result.testType;
    prepareEvse();
}

u_EditTestResultParams::~u_EditTestResultParams()
{
    // The form object is a plain struct that Qt does not delete; its widgets belong to the dialog.
    delete ui;
}

void u_EditTestResultParams::setUpForm()
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text() + QStringLiteral("\nQToolTip{ min-width: 225px; min-height: 25px; }\n"));
    setWindowTitle(tr("Edit Test Result"));
}

// Both the filling of the form and Save ask this, so a reading is written back only for the tests
// that showed its box.
bool u_EditTestResultParams::readsMeasured() const
{
    return resultTestType == TestSetup::MeterTimedRegister || resultTestType == TestSetup::MeterEnergyDelivery
           || resultTestType == TestSetup::MeterDemand;
}

void u_EditTestResultParams::prepareMeter()
{
    if (readsMeasured()) {
        ui->lblDemandReg->setText(resultTestType == TestSetup::MeterDemand ? tr("Demand Register:")
                                                                            : tr("After Test Reading:"));
        ui->spxDemandReg->setValue(meterResult.meterMeasured);
    } else {
        // Not read by Apply for these kinds.
        ui->lblDemandReg->hide();
        ui->spxDemandReg->hide();
    }
    // Any measure type other than VARh and VAh is shown in kWh.
    switch (meterResult.measureType) {
    case TestSetup::VARh:
        ui->spxDemandReg->setSuffix(QStringLiteral(" kVARh"));
        break;
    case TestSetup::VAh:
        ui->spxDemandReg->setSuffix(QStringLiteral(" kVAh"));
        break;
    default:
        ui->spxDemandReg->setSuffix(QStringLiteral(" kWh"));
        break;
    }
    ui->spxMeterTestTolerance->setValue(meterResult.tolerance);
    // Read back from the box, not taken from the result, because a spin box rounds to its decimals
    // and keeps to its range. A box with two decimals holds 1.23 for a stored 1.2345, and
    // comparing with the stored value would take this for an edit.
    shownMeasured = ui->spxDemandReg->value();
    shownMeterTolerance = ui->spxMeterTestTolerance->value();
}

void u_EditTestResultParams::prepareEvse()
{
    // The range test relies on the order of the test types in the enumeration. A type outside it
    // leaves the boxes as the form set them.
    if (resultTestType >= TestSetup::EvseSimulation && resultTestType <= TestSetup::EvseDiode) {
        ui->spxEvseTestTolerance->setValue(evseResult.tolerance);
        ui->spxEvseTestEnergy->setValue(evseResult.evseEnergyReading);
        ui->spxEvseTestPrice->setValue(evseResult.pricePerKWh);
        ui->spxEvseTestSale->setValue(evseResult.evseSalesAmount);
    }
    shownEvseTolerance = ui->spxEvseTestTolerance->value();
    shownEvseEnergy = ui->spxEvseTestEnergy->value();
    shownEvsePrice = ui->spxEvseTestPrice->value();
    shownEvseSale = ui->spxEvseTestSale->value();
}

void u_EditTestResultParams::on_btnSave_clicked()
{
    // Copies, so that answering NO leaves the public results untouched and a later Save starts
    // from the original values again.
    MeterTestResult meter = meterResult;
    EvseTestResult evse = evseResult;
    bool changed = false;
    const bool meterKind = resultTestType >= TestSetup::MeterAccuracy && resultTestType <= TestSetup::MeterReadings;
    const bool evseKind = resultTestType >= TestSetup::EvseSimulation && resultTestType <= TestSetup::EvseDiode;
    if (meterKind) {
        if (readsMeasured())
            changed |= EditedTestParams::apply(meter.meterMeasured, shownMeasured, ui->spxDemandReg->value());
        // The |= form runs each apply even when a change was already found; a short-circuiting ||
        // would drop the later edits.
        changed |= EditedTestParams::apply(meter.tolerance, shownMeterTolerance, ui->spxMeterTestTolerance->value());
    } else if (evseKind) {
        changed |= EditedTestParams::apply(evse.tolerance, shownEvseTolerance, ui->spxEvseTestTolerance->value());
        changed |= EditedTestParams::apply(evse.evseEnergyReading, shownEvseEnergy, ui->spxEvseTestEnergy->value());
        changed |= EditedTestParams::apply(evse.pricePerKWh, shownEvsePrice, ui->spxEvseTestPrice->value());
        changed |= EditedTestParams::apply(evse.evseSalesAmount, shownEvseSale, ui->spxEvseTestSale->value());
    } else {
        // A type of neither kind has nothing to apply and closes as accepted with the result
        // unchanged.
        accept();
        return;
    }

    if (!changed) {
        PromptService::instance().showMessage(this, windowTitle(), tr("No changes detected."));
        // Closes as rejected, so that a caller that acts on Accepted does not save a revision
        // without changes.
        reject();
        return;
    }
    // NO returns to the open editor with the entries still in the boxes.
    if (!PromptService::instance().askYesNo(
            this, windowTitle(),
            tr("Applying the changes will affect Pass/Fail status of the result. Are you sure you want to proceed?"),
            QStringLiteral("YES"), QStringLiteral("NO")))
        return;
    // Just the result of the edited kind is replaced; the other one keeps its default content.
    if (meterKind)
        meterResult = meter;
    else
        evseResult = evse;
    accept();
}

void u_EditTestResultParams::on_btnCancel_clicked()
{
    reject();
}
