#pragma once

#include "ui/wizards/TrennicWizardRules.h"
#include "ui/wizards/u_TrennicTestSetupBase.h"

namespace Ui {
class u_TrennicTestSetup;
}

// The wizard that builds one test of a Trennic sequence: a meter test with
// its load point (and its own currents for "ADV"), a CT or VT test, or a
// site scan. It writes nothing; the caller takes testSetup() after DONE.
class u_TrennicTestSetup : public u_TrennicTestSetupBase
{
    Q_OBJECT

public:
    using PageState = TrennicWizardRules::TrennicState;

    u_TrennicTestSetup(const TestSetup& testSetup, const Service& service, bool readOnly,
                       KelmPreferences preferences, QWidget* parent);
    ~u_TrennicTestSetup() override;

protected:
    int getNextState(int state) override;
    bool goToFamilyState(int state) override;
    void setFamilyTestSetup(const TestSetup& setup) override;
    TestSetup getTestSetup() override;
    QWidget* firstControl() const override;

private slots:
    void on_cmbTestCategory_currentTextChanged(const QString& text);
    void on_cmbCtTestType_currentTextChanged(const QString& text);
    void on_cmbVtTestType_currentTextChanged(const QString& text);

private:
    Ui::u_TrennicTestSetup* ui;
};
