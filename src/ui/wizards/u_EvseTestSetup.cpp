#include "ui/wizards/u_EvseTestSetup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/Iu_Popup.h"
#include "ui/wizards/EvseTestSetupRules.h"
#include "ui_u_EvseTestSetup.h"

#include <QDebug>
#include <QTime>

u_EvseTestSetup::u_EvseTestSetup(const TestSetup& setup, const QString& chargerType, bool readOnly,
                                 QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_EvseTestSetup)
    , heldSetup(setup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    if (readOnly)
        ui->btnNext->setFocus();
    else
        ui->cmbTestCategory->setFocus();

    const QStringList offered = EvseTestSetupRules::codes(chargerType);
    for (int i = ui->cmbTestCategory->count() - 1; i >= 0; --i) {
        if (!offered.contains(ui->cmbTestCategory->itemText(i)))
            ui->cmbTestCategory->removeItem(i);
    }

    setTestSetup(EvseTestSetupRules::startSetup(setup, chargerType));
    setPageState(EvseTestSetupRules::TestPage);
    ui->stackedWidget->setEnabled(!readOnly);
    if (readOnly)
        ui->btnNext->setFocus();
}

u_EvseTestSetup::~u_EvseTestSetup()
{
    delete ui;
}

void u_EvseTestSetup::setTestSetup(const TestSetup& setup)
{
    if (!EvseTestSetupRules::buildsType(setup.testType)) {
        qWarning() << Q_FUNC_INFO << "Should not go here!";
        return;
    }
    const QString code = EvseTestSetupRules::codeOf(setup);

    // A new selection loads the code's defaults first; the values below win.
    ui->cmbTestCategory->setCurrentText(code);
    ui->lblTestCategNote->setText(EvseTestSetupRules::longName(code));

    const EvseTestSetupRules::Visibility shown = EvseTestSetupRules::visibility(code);
    if (shown.applies) {
        ui->lblLoad->setVisible(shown.load);
        ui->dblSpbxLoad->setVisible(shown.load);
        ui->loadUnit->setVisible(shown.load);
        ui->rdoAbsolute->setVisible(shown.unitChoice);
        ui->rdoPercent->setVisible(shown.unitChoice);
        ui->btnBack->setVisible(shown.back);
    }
    if (EvseTestSetupRules::hasSetupPage(code))
        ui->grpBxLoadInfo->show();

    const EvseTestSetupRules::LoadField load = EvseTestSetupRules::loadField(code, setup.evseSimTargetCurrent);
    if (load.applies) {
        ui->dblSpbxLoad->setDecimals(load.decimals);
        ui->dblSpbxLoad->setRange(load.minimum, load.maximum);
        ui->dblSpbxLoad->setValue(load.value);
        ui->loadUnit->setText(EvseTestSetupRules::unitText(load.percent));
        if (load.unitChoice) {
            ui->rdoAbsolute->setChecked(!load.percent);
            ui->rdoPercent->setChecked(load.percent);
        }
    }

    if (EvseTestSetupRules::allCodes().contains(code) && EvseTestSetupRules::hasSetupPage(code)) {
        ui->spbxIterations->setValue(setup.testIterations);
        ui->timeEditTime->setTime(QTime(0, 0).addSecs(static_cast<int>(setup.evseSimTargetSeconds)));
        ui->dblSpbxEnergy->setValue(EvseTestSetupRules::kWhFromWh(setup.evseSimTargetEnergy));
    }
}

TestSetup u_EvseTestSetup::getTestSetup() const
{
    EvseTestSetupRules::PageValues page;
    page.iterations = ui->spbxIterations->value();
    page.seconds = Iu_Popup::timeEditToSeconds(ui->timeEditTime);
    page.load = ui->dblSpbxLoad->value();
    page.absolute = ui->rdoAbsolute->isChecked();
    page.energyKWh = ui->dblSpbxEnergy->value();
    return EvseTestSetupRules::build(heldSetup, ui->cmbTestCategory->currentText(), page);
}

int u_EvseTestSetup::getNextState(int state) const
{
    return EvseTestSetupRules::nextState(state, ui->cmbTestCategory->currentText());
}

void u_EvseTestSetup::setPageState(int state)
{
    const bool pagesEnabled = ui->stackedWidget->isEnabled();
    switch (state) {
    case EvseTestSetupRules::TestPage:
        ui->stackedWidget->setCurrentWidget(ui->testListPage);
        setWindowTitle(tr("Select Test Type"));
        updateNextText(EvseTestSetupRules::TestPage);
        ui->btnBack->setEnabled(false);
        ui->btnNext->setEnabled(true);
        if (pagesEnabled)
            ui->cmbTestCategory->setFocus();
        else
            ui->btnNext->setFocus();
        break;
    case EvseTestSetupRules::SetupPage:
        ui->stackedWidget->setCurrentWidget(ui->loadTestPage);
        setWindowTitle(QStringLiteral("Setup ") + ui->lblTestCategNote->text());
        ui->btnNext->setText(tr("DONE"));
        ui->btnBack->setEnabled(true);
        ui->btnNext->setEnabled(true);
        if (pagesEnabled) {
            ui->spbxIterations->setFocus();
            ui->spbxIterations->selectAll();
        } else {
            ui->btnNext->setFocus();
        }
        break;
    case EvseTestSetupRules::Done:
        heldSetup = getTestSetup();
        accept();
        break;
    default:
        break;
    }
    pageState = state;
}

void u_EvseTestSetup::updateNextText(int state)
{
    ui->btnNext->setText(getNextState(state) == EvseTestSetupRules::Done ? tr("DONE") : tr("NEXT"));
}

void u_EvseTestSetup::on_btnBack_clicked()
{
    setPageState(EvseTestSetupRules::TestPage);
}

void u_EvseTestSetup::on_btnNext_clicked()
{
    setPageState(getNextState(pageState));
}

void u_EvseTestSetup::on_cmbTestCategory_currentTextChanged(QString nameOfTest)
{
    setTestSetup(EvseTestSetupRules::defaultSetup(nameOfTest));
    updateNextText(pageState);
}

void u_EvseTestSetup::on_rdoAbsolute_clicked(bool checked)
{
    ui->loadUnit->setText(EvseTestSetupRules::unitText(!checked));
}

void u_EvseTestSetup::on_rdoPercent_clicked(bool checked)
{
    ui->loadUnit->setText(EvseTestSetupRules::unitText(checked));
}
