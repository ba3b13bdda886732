#include "ui/wizards/u_TrennicTestSetup.h"

#include "ui_u_TrennicTestSetup.h"

#include <QDebug>

namespace {

constexpr u_TrennicTestSetupBase::Pages trennicPages()
{
    return {TrennicWizardRules::MeterTestTypePage, TrennicWizardRules::LoadTypePage,
            TrennicWizardRules::AdvancedLoadPage, TrennicWizardRules::AccuracyPage, TrennicWizardRules::DonePage};
}

} // namespace

u_TrennicTestSetup::u_TrennicTestSetup(const TestSetup& testSetup, const Service& service, bool readOnly,
                                       KelmPreferences preferences, QWidget* parent)
    : u_TrennicTestSetupBase(testSetup, service, preferences, parent, TrennicTestCatalogue::Trennic, trennicPages())
    , ui(new Ui::u_TrennicTestSetup)
{
    ui->setupUi(this);
    initialise(readOnly);
}

u_TrennicTestSetup::~u_TrennicTestSetup()
{
    delete ui;
}

QWidget* u_TrennicTestSetup::firstControl() const
{
    return ui->cmbTestCategory;
}

int u_TrennicTestSetup::getNextState(int state)
{
    bool unknown = false;
    const int next = TrennicWizardRules::trennicNextState(state, ui->cmbTestCategory->currentText(),
                                                         ui->cmbMeterTestType->currentText(),
                                                         ui->cmbLoadType->currentText(), &unknown);
    if (unknown)
        qWarning().noquote() << signature("PageState", "getNextState(PageState)")
                             << QStringLiteral("Internal Error: Should not reach here \"%1 is not a valid category!")
                                    .arg(ui->cmbTestCategory->currentText());
    return next;
}

bool u_TrennicTestSetup::goToFamilyState(int state)
{
    QWidget* focus = nullptr;
    switch (state) {
    case TrennicWizardRules::TestCategoryPage:
        focus = ui->cmbTestCategory;
        break;
    case TrennicWizardRules::CtTestTypePage:
        focus = ui->cmbCtTestType;
        break;
    case TrennicWizardRules::VtTestTypePage:
        focus = ui->cmbVtTestType;
        break;
    case TrennicWizardRules::SiteScanPage:
        focus = ui->chkWfmCapture;
        break;
    default:
        return false;
    }
    ui->stackedWidget->setCurrentIndex(state);
    focusAndSelect(focus);
    return true;
}

void u_TrennicTestSetup::setFamilyTestSetup(const TestSetup& setup)
{
    const QString ct = TrennicTestCatalogue::ctTestTypeText(setup.testType);
    if (!ct.isEmpty())
        ui->cmbCtTestType->setCurrentText(ct);
    if (setup.testType == TestSetup::VtVerification)
        ui->cmbVtTestType->setCurrentText(QStringLiteral("VT Verification"));
    if (TestSetup::isSiteScanTest(setup.testType))
        ui->chkWfmCapture->setChecked(setup.testType == TestSetup::SiteScanPlus);

    if (TestSetup::isMeterTest(setup.testType))
        ui->cmbTestCategory->setCurrentText(QStringLiteral("Meter Test"));
    else if (TestSetup::isCtTest(setup.testType))
        ui->cmbTestCategory->setCurrentText(QStringLiteral("CT Test"));
    else if (TestSetup::isVtTest(setup.testType))
        ui->cmbTestCategory->setCurrentText(QStringLiteral("VT Test"));
    else if (TestSetup::isSiteScanTest(setup.testType))
        ui->cmbTestCategory->setCurrentText(QStringLiteral("Site Scan"));
}

TestSetup u_TrennicTestSetup::getTestSetup()
{
    TestSetup result = m_testSetup;
    const QString category = ui->cmbTestCategory->currentText();
    const QString sig = signature("TestSetup", "getTestSetup()");
    if (category == QLatin1String("Meter Test")) {
        takeMeterPages(result);
    } else if (category == QLatin1String("CT Test")) {
        const int type = TrennicTestCatalogue::ctTestTypeFromText(ui->cmbCtTestType->currentText());
        if (type < 0)
            qWarning().noquote() << sig
                                 << QStringLiteral("Internal Error: Should not reach here.%1 is not valid CT test type!")
                                        .arg(ui->cmbCtTestType->currentText());
        else
            result.testType = TestSetup::TestType(type);
    } else if (category == QLatin1String("VT Test")) {
        const int type = TrennicTestCatalogue::vtTestTypeFromText(ui->cmbVtTestType->currentText());
        if (type < 0)
            qWarning().noquote() << sig
                                 << QStringLiteral("Internal Error: Should not reach here.%1is not valid VT test type!")
                                        .arg(ui->cmbVtTestType->currentText());
        else
            result.testType = TestSetup::TestType(type);
    } else if (category == QLatin1String("Site Scan")) {
        result.testType = ui->chkWfmCapture->isChecked() ? TestSetup::SiteScanPlus : TestSetup::SiteScanSimple;
    } else {
        qWarning().noquote() << sig
                             << QStringLiteral("Internal Error: Should not reach here.%1 is not valid!").arg(category);
    }
    applyTag(result);
    if (TestSetup::isCtTest(result.testType) || TestSetup::isVtTest(result.testType)
        || TestSetup::isSiteScanTest(result.testType))
        result.mtTag = result.getDefaultTag();
    return result;
}

void u_TrennicTestSetup::on_cmbTestCategory_currentTextChanged(const QString& text)
{
    const auto& notes = TrennicTestCatalogue::testCategoryDescriptions(family);
    const auto found = notes.constFind(text);
    if (found == notes.constEnd()) {
        qWarning().noquote() << signature("void", "on_cmbTestCategory_currentTextChanged(const QString&)")
                             << QStringLiteral("Internal Error: %1 is not a valid test category!").arg(text);
        return;
    }
    ui->lblTestCategNote->setText(found.value());
    updateNextButton(m_pageState);
}

void u_TrennicTestSetup::on_cmbCtTestType_currentTextChanged(const QString& text)
{
    const auto& notes = TrennicTestCatalogue::ctTestTypeDescriptions(family);
    const auto found = notes.constFind(text);
    if (found == notes.constEnd()) {
        qWarning().noquote() << signature("void", "on_cmbCtTestType_currentTextChanged(const QString&)")
                             << QStringLiteral("Internal Error: %1 is not a valid CT test type!").arg(text);
        return;
    }
    ui->lblCtTestTypeNote->setText(found.value());
    updateNextButton(m_pageState);
}

void u_TrennicTestSetup::on_cmbVtTestType_currentTextChanged(const QString& text)
{
    const auto& notes = TrennicTestCatalogue::vtTestTypeDescriptions(family);
    const auto found = notes.constFind(text);
    if (found == notes.constEnd()) {
        qWarning().noquote() << signature("void", "on_cmbVtTestType_currentTextChanged(const QString&)")
                             << QStringLiteral("Internal Error: %1 is not a valid VT test type!").arg(text);
        return;
    }
    ui->lblVtTestTypeNote->setText(found.value());
    updateNextButton(m_pageState);
}
