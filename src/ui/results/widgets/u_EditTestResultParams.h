#pragma once

#include "records/EvseTestResult.h"
#include "records/MeterTestResult.h"
#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_EditTestResultParams;
}

// Lets the user correct the parameters that decide whether a saved test
// passed: tolerance and register reading of a meter test; tolerance, the
// charger's energy reading, price and sales amount of an EVSE test. Works on
// a copy and saves nothing: after Accepted the caller reads meterResult or
// evseResult, in which only the values the user changed differ.
class u_EditTestResultParams : public Iu_Popup
{
    Q_OBJECT

public:
    u_EditTestResultParams(const MeterTestResult& result, const KelmPreferences& prefs, QWidget* parent);
    u_EditTestResultParams(const EvseTestResult& result, const KelmPreferences& prefs, QWidget* parent);
    ~u_EditTestResultParams() override;

    MeterTestResult meterResult;
    EvseTestResult evseResult;

private slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();

private:
    void setUpForm();
    void prepareMeter();
    void prepareEvse();
    bool readsMeasured() const;

    Ui::u_EditTestResultParams* ui;
    int resultTestType = -1;
    // What each box showed when the editor opened.
    double shownMeasured = 0.0;
    double shownMeterTolerance = 0.0;
    double shownEvseTolerance = 0.0;
    double shownEvseEnergy = 0.0;
    double shownEvsePrice = 0.0;
    double shownEvseSale = 0.0;
};
