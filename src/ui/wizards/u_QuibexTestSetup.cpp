#include "ui/wizards/u_QuibexTestSetup.h"

#include "ui_u_QuibexTestSetup.h"

#include <QDebug>

namespace {

constexpr u_TrennicTestSetupBase::Pages quibexPages()
{
    return {TrennicWizardRules::QuibexMeterTestTypePage, TrennicWizardRules::QuibexLoadTypePage,
            TrennicWizardRules::QuibexAdvancedLoadPage, TrennicWizardRules::QuibexAccuracyPage,
            TrennicWizardRules::QuibexDonePage};
}

} // namespace

u_QuibexTestSetup::u_QuibexTestSetup(const TestSetup& testSetup, const Service& service, bool readOnly,
                                     KelmPreferences preferences, QWidget* parent)
    : u_TrennicTestSetupBase(testSetup, service, preferences, parent, TrennicTestCatalogue::Quibex, quibexPages())
    , ui(new Ui::u_QuibexTestSetup)
{
    ui->setupUi(this);
    initialise(readOnly);
}

u_QuibexTestSetup::~u_QuibexTestSetup()
{
    delete ui;
}

QWidget* u_QuibexTestSetup::firstControl() const
{
    return nullptr;
}

int u_QuibexTestSetup::getNextState(int state)
{
    qDebug().noquote() << signature("PageState", "getNextState(const PageState&)") << " curent state: " << state;
    return TrennicWizardRules::quibexNextState(state, ui->cmbMeterTestType->currentText(),
                                               ui->cmbLoadType->currentText());
}

bool u_QuibexTestSetup::goToFamilyState(int state)
{
    // The site scan page is in the form only: its state shows nothing.
    return state == TrennicWizardRules::QuibexSiteScanPage;
}

void u_QuibexTestSetup::setFamilyTestSetup(const TestSetup& setup)
{
    Q_UNUSED(setup);
}

TestSetup u_QuibexTestSetup::getTestSetup()
{
    TestSetup result = m_testSetup;
    takeMeterPages(result);
    applyTag(result);
    return result;
}
