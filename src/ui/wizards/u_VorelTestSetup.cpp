/*
 * Runs a paged wizard that edits a copy of a test set-up: test type, load type, an extra page for
 * the ADV load, then one parameter page per meter test type. NEXT and BACK move a stacked widget
 * whose current index is the only record of where the user is. Entering a parameter page by NEXT
 * fills its boxes from VorelTestSetupRules and heldSetup, and DONE reads them back into heldSetup
 * before accepting. Tolerance boxes can stand for the meter's own tolerance, tracked in
 * meterOwnTolerance because the number shown is then not the value to store.
 */
#include "ui/wizards/u_VorelTestSetup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui/wizards/VorelTestSetupRules.h"
#include "ui_u_VorelTestSetup.h"

#include <QAbstractSpinBox>
#include <QDebug>
#include <QLineEdit>

namespace {

// Item order and item data both matter: resetTestSetupParameters selects by position (0 is Wh, 1
// is VARh, 2 is VAh), while getTestSetup reads the data back as a MeasureType. Reordering the
// items changes which one a held measure type selects.
void setMeasureItems(QComboBox* box)
{
    box->clear();
    box->addItem(QStringLiteral("Wh"), TestSetup::Wh);
    box->addItem(QStringLiteral("VARh"), TestSetup::VARh);
    box->addItem(QStringLiteral("VAh"), TestSetup::VAh);
}

} // namespace

u_VorelTestSetup::u_VorelTestSetup(const TestSetup& setup, const Service& service, bool readOnly,
                                   const KelmPreferences& preferences, QWidget* parent)
    : Iu_Popup(preferences, parent)
    , ui(new Ui::u_VorelTestSetup)
    , heldSetup(setup)
    , service(service)
    , preferences(preferences)
{
    // Must come first, as the lines below use the widgets it creates. It also connects slots named
    // on_object_signal, so renaming a widget or such a slot breaks the link, and filling the two
    // combo boxes below already runs their change handlers.
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    buildAdvancedPage();

    ui->cmbMeterTestType->clear();
    // The type number travels as item data and is read back with toInt, whereas page choice, notes
    // and the Meter Readings check go by the displayed text.
    for (const auto& row : VorelTestSetupRules::testTypes())
        ui->cmbMeterTestType->addItem(row.text, static_cast<int>(row.type));

    ui->cmbLoadType->clear();
    for (const QString& code : VorelTestSetupRules::loadCodes(service))
        ui->cmbLoadType->addItem(VorelTestSetupRules::loadItemText(code), code);

    fillWaveformBoxes();

    for (QComboBox* box : {ui->cmbMeasTypeAcc, ui->cmbMeasTypeTimRun, ui->cmbMeasTypeDem, ui->cmbMeasTypeED,
                           ui->cmbMeasTypeTmdReg})
        setMeasureItems(box);

    for (QDoubleSpinBox* box : {ui->spnTolAcc, ui->spnTolTimRun, ui->spnTolDem, ui->spnTolED, ui->spnTolTmdReg}) {
        // A value off the special one ends "the meter's own" tolerance (Return
        // re-emits the value unchanged); the range closes once editing ends.
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, box](double value) {
            if (value != box->minimum())
                meterOwnTolerance.remove(box);
        });
        connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] {
            if (!meterOwnTolerance.contains(box) && box->minimum() < 0.01) {
                box->setSpecialValueText(QString());
                box->setMinimum(0.01);
            }
        });
    }

    // Comes after the boxes are filled, so that filling them does not set off the connections made
    // here.
    connectAdvancedPage();

    ui->stackedWidget->setCurrentIndex(VorelTestSetupRules::TestTypePage);
    ui->cmbMeterTestType->setCurrentText(VorelTestSetupRules::testTypeText(heldSetup.testType));
    ui->btnBack->setEnabled(false);
    // Set directly because the change handler runs only when the text really changes, which
    // selecting the type already shown does not cause.
    ui->btnNext->setText(ui->cmbMeterTestType->currentText() == QLatin1String("Meter Readings") ? tr("DONE")
                                                                                                : tr("NEXT"));
    // Read-only disables the pages; setFocusIfEdit checks this same state and puts the focus on
    // NEXT instead of a field.
    ui->stackedWidget->setEnabled(!readOnly);
}

u_VorelTestSetup::~u_VorelTestSetup()
{
    // Children dying later (focus leaving a box) must not reach this half-destroyed wizard.
    graphTimer.stop();
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Frees only the struct of pointers. The widgets are children of the dialog and are destroyed
    // later by the QWidget base destructor, which is why the connections to this object have to be
    // cut before then.
    delete ui;
}

// The page shown decides what NEXT does. Each step either moves on, stays put after a warning, or
// closes the dialog.
void u_VorelTestSetup::on_btnNext_clicked()
{
    const int page = ui->stackedWidget->currentIndex();
    switch (page) {
    case VorelTestSetupRules::TestTypePage:
        if (ui->cmbMeterTestType->currentText() == QLatin1String("Meter Readings")) {
            // Meter Readings has no load or parameters, so it finishes here without getTestSetup.
            // The type is stored before the default tag is requested, so the tag is made from a
            // set-up that already has the new type.
            heldSetup.testType = TestSetup::MeterReadings;
            heldSetup.mtTag = heldSetup.getDefaultTag();
            accept();
            return;
        }
        ui->stackedWidget->setCurrentIndex(VorelTestSetupRules::LoadTypePage);
        {
            // findData gives -1 when the held load is not offered for this service, and the first
            // entry is taken then. This runs on every NEXT from the first page, so a load picked
            // earlier and left with BACK is replaced by this choice.
            const int held = ui->cmbLoadType->findData(heldSetup.wfgSetupName, Qt::UserRole, Qt::MatchExactly |
                                                                                               Qt::MatchCaseSensitive);
            ui->cmbLoadType->setCurrentIndex(held >= 0 ? held : 0);
        }
        setFocusIfEdit(ui->cmbLoadType);
        ui->btnBack->setEnabled(true);
        ui->btnNext->setText(tr("NEXT"));
        return;
    case VorelTestSetupRules::LoadTypePage:
        // This tests the displayed text, while getTestSetup tests the item's data; the ADV entry
        // has to read exactly "ADV" in both for its page and its typed tag to go together.
        if (ui->cmbLoadType->currentText() == QLatin1String("ADV")) {
            // Runs only on the way forward. BACK from a parameter page just switches the index, so
            // it does not reset the advanced entries.
            resetAdvancedSetup();
            ui->stackedWidget->setCurrentIndex(VorelTestSetupRules::AdvancedPage);
            setFocusIfEdit(ui->spnRmsVa);
            ui->btnBack->setEnabled(true);
            ui->btnNext->setText(tr("NEXT"));
            updateGraphs();
            return;
        }
        showParameterPage();
        return;
    case VorelTestSetupRules::AdvancedPage: {
        bool anyEnabled = false;
        for (QCheckBox* box : enableBoxes) {
            // Entries may be null, and a hidden box can still be checked, so neither may count as
            // an enabled channel.
            if (box && !box->isHidden() && box->isChecked()) {
                anyEnabled = true;
                break;
            }
        }
        if (!anyEnabled) {
            PromptService::instance().showWarning(this, tr("KELM"), tr("Please enable at least one channel!"));
            return;
        }
        // An error code of 0 lets the wizard go on; anything else keeps the user on this page with
        // the reason shown.
        const ErrorCodeString check = getWaveformSetup().validateForService(false, service);
        if (check.errorCode != 0) {
            PromptService::instance().showWarning(
                this, QString(),
                tr("Advanced setup is not valid with the following error:\r\n\r\n") + check.toString());
            return;
        }
        showParameterPage();
        return;
    }
    default:
        // The range test relies on the parameter pages having consecutive indices from
        // AccuracyPage to DrivePage; a new parameter page has to lie between them for DONE to
        // work.
        if (page >= VorelTestSetupRules::AccuracyPage && page <= VorelTestSetupRules::DrivePage) {
            // getTestSetup uses the old heldSetup as its base, so the replacement happens only
            // once the whole result is built, and before accept() ends the dialog.
            heldSetup = getTestSetup();
            accept();
            return;
        }
        qWarning() << "void u_VorelTestSetup::on_btnNext_clicked()"
                   << "This should never happen";
        reject();
    }
}

// Refills the page on each entry by NEXT, so values typed before going BACK are overwritten by
// those from the rules.
void u_VorelTestSetup::showParameterPage()
{
    resetTestSetupParameters();
    const int page = VorelTestSetupRules::pageOfTestType(ui->cmbMeterTestType->currentText());
    ui->stackedWidget->setCurrentIndex(page);
    const QString focusName = VorelTestSetupRules::focusFieldOfPage(page);
    // The field is looked up by object name; an empty name or one that matches nothing gives null,
    // and the focus then goes to the DONE button.
    setFocusIfEdit(focusName.isEmpty() ? nullptr : findChild<QWidget*>(focusName));
    ui->btnBack->setEnabled(true);
    ui->btnNext->setText(tr("DONE"));
}

void u_VorelTestSetup::on_btnBack_clicked()
{
    const int target =
        VorelTestSetupRules::backTarget(ui->stackedWidget->currentIndex(), ui->cmbLoadType->currentData().toString());
    if (target == VorelTestSetupRules::NoPage) {
        qWarning() << "void u_VorelTestSetup::on_btnBack_clicked()"
                   << "This should never happen";
        reject();
        return;
    }
    ui->stackedWidget->setCurrentIndex(target);
    ui->btnBack->setEnabled(target != VorelTestSetupRules::TestTypePage);
    // NEXT is right for the first page too: Meter Readings closes the dialog there, so BACK cannot
    // return to that page with it selected.
    ui->btnNext->setText(tr("NEXT"));
}

void u_VorelTestSetup::on_cmbMeterTestType_currentTextChanged(const QString& text)
{
    ui->lblMeterTestTypeNote->setText(VorelTestSetupRules::testTypeNote(text));
    ui->btnNext->setText(text == QLatin1String("Meter Readings") ? tr("DONE") : tr("NEXT"));
}

void u_VorelTestSetup::on_cmbLoadType_currentTextChanged(const QString&)
{
    ui->lblLoadTypeNote->setText(VorelTestSetupRules::loadTypeNote(ui->cmbLoadType->currentData().toString()));
}

// Falls back to the NEXT button for a null widget or disabled pages. Line edits and spin boxes
// also get their text selected, so typing replaces the old value; a combo box just takes the
// focus.
void u_VorelTestSetup::setFocusIfEdit(QWidget* widget)
{
    if (!ui->stackedWidget->isEnabled() || !widget) {
        ui->btnNext->setFocus();
        return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->selectAll();
}

// Order matters here. The minimum drops to 0 first, since a box limited to 0.01 would turn
// setValue(0.0) into 0.01 and never show the special text. The box is inserted last, after any
// valueChanged signals from these calls. For an ordinary tolerance the 0.01 minimum returns before
// the value is set.
void u_VorelTestSetup::holdMeterTolerance(QDoubleSpinBox* box, double tolerance)
{
    meterOwnTolerance.remove(box);
    if (tolerance < 0.0) {
        // -1 stands for the meter's own tolerance; it stays while the box is untouched.
        box->setMinimum(0.0);
        box->setSpecialValueText(tr("METER"));
        box->setValue(0.0);
        meterOwnTolerance.insert(box);
        return;
    }
    box->setSpecialValueText(QString());
    box->setMinimum(0.01);
    box->setValue(tolerance);
}

// With a held tolerance of -1 the untouched box has the value 0, yet this returns -1; after the
// user enters 0.5 the box has left the set and 0.5 is returned.
double u_VorelTestSetup::readTolerance(QDoubleSpinBox* box, double held) const
{
    return meterOwnTolerance.contains(box) ? held : box->value();
}

// The switch sets the fields peculiar to a type and picks its common boxes, which are filled
// together at the end. An unsupported type leaves all boxes as they were.
void u_VorelTestSetup::resetTestSetupParameters()
{
    const int type = ui->cmbMeterTestType->currentData().toInt();
    const auto p = VorelTestSetupRules::parametersFor(type, ui->cmbLoadType->currentData().toString(), heldSetup);
    if (!p.supported) {
        qWarning() << "void u_VorelTestSetup::resetTestSetupParameters()"
                   << "Unsupported test type: " << type;
        return;
    }
    QDoubleSpinBox* weight = nullptr;
    QSpinBox* iterations = nullptr;
    QDoubleSpinBox* tolerance = nullptr;
    QComboBox* measure = nullptr;
    switch (type) {
    case TestSetup::MeterAccuracy:
        ui->spnPulsesAcc->setValue(p.pulses);
        weight = ui->spnWeightAcc;
        iterations = ui->spnIterAcc;
        tolerance = ui->spnTolAcc;
        measure = ui->cmbMeasTypeAcc;
        break;
    case TestSetup::MeterTimeRun:
        ui->teTimeTimRun->setTime(VorelTestSetupRules::timeOfSeconds(p.seconds));
        weight = ui->spnWeightTimRun;
        iterations = ui->spnIterTimRun;
        tolerance = ui->spnTolTimRun;
        measure = ui->cmbMeasTypeTimRun;
        break;
    case TestSetup::MeterDrive:
        ui->teTimeDrive->setTime(VorelTestSetupRules::timeOfSeconds(p.seconds));
        // The drive page has none of the common boxes, so it must return before the null pointers
        // below are used.
        return;
    case TestSetup::MeterTimedRegister:
        ui->teTimeTmdReg->setTime(VorelTestSetupRules::timeOfSeconds(p.seconds));
        weight = ui->spnWeightTmdReg;
        iterations = ui->spnIterTmdReg;
        tolerance = ui->spnTolTmdReg;
        measure = ui->cmbMeasTypeTmdReg;
        break;
    case TestSetup::MeterEnergyDelivery:
        ui->spnEnergyED->setValue(p.energy);
        weight = ui->spnWeightED;
        iterations = ui->spnIterED;
        tolerance = ui->spnTolED;
        measure = ui->cmbMeasTypeED;
        break;
    case TestSetup::MeterDemand:
        ui->teIntervalDem->setTime(VorelTestSetupRules::timeOfSeconds(p.intervalSeconds));
        ui->teSubIntervalDem->setTime(VorelTestSetupRules::timeOfSeconds(p.subIntervalSeconds));
        weight = ui->spnWeightDem;
        iterations = ui->spnIterDem;
        tolerance = ui->spnTolDem;
        measure = ui->cmbMeasTypeDem;
        break;
    default:
        return;
    }
    weight->setValue(p.weight);
    iterations->setValue(p.iterations);
    holdMeterTolerance(tolerance, p.tolerance);
    // Without a held measure type to restore, the box keeps its current selection.
    if (p.fromHeld)
        measure->setCurrentIndex(p.measureType);
}

TestSetup u_VorelTestSetup::getTestSetup()
{
    // Starting from the held set-up keeps whatever the chosen page does not show: a drive test
    // changes its seconds but carries the old weight, iterations, tolerance and measure type
    // along.
    TestSetup result = heldSetup;
    result.testType = static_cast<TestSetup::TestType>(ui->cmbMeterTestType->currentData().toInt());
    const auto readCommon = [&result](QDoubleSpinBox* weight, QSpinBox* iterations, QComboBox* measure) {
        result.mtWeight = weight->value();
        result.testIterations = iterations->value();
        result.mtMeasureType = static_cast<TestSetup::MeasureType>(measure->currentData().toInt());
    };
    switch (result.testType) {
    case TestSetup::MeterAccuracy:
        result.mtTargetPulses = ui->spnPulsesAcc->value();
        readCommon(ui->spnWeightAcc, ui->spnIterAcc, ui->cmbMeasTypeAcc);
        result.mtTolerance = readTolerance(ui->spnTolAcc, heldSetup.mtTolerance);
        break;
    case TestSetup::MeterTimeRun:
        result.mtTargetSeconds = timeEditToSeconds(ui->teTimeTimRun);
        readCommon(ui->spnWeightTimRun, ui->spnIterTimRun, ui->cmbMeasTypeTimRun);
        result.mtTolerance = readTolerance(ui->spnTolTimRun, heldSetup.mtTolerance);
        break;
    case TestSetup::MeterDemand:
        result.mtTargetIntervalSeconds = timeEditToSeconds(ui->teIntervalDem);
        result.mtTargetSubIntervalSeconds = timeEditToSeconds(ui->teSubIntervalDem);
        readCommon(ui->spnWeightDem, ui->spnIterDem, ui->cmbMeasTypeDem);
        result.mtTolerance = readTolerance(ui->spnTolDem, heldSetup.mtTolerance);
        break;
    case TestSetup::MeterEnergyDelivery:
        result.mtTargetEnergyDeliver = ui->spnEnergyED->value();
        readCommon(ui->spnWeightED, ui->spnIterED, ui->cmbMeasTypeED);
        result.mtTolerance = readTolerance(ui->spnTolED, heldSetup.mtTolerance);
        break;
    case TestSetup::MeterTimedRegister:
        result.mtTargetSeconds = timeEditToSeconds(ui->teTimeTmdReg);
        readCommon(ui->spnWeightTmdReg, ui->spnIterTmdReg, ui->cmbMeasTypeTmdReg);
        result.mtTolerance = readTolerance(ui->spnTolTmdReg, heldSetup.mtTolerance);
        break;
    case TestSetup::MeterDrive:
        result.mtTargetSeconds = timeEditToSeconds(ui->teTimeDrive);
        break;
    default:
        qWarning() << "TestSetup u_VorelTestSetup::getTestSetup()"
                   << "This should never happen";
        break;
    }
    result.wfgSetupName = ui->cmbLoadType->currentData().toString();
    result.wfgSetup = getWaveformSetup();
    // Comes last so that the default tag is made from the finished result, with its load name and
    // waveform in place. Only the ADV load takes the tag typed by the user.
    result.mtTag = result.wfgSetupName == QLatin1String("ADV") ? ui->txtTestTag->text() : result.getDefaultTag();
    return result;
}

void u_VorelTestSetup::userPrefsUpdated(const KelmPreferences& nPrefs)
{
    // Stored first because makePensAndLegends takes no argument and can see the new preferences
    // only through the member.
    preferences = nPrefs;
    makePensAndLegends();
}
