#pragma once

#include "ui/wizards/TrennicWizardRules.h"
#include "ui/wizards/u_TrennicTestSetupBase.h"

namespace Ui {
class u_QuibexTestSetup;
}

// The wizard that builds one meter test of a Quibex sequence: its type, its
// load point (its own currents for "ADV") and its parameters. It writes
// nothing; the caller takes testSetup() after DONE.
class u_QuibexTestSetup : public u_TrennicTestSetupBase
{
    Q_OBJECT

public:
    using PageState = TrennicWizardRules::QuibexState;

    u_QuibexTestSetup(const TestSetup& testSetup, const Service& service, bool readOnly,
                      KelmPreferences preferences, QWidget* parent);
    ~u_QuibexTestSetup() override;

protected:
    int getNextState(int state) override;
    bool goToFamilyState(int state) override;
    void setFamilyTestSetup(const TestSetup& setup) override;
    TestSetup getTestSetup() override;
    QWidget* firstControl() const override;

private:
    Ui::u_QuibexTestSetup* ui;
};
