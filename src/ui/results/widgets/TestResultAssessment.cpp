#include "ui/results/widgets/TestResultAssessment.h"

#include <QDebug>

#include <cmath>

double TestResultAssessment::referenceEnergy(const MeterTestResult& result)
{
    switch (result.measureType) {
    case TestSetup::Wh:
        return result.metrologyResult.totalWh;
    case TestSetup::VARh:
        return result.metrologyResult.totalVarh;
    case TestSetup::VAh:
        return result.metrologyResult.totalVah;
    }
    qWarning().noquote() << "void u_ViewSequenceResultPopup::on_btnEdit_clicked()"
                         << "Unknown mType";
    return result.metrologyResult.totalWh;
}

bool TestResultAssessment::assessMeter(MeterTestResult& result)
{
    const double reference = std::fabs(referenceEnergy(result));
    if (reference == 0.0 || !std::isfinite(reference))
        return false;
    result.percentError = (result.meterMeasured - reference) * 100.0 / reference;
    result.passed = !std::isnan(result.percentError) && result.tolerance >= std::fabs(result.percentError);
    return true;
}

bool TestResultAssessment::sameEvseResult(const EvseTestResult& a, const EvseTestResult& b)
{
    return a == b && a.tolerance == b.tolerance && a.evseEnergyReading == b.evseEnergyReading
           && a.pricePerKWh == b.pricePerKWh && a.evseSalesAmount == b.evseSalesAmount;
}
