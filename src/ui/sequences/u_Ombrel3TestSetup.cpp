/*
 * Leads the user through a stack of pages and turns the choices into a TestSetup. The constructor
 * fills the widgets, loads the given test into them and shows the first page; after that NEXT and
 * BACK change pageState and applyPageState displays it. The choices live in the widgets
 * themselves, and isDemagnetization, isCustomLoad and getTestSetup read them back when asked.
 * Changes of test type, load type or unit must therefore keep the visible fields, the value range
 * and the NEXT text in step. testSetup is overwritten on reaching Done, just before the dialog
 * accepts.
 */
#include "ui/sequences/u_Ombrel3TestSetup.h"

#include "instruments/tables/Burden.h"
#include "ui/sequences/Ombrel3TestTargets.h"
#include "ui/shell/CommonStyleSheet.h"

#include "ui_u_Ombrel3TestSetup.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLineEdit>
#include <QMap>
#include <QSignalBlocker>

using R = Ombrel3WizardRules;

namespace {

const QMap<QString, QString>& categoryDescriptions()
{
    // Built on first use, so the notes keep the translation that was installed at that moment.
    static const QMap<QString, QString> map{
        {R::category(), QCoreApplication::translate("QObject", "OMBREL3-only CT workflow tests")}};
    return map;
}

// The keys also serve as the list of accepted types: a type added to the combo box in initUI needs
// an entry here, or its slot rejects the text and leaves the note and the NEXT text unchanged.
const QMap<QString, QString>& testTypeDescriptions()
{
    static const QMap<QString, QString> map{
        {R::ratioTestType(), QCoreApplication::translate("QObject", "OMBREL3 ratio + burden test")},
        {R::demagTestType(), QCoreApplication::translate("QObject", "OMBREL3 demagnetization test")}};
    return map;
}

} // namespace

u_Ombrel3TestSetup::u_Ombrel3TestSetup(const TestSetup& start, bool viewOnly, KelmPreferences prefs,
                                       QWidget* parent)
    : Iu_Popup(prefs, parent)
    , testSetup(start)
    , ui(new Ui::u_Ombrel3TestSetup)
{
    // setupUi connects the on_... slots by object name, so from here on a change in a combo box
    // can already run them.
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // NEXT is the default button, as in the other test-setup wizards.
    ui->btnBack->setDefault(false);
    ui->btnNext->setDefault(true);
    // The order matters: initUI fills the lists and ranges that setTestSetup then selects from,
    // and applyPageState picks its focus from the loaded values.
    initUI();
    setTestSetup(testSetup);
    applyPageState(pageState);
    // Viewing disables the page fields, which is why the focus then goes to NEXT instead of the
    // category.
    ui->stackedWidget->setEnabled(!viewOnly);
    if (viewOnly)
        ui->btnNext->setFocus();
    else
        ui->cmbTestCategory->setFocus(Qt::OtherFocusReason);
}

u_Ombrel3TestSetup::~u_Ombrel3TestSetup()
{
    delete ui;
}

void u_Ombrel3TestSetup::initUI()
{
    {
        // Signals are blocked while the list is refilled, because the box is already connected to
        // its slot. The note that the slot would have set is written by hand below.
        QSignalBlocker block(ui->cmbTestCategory);
        ui->cmbTestCategory->clear();
        ui->cmbTestCategory->addItem(R::category());
        ui->cmbTestCategory->setCurrentText(R::category());
    }
    ui->lblTestCategNote->setText(categoryDescriptions().value(R::category()));
    {
        QSignalBlocker block(ui->cmbCtTestType);
        ui->cmbCtTestType->clear();
        ui->cmbCtTestType->addItems({R::ratioTestType(), R::demagTestType()});
        ui->cmbCtTestType->setCurrentText(R::ratioTestType());
    }
    ui->lblCtTestTypeNote->setText(testTypeDescriptions().value(ui->cmbCtTestType->currentText()));
    {
        QSignalBlocker block(ui->cmbLoadType);
        ui->cmbLoadType->clear();
        ui->cmbLoadType->addItems(Ombrel3TestTargets::loadTypes());
        ui->cmbLoadType->setCurrentText(QStringLiteral("RF"));
    }
    {
        QSignalBlocker block(ui->spnUnitAcc);
        ui->spnUnitAcc->clear();
        ui->spnUnitAcc->addItems(Ombrel3TestTargets::customUnits());
        ui->spnUnitAcc->setCurrentText(Ombrel3TestTargets::ampsUnit());
    }
    {
        QSignalBlocker block(ui->cmbBurdenTypeAcc);
        ui->cmbBurdenTypeAcc->clear();
        ui->cmbBurdenTypeAcc->addItems(targetBurdenNames());
        if (ui->cmbBurdenTypeAcc->count() > 0)
            ui->cmbBurdenTypeAcc->setCurrentIndex(0);
    }
    ui->spnTestItAcc->setMinimum(1);
    ui->spnTestItAcc->setMaximum(9999);
    ui->spnTestItAcc->setValue(1);

    // Connected after the lists are filled, so filling them does not run these handlers; the two
    // calls at the end of initUI apply the starting state instead.
    connect(ui->spnUnitAcc, &QComboBox::currentTextChanged, this,
            [this](const QString&) { applyUnitToActualSpin_DeviceStyle(); });
    // Switching to the custom load starts over with the first unit and its default value. Other
    // load types only change what is visible.
    connect(ui->cmbLoadType, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (text == Ombrel3TestTargets::customLoadType())
            resetUnitSelection();
        updateBurdenPageVisibility();
    });

    applyUnitToActualSpin_DeviceStyle();
    updateBurdenPageVisibility();
}

void u_Ombrel3TestSetup::setTestSetup(const TestSetup& t)
{
    ui->cmbTestCategory->setCurrentText(R::category());
    // Every test type except demagnetization is shown as the ratio test.
    ui->cmbCtTestType->setCurrentText(t.testType == TestSetup::Ombrel3Demagnetization ? R::demagTestType()
                                                                                      : R::ratioTestType());
    // A count of 0 or less becomes 1, and the spin box cuts anything above 9999 to 9999.
    ui->spnTestItAcc->setValue(qMax(1, t.testIterations));
    if (ui->cmbBurdenTypeAcc->count() > 0) {
        // The burden name must match exactly, including case; an unknown name falls back to the
        // first entry.
        const int at = ui->cmbBurdenTypeAcc->findText(t.xfrmTargetBurden, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->cmbBurdenTypeAcc->setCurrentIndex(at >= 0 ? at : 0);
    }
    {
        // Blocked because the load type handler would reset the unit and the value when the custom
        // load is selected.
        QSignalBlocker block(ui->cmbLoadType);
        ui->cmbLoadType->setCurrentText(Ombrel3TestTargets::loadTypeOf(t.xfrmTargetSec));
    }
    if (isCustomLoad()) {
        {
            // The sign of the target carries the unit: negative is a fraction of full scale, shown
            // in percent, and zero or more is amps.
            QSignalBlocker block(ui->spnUnitAcc);
            ui->spnUnitAcc->setCurrentText(t.xfrmTargetSec < 0.0 ? Ombrel3TestTargets::percentUnit()
                                                                 : Ombrel3TestTargets::ampsUnit());
        }
        // Needed because the unit's own handler was blocked, and needed before the value is set,
        // since it changes the range and writes a default. For a target of -0.25 the range becomes
        // 0.5 to 400 and the value 50, then 25 is put in; with the amps range still active, 25
        // would be cut to 20.
        applyUnitToActualSpin_DeviceStyle();
        auto* actual = qobject_cast<QDoubleSpinBox*>(ui->spnActualAcc);
        if (actual)
            actual->setValue(t.xfrmTargetSec < 0.0 ? -100.0 * t.xfrmTargetSec : t.xfrmTargetSec);
        else
            qWarning().noquote() << "void u_Ombrel3TestSetup::setTestSetup(TestSetup&)"
                                 << "spnActualAcc is NOT a QDoubleSpinBox (UI not fixed).";
    }
    updateBurdenPageVisibility();
}

// Replaces the current value with the unit's default, 50 percent or 2.5 amps, so a caller with a
// value to keep must set it afterwards. Any unit other than percent is treated as amps.
void u_Ombrel3TestSetup::applyUnitToActualSpin_DeviceStyle()
{
    auto* spin = qobject_cast<QDoubleSpinBox*>(ui->spnActualAcc);
    if (!spin) {
        qWarning().noquote() << "void u_Ombrel3TestSetup::applyUnitToActualSpin_DeviceStyle()"
                             << "spnActualAcc is NOT a QDoubleSpinBox. Fix the .ui widget type.";
        return;
    }
    // While the user types, the box holds back its value signals until the entry is finished.
    spin->setKeyboardTracking(false);
    if (ui->spnUnitAcc->currentText() == Ombrel3TestTargets::percentUnit()) {
        spin->setSuffix(QStringLiteral("%"));
        spin->setMinimum(0.5);
        spin->setDecimals(2);
        spin->setMaximum(400.0);
        spin->setSingleStep(0.1);
        spin->setValue(50.0);
    } else {
        spin->setSuffix(QString());
        spin->setMinimum(0.025);
        spin->setDecimals(3);
        spin->setMaximum(20.0);
        spin->setSingleStep(0.01);
        spin->setValue(2.5);
    }
}

u_Ombrel3TestSetup::PageState u_Ombrel3TestSetup::getNextState(PageState state) const
{
    return R::nextState(state, isDemagnetization());
}

// Shows a page without touching pageState, which the callers set first. Done has no page: it
// collects the result and closes the dialog.
void u_Ombrel3TestSetup::applyPageState(PageState state)
{
    switch (state) {
    case R::TestCategory:
        ui->stackedWidget->setCurrentWidget(ui->wdTestCategory);
        focusAndSelect(ui->cmbTestCategory);
        break;
    case R::CtTestType:
        ui->stackedWidget->setCurrentWidget(ui->wdCTTestType);
        focusAndSelect(ui->cmbCtTestType);
        break;
    case R::LoadType:
        ui->stackedWidget->setCurrentWidget(ui->wdLoadType);
        focusAndSelect(ui->cmbLoadType);
        break;
    case R::BurdenTest:
        ui->stackedWidget->setCurrentWidget(ui->wdBurdenTest);
        // The fields are shown or hidden first, so that the focus goes to one the user can see.
        updateBurdenPageVisibility();
        // Demagnetization is tested first because the load type box may still hold the custom load
        // from an earlier choice, while its value field is hidden.
        if (isDemagnetization())
            focusAndSelect(ui->spnTestItAcc);
        else if (isCustomLoad())
            focusAndSelect(ui->spnActualAcc);
        else
            focusAndSelect(ui->cmbBurdenTypeAcc);
        break;
    case R::Done:
        // The result has to be stored before accept, as the caller reads testSetup once exec
        // returns.
        testSetup = getTestSetup();
        accept();
        break;
    }
    ui->btnBack->setEnabled(state != R::TestCategory);
    updateNextButtonText(state);
}

void u_Ombrel3TestSetup::updateNextButtonText(PageState state)
{
    // Looks one step ahead with the current test type, so the text must be refreshed when the type
    // changes and not just when the page does.
    ui->btnNext->setText(getNextState(state) == R::Done ? tr("DONE") : tr("NEXT"));
}

TestSetup u_Ombrel3TestSetup::getTestSetup() const
{
    // Hidden fields are read too: for a demagnetization test the load type and burden left in
    // their boxes are still passed on, together with the flag. The present testSetup goes in as
    // the base of the result.
    R::Choices c;
    c.demagnetization = isDemagnetization();
    c.loadType = ui->cmbLoadType->currentText();
    auto* actual = qobject_cast<QDoubleSpinBox*>(ui->spnActualAcc);
    c.customValue = actual ? actual->value() : 0.0;
    c.percentOfFullScale = ui->spnUnitAcc->currentText() == Ombrel3TestTargets::percentUnit();
    c.burden = ui->cmbBurdenTypeAcc->currentText();
    c.iterations = ui->spnTestItAcc->value();
    return R::result(testSetup, c);
}

bool u_Ombrel3TestSetup::isDemagnetization() const
{
    return ui->cmbCtTestType->currentText() == R::demagTestType();
}

bool u_Ombrel3TestSetup::isCustomLoad() const
{
    return ui->cmbLoadType->currentText() == Ombrel3TestTargets::customLoadType();
}

void u_Ombrel3TestSetup::updateBurdenPageVisibility()
{
    const bool demag = isDemagnetization();
    // Demagnetization outranks the load type, so a custom load chosen earlier does not bring the
    // value and unit fields back.
    const bool custom = !demag && isCustomLoad();
    ui->lblTestBurdenAcc->setVisible(!demag);
    ui->cmbBurdenTypeAcc->setVisible(!demag);
    ui->lblTestItAcc->setVisible(true);
    ui->spnTestItAcc->setVisible(true);
    ui->lblActualAcc->setVisible(custom);
    ui->spnActualAcc->setVisible(custom);
    ui->lblUnitAcc->setVisible(custom);
    ui->spnUnitAcc->setVisible(custom);
}

void u_Ombrel3TestSetup::resetUnitSelection()
{
    {
        QSignalBlocker block(ui->spnUnitAcc);
        // Both index changes happen with signals blocked, so the value box is set up once, by the
        // call below.
        ui->spnUnitAcc->setCurrentIndex(-1);
        ui->spnUnitAcc->setCurrentIndex(0);
    }
    applyUnitToActualSpin_DeviceStyle();
}

// Moves the focus and, in a line edit or spin box, selects the content so that typing replaces it.
// A combo box just gets the focus.
void u_Ombrel3TestSetup::focusAndSelect(QWidget* widget)
{
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->selectAll();
}

void u_Ombrel3TestSetup::on_btnNext_clicked()
{
    // The page being left is remembered rather than worked out later, because the route can depend
    // on the test type. Leaving the first page appends TestCategory, and BACK takes it off again.
    pageHistory.append(pageState);
    pageState = getNextState(pageState);
    applyPageState(pageState);
}

void u_Ombrel3TestSetup::on_btnBack_clicked()
{
    // With an empty history BACK stays on, or returns to, the first page.
    pageState = pageHistory.isEmpty() ? R::TestCategory : pageHistory.takeLast();
    applyPageState(pageState);
}

void u_Ombrel3TestSetup::on_cmbTestCategory_currentTextChanged(const QString& text)
{
    if (!categoryDescriptions().contains(text)) {
        qWarning().noquote() << "void u_Ombrel3TestSetup::on_cmbTestCategory_currentTextChanged(const QString&)"
                             << "Invalid category:" << text;
        return;
    }
    ui->lblTestCategNote->setText(categoryDescriptions().value(text));
    updateNextButtonText(pageState);
}

void u_Ombrel3TestSetup::on_cmbCtTestType_currentTextChanged(const QString& text)
{
    if (!testTypeDescriptions().contains(text)) {
        qWarning().noquote() << "void u_Ombrel3TestSetup::on_cmbCtTestType_currentTextChanged(const QString&)"
                             << "Invalid OMBREL3 test type:" << text;
        return;
    }
    ui->lblCtTestTypeNote->setText(testTypeDescriptions().value(text));
    // The test type affects both the fields of the burden page and the step that follows, so both
    // are refreshed.
    updateBurdenPageVisibility();
    updateNextButtonText(pageState);
}

void u_Ombrel3TestSetup::on_cmbLoadType_currentTextChanged(const QString& text)
{
    Q_UNUSED(text);
    updateBurdenPageVisibility();
}

void u_Ombrel3TestSetup::on_cmbBurdenTypeAcc_currentTextChanged(const QString& text)
{
    Q_UNUSED(text);
}
