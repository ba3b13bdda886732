#include "ui/wizards/VorelTestSetupRules.h"

#include "instruments/tables/Service.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace {

QString trWizard(const char* text)
{
    return QCoreApplication::translate("u_VorelTestSetup", text);
}

const QHash<QString, const char*>& loadNotes()
{
    static const QHash<QString, const char*> notes{
        {QStringLiteral("FL"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Full Load \n(Phantom full load)")},
        {QStringLiteral("LL"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Light Load \n(Phantom light load - 10% of TA)")},
        {QStringLiteral("PF"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Power Factor Full Load \n(1/2 power factor of phantom full load)")},
        {QStringLiteral("PFL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Power Factor Light Load \n(1/2 power factor of phantom light lo ad)")},
        {QStringLiteral("RFL"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Reverse Full Load \n(Phantom full load)")},
        {QStringLiteral("RLL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Reverse Light Load \n(Phantom light load - 10% of TA)")},
        {QStringLiteral("ADV"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Advance Load \n(User defined phantom load)")},
        {QStringLiteral("CR"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Creepage Test")},
        {QStringLiteral("AFL"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Element A Full Load \n(Phantom full load)")},
        {QStringLiteral("ALL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Element A Light Load \n(Phantom light load - 10% of TA)")},
        {QStringLiteral("APF"), QT_TRANSLATE_NOOP("u_VorelTestSetup",
                                                  "Element A Power Factor Full Load \n(1/2 power factor of phantom full load)")},
        {QStringLiteral("APFL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup",
                           "Element A Power Factor Light Load \n(1/2 power factor of phantom light load)")},
        {QStringLiteral("BFL"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Element B Full Load \n(Phantom full load)")},
        {QStringLiteral("BLL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Element B Light Load \n(Phantom light load - 10% of TA)")},
        {QStringLiteral("BPF"), QT_TRANSLATE_NOOP("u_VorelTestSetup",
                                                  "Element B Power Factor Full Load \n(1/2 power factor of phantom full load)")},
        {QStringLiteral("BPFL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup",
                           "Element B Power Factor Light Load \n(1/2 power factor of phantom light load)")},
        {QStringLiteral("CFL"), QT_TRANSLATE_NOOP("u_VorelTestSetup", "Element C Full Load \n(Phantom full load)")},
        {QStringLiteral("CLL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Element C Light Load \n(Phantom light load - 10% of TA)")},
        {QStringLiteral("CPF"), QT_TRANSLATE_NOOP("u_VorelTestSetup",
                                                  "Element C Power Factor Full Load \n(1/2 power factor of phantom full load)")},
        {QStringLiteral("CPFL"),
         QT_TRANSLATE_NOOP("u_VorelTestSetup",
                           "Element C Power Factor Light Load \n(1/2 power factor of phantom light load)")},
    };
    return notes;
}

const QStringList& phantomLoads()
{
    static const QStringList codes{QStringLiteral("FL"),  QStringLiteral("LL"),  QStringLiteral("PF"),
                                   QStringLiteral("PFL"), QStringLiteral("RFL"), QStringLiteral("RLL")};
    return codes;
}

const VorelTestSetupRules::TestTypeRow* rowOfText(const QString& text)
{
    for (const auto& row : VorelTestSetupRules::testTypes())
        if (row.text == text)
            return &row;
    return nullptr;
}

} // namespace

const QVector<VorelTestSetupRules::TestTypeRow>& VorelTestSetupRules::testTypes()
{
    static const QVector<TestTypeRow> rows{
        {QStringLiteral("Accuracy"), TestSetup::MeterAccuracy,
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Meter accuracy tests"), AccuracyPage},
        {QStringLiteral("Time Run"), TestSetup::MeterTimeRun,
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Meter time run tests"), TimeRunPage},
        {QStringLiteral("Drive"), TestSetup::MeterDrive,
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Applies a load to the meter for a set time"), DrivePage},
        {QStringLiteral("Timed Register"), TestSetup::MeterTimedRegister,
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Accuracy test using the internal meter register"), TimedRegisterPage},
        {QStringLiteral("Energy Delivery"), TestSetup::MeterEnergyDelivery,
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Deliver a pre-determined amount of energy to the meter"),
         EnergyDeliveryPage},
        {QStringLiteral("Demand"), TestSetup::MeterDemand, QT_TRANSLATE_NOOP("u_VorelTestSetup", "Meter demand tests"),
         DemandPage},
        {QStringLiteral("Meter Readings"), TestSetup::MeterReadings,
         QT_TRANSLATE_NOOP("u_VorelTestSetup", "Enter Meter display readings"), NoPage},
    };
    return rows;
}

QString VorelTestSetupRules::testTypeNote(const QString& text)
{
    const TestTypeRow* row = rowOfText(text);
    return row ? trWizard(row->note) : QString();
}

VorelTestSetupRules::Page VorelTestSetupRules::pageOfTestType(const QString& text)
{
    const TestTypeRow* row = rowOfText(text);
    return row ? row->page : NoPage;
}

QString VorelTestSetupRules::testTypeText(int type)
{
    for (const auto& row : testTypes())
        if (row.type == type)
            return row.text;
    return testTypes().first().text;
}

QString VorelTestSetupRules::loadTypeNote(const QString& code)
{
    const auto it = loadNotes().constFind(code);
    return it == loadNotes().constEnd() ? QString() : trWizard(it.value());
}

QString VorelTestSetupRules::loadItemText(const QString& code)
{
    if (phantomLoads().contains(code))
        return code + QStringLiteral(" / S") + code;
    return code;
}

QStringList VorelTestSetupRules::loadCodes(const Service& service)
{
    QStringList codes;
    for (const QString& code : service.loadPoints)
        if (code != QLatin1String("CL"))
            codes << code;
    return codes;
}

QString VorelTestSetupRules::focusFieldOfPage(int page)
{
    switch (page) {
    case AccuracyPage:
        return QStringLiteral("spnPulsesAcc");
    case TimeRunPage:
        return QStringLiteral("teTimeTimRun");
    case DemandPage:
        return QStringLiteral("teSubIntervalDem");
    case EnergyDeliveryPage:
        return QStringLiteral("spnEnergyED");
    case TimedRegisterPage:
        return QStringLiteral("teTimeTmdReg");
    case DrivePage:
        return QStringLiteral("teTimeDrive");
    default:
        return QString();
    }
}

VorelTestSetupRules::Page VorelTestSetupRules::backTarget(int page, const QString& loadCode)
{
    if (page == TestTypePage || page == LoadTypePage)
        return TestTypePage;
    if (page == AdvancedPage)
        return LoadTypePage;
    if (page >= AccuracyPage && page <= DrivePage)
        return loadCode == QLatin1String("ADV") ? AdvancedPage : LoadTypePage;
    return NoPage;
}

VorelTestSetupRules::Parameters VorelTestSetupRules::parametersFor(int type, const QString& chosenCode,
                                                                   const TestSetup& held)
{
    Parameters p;
    const bool fullLoad = chosenCode == QLatin1String("FL") || chosenCode == QLatin1String("RFL");
    switch (type) {
    case TestSetup::MeterAccuracy:
        p.pulses = fullLoad ? 5 : 1;
        p.weight = fullLoad ? 3.0 : 1.0;
        break;
    case TestSetup::MeterTimeRun:
    case TestSetup::MeterEnergyDelivery:
        p.weight = fullLoad ? 3.0 : 1.0;
        break;
    case TestSetup::MeterDrive:
    case TestSetup::MeterTimedRegister:
    case TestSetup::MeterDemand:
        break;
    default:
        p.supported = false;
        return p;
    }
    if (held.wfgSetupName != chosenCode)
        return p;
    p.fromHeld = true;
    p.pulses = held.mtTargetPulses;
    p.weight = held.mtWeight;
    p.iterations = held.testIterations;
    p.tolerance = held.mtTolerance;
    p.seconds = held.mtTargetSeconds;
    p.intervalSeconds = held.mtTargetIntervalSeconds;
    p.subIntervalSeconds = held.mtTargetSubIntervalSeconds;
    p.energy = held.mtTargetEnergyDeliver;
    p.measureType = held.mtMeasureType;
    return p;
}

QTime VorelTestSetupRules::timeOfSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return QTime(0, 0);
    const qint64 whole = static_cast<qint64>(std::trunc(seconds));
    const qint64 day = 24 * 3600;
    return QTime(0, 0).addSecs(static_cast<int>(((whole % day) + day) % day));
}
