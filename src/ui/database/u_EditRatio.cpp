/*
 * Edits one CT or VT tap in a modal dialog. A constructor fills the form from the record, Save
 * validates what the fields would give back, and after acceptance the caller reads the tap through
 * the getter of its kind. The record as handed in is kept beside the numbers first shown for it,
 * so the getters can tell a field the user changed from one that merely could not show its stored
 * value. A form filled for a VT hides the rating factor field, and Save reads that to choose which
 * kind to validate.
 */
#include "ui/database/u_EditRatio.h"

#include "instruments/tables/AccuracyClass.h"
#include "ui/database/ComboItems.h"
#include "instruments/tables/Burden.h"
#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"
#include "ui/database/RatioFieldValues.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_EditRatio.h"

#include <QDebug>

namespace {
// Each entry inserted at the top, so the list shows the table reversed.
void fillReversed(QComboBox* combo, const QStringList& names)
{
    combo->clear();
    for (const QString& name : names)
        combo->insertItem(0, name, name);
    // For names A, B, C the list now reads C, B, A, and index 0 is C. Without this call A would
    // stay selected, since the first insert into an empty box selects it and later inserts only
    // push it down. With no names the index stays at -1.
    combo->setCurrentIndex(0);
}
} // namespace

u_EditRatio::u_EditRatio(const CtRatio& ratio, bool secondaryEditable, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_EditRatio)
    , storedCt(ratio)
{
    // Has to come before the validity check: it records the untouched field values as the shown
    // ones, so the getters have a baseline even when the constructor returns early.
    setUpForm();
    const ErrorCodeString check = ratio.validate(false);
    if (check.errorCode != 0) {
        qWarning().noquote() << "Aborting initialization. Invalid CT ratio: " + check.errorString;
        return;
    }
    fillReversed(ui->cmbAccClass, accuracyClassNames());
    fillReversed(ui->cmbBurdenClass, letteredBurdenClassNames());
    ui->cmbTestMaxBurden->clear();
    for (double value : RatioFieldValues::testBurdenValues())
        ui->cmbTestMaxBurden->addItem(RatioFieldValues::testBurdenText(value), value);
    fillReversed(ui->cmbBurdenMin, letteredBurdenClassNames());

    showNominals(ratio.priNoml, ratio.secNoml, secondaryEditable);
    // The selections follow the fills above, because fillReversed clears its list and resets the
    // index.
    ComboItems::selectOrAddData(ui->cmbBurdenClass, ratio.maxBurdenClass, ratio.maxBurdenClass);
    ComboItems::selectOrAddData(ui->cmbBurdenMin, ratio.minBurdenClass, ratio.minBurdenClass);
    shownRf = RatioFieldValues::shownDecimal(ratio.ratingFactor, ui->spnRF->minimum(), ui->spnRF->maximum());
    ui->spnRF->setValue(shownRf);
    // Read back because the spin box rounds to its own number of decimals. In a box with two
    // decimals 1.234 turns into 1.23; if shownRf stayed at 1.234, the untouched field would look
    // like a user's edit.
    shownRf = ui->spnRF->value();
    ComboItems::selectOrAddData(ui->cmbAccClass, ratio.accClass, ratio.accClass);
    ComboItems::selectOrAddData(ui->cmbTestMaxBurden, RatioFieldValues::testBurdenText(ratio.maxTestBurden),
                                ratio.maxTestBurden);
}

u_EditRatio::u_EditRatio(const CtRatio& ratio, bool secondaryEditable, bool requireNonZero, QWidget* parent)
    : u_EditRatio(ratio, secondaryEditable, parent)
{
    // Set in the body because a delegating constructor cannot initialise members itself. The flag
    // is read only on Save, so setting it this late is enough.
    requireNonZeroPrimary = requireNonZero;
}

u_EditRatio::u_EditRatio(const VtRatio& ratio, bool secondaryEditable, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_EditRatio)
    , storedVt(ratio)
{
    setUpForm();
    const ErrorCodeString check = ratio.validate(false);
    if (check.errorCode != 0) {
        qWarning().noquote() << "Aborting initialization. Invalid VT ratio: " + check.errorString;
        return;
    }
    fillReversed(ui->cmbAccClass, vtAccuracyClassNames());
    fillReversed(ui->cmbBurdenClass, vtBurdenNames());
    ui->cmbBurdenMin->clear();
    showNominals(ratio.priNoml, ratio.secNoml, secondaryEditable);
    ComboItems::selectOrAddData(ui->cmbBurdenClass, ratio.burdenClass, ratio.burdenClass);
    ComboItems::selectOrAddData(ui->cmbAccClass, ratio.accClass, ratio.accClass);
    // Hiding spnRF does more than tidy the form: on_btnSave_clicked takes the hidden field as the
    // sign of a VT. Showing it again would send a VT through the CT check.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblRatingFactor, ui->spnRF, ui->cmbBurdenMin, ui->lblMaxBurden,
                                                      ui->cmbTestMaxBurden, ui->lblBurdenMin, ui->lblMaxBurdenT})
        w->hide();
}

u_EditRatio::u_EditRatio(const VtRatio& ratio, bool secondaryEditable, bool requireNonZero, QWidget* parent)
    : u_EditRatio(ratio, secondaryEditable, parent)
{
    requireNonZeroPrimary = requireNonZero;
}

u_EditRatio::~u_EditRatio()
{
    // Frees only the struct of widget pointers; the widgets are children of the dialog and go with
    // it.
    delete ui;
}

void u_EditRatio::setUpForm()
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    shownPri = ui->spnPriNom->value();
    shownSec = ui->spnSecNom->value();
    shownRf = ui->spnRF->value();
}

void u_EditRatio::showNominals(double priNoml, double secNoml, bool secondaryEditable)
{
    // The shown numbers are whole, so a stored 2.5 cannot appear as it is. What the box gets is
    // remembered here for keptNumber to compare with later.
    shownPri = RatioFieldValues::shownInteger(priNoml, ui->spnPriNom->minimum(), ui->spnPriNom->maximum());
    shownSec = RatioFieldValues::shownInteger(secNoml, ui->spnSecNom->minimum(), ui->spnSecNom->maximum());
    ui->spnPriNom->setValue(shownPri);
    ui->spnSecNom->setValue(shownSec);
    ui->spnSecNom->setEnabled(secondaryEditable);
}

CtRatio u_EditRatio::getCtRatio() const
{
    // Starting from the stored record carries along what the form has no field for, such as the
    // key and index.
    CtRatio ratio = storedCt;
    ratio.priNoml = RatioFieldValues::keptNumber(storedCt.priNoml, shownPri, ui->spnPriNom->value());
    ratio.secNoml = RatioFieldValues::keptNumber(storedCt.secNoml, shownSec, ui->spnSecNom->value());
    ratio.accClass = ui->cmbAccClass->currentText().trimmed();
    const QString maxBurden = ui->cmbBurdenClass->currentText().trimmed();
    // The burden class is not shown; it follows the maximum once that changes.
    if (maxBurden != storedCt.maxBurdenClass)
        ratio.burdenClass = maxBurden;
    // Example: with a stored maximum X and burden class Y, leaving the maximum at X keeps Y, while
    // choosing Z sets both to Z.
    ratio.maxBurdenClass = maxBurden;
    ratio.minBurdenClass = ui->cmbBurdenMin->currentText().trimmed();
    ratio.ratingFactor = RatioFieldValues::keptNumber(storedCt.ratingFactor, shownRf, ui->spnRF->value());
    // Taken from the item's data, not its text, which is formatted for display. With nothing
    // selected the data is an invalid variant and gives 0.0.
    ratio.maxTestBurden = ui->cmbTestMaxBurden->currentData().toDouble();
    return ratio;
}

VtRatio u_EditRatio::getVtRatio() const
{
    // Meaningful only in a dialog built from a VtRatio; otherwise storedVt is still the default
    // record.
    VtRatio ratio = storedVt;
    ratio.priNoml = RatioFieldValues::keptNumber(storedVt.priNoml, shownPri, ui->spnPriNom->value());
    ratio.secNoml = RatioFieldValues::keptNumber(storedVt.secNoml, shownSec, ui->spnSecNom->value());
    ratio.accClass = ui->cmbAccClass->currentText().trimmed();
    ratio.burdenClass = ui->cmbBurdenClass->currentText().trimmed();
    return ratio;
}

void u_EditRatio::on_btnSave_clicked()
{
    if (requireNonZeroPrimary && ui->spnPriNom->value() == 0) {
        PromptService::instance().showWarning(this, tr("KELM"), tr("Please set a non-zero primary nominal value first!"));
        ui->spnPriNom->setFocus();
        return;
    }
    // isHidden reports the explicit hide() made for a VT, whatever the state of the parent window.
    // The getter builds the very tap the caller would receive, so that is what gets validated; a
    // failure leaves the dialog open with the entries intact.
    if (!ui->spnRF->isHidden()) {
        const ErrorCodeString check = getCtRatio().validate(false);
        if (check.errorCode != 0) {
            PromptService::instance().showWarning(this, tr("KELM CT Check"),
                                                  tr("Invalid CT ratio: ") + check.errorString);
            return;
        }
    } else {
        const ErrorCodeString check = getVtRatio().validate(false);
        if (check.errorCode != 0) {
            PromptService::instance().showWarning(this, tr("KELM VT Check"),
                                                  tr("Invalid VT ratio: ") + check.errorString);
            return;
        }
    }
    accept();
}

void u_EditRatio::on_btnCancel_clicked()
{
    reject();
}
