#include "instruments/ombrel3/Ombrel3Status.h"

#include "core/FieldTable.h"
#include "instruments/ombrel3/Ombrel3Names.h"

namespace {

using D = Ombrel3Status;
using ombrel3_names::nameOrZero;
using ombrel3_names::readNameOrZero;

const FieldTable<D>& table()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add("operatingMode", &D::operatingMode)
        .add("userInputState", &D::userInputState)
        .add("userInputStateMsg", &D::userInputStateMsg)
        .add("boolReplyButtons", &D::boolReplyButtons)
        .add("multiOptionReplyButtons", &D::multiOptionReplyButtons)
        .add("lastLoginDateTime", &D::lastLoginDateTime)
        .add("currentDateTime", &D::currentDateTime)
        .add("temperatures", &D::temperatures)
        .add("unitTooHot", &D::unitTooHot)
        .add("ethernet", &D::ethernet)
        .add("numOfJClients", &D::numOfJClients)
        .add("numOfHClients", &D::numOfHClients)
        .add("remoteControlled", &D::remoteControlled)
        .add("flashDriveAvailable", &D::flashDriveAvailable)
        .add("ctInfo", &D::ctInfo)
        .add("testRatio", &D::testRatio)
        .add("tutIndex", &D::tutIndex)
        .add("activeTestSetup", &D::activeTestSetup)
        .add("activeTestResult", &D::activeTestResult)
        .add("resultsSaved", &D::resultsSaved)
        .add("runningSetupCheck", &D::runningSetupCheck)
        .add("isRwbMeasuringOrHolding", &D::isRwbMeasuringOrHolding)
        .add("seqRunCounter", &D::seqRunCounter)
        .add("tickCounter", &D::tickCounter)
        .add("ombrelLive", &D::ombrelLive)
        .add("ombrelAvg", &D::ombrelAvg)
        .add("ombrelStd", &D::ombrelStd)
        .add("ombrelSummaryAvg", &D::ombrelSummaryAvg)
        .add("ombrelSummaryStd", &D::ombrelSummaryStd)
        .add("burdenLive", &D::burdenLive)
        .add("burdenAvg", &D::burdenAvg)
        .add("burdenStd", &D::burdenStd)
        .add("burdenSummaryAvg", &D::burdenSummaryAvg)
        .add("burdenSummaryStd", &D::burdenSummaryStd)
        .add("thdRef", &D::thdRef)
        .add("thdError", &D::thdError)
        .add("thdTutMeas", &D::thdTutMeas)
        .add("subState", &D::subState)
        .add("subStateCounter", &D::subStateCounter)
        .add("subSubState", &D::subSubState)
        .add("subSubStateCounter", &D::subSubStateCounter);
    return t;
}

} // namespace

const QMap<int, QString>& ombrel3OperatingModeNames()
{
    static const QMap<int, QString> names{{D::idle, QStringLiteral("idle")},
                                          {D::sequence, QStringLiteral("sequence")},
                                          {D::systemTest, QStringLiteral("systemTest")},
                                          {D::externalCalibration, QStringLiteral("externalCalibration")}};
    return names;
}

const QMap<int, QString>& ombrel3UserWaitStateNames()
{
    static const QMap<int, QString> names{{D::none, QStringLiteral("none")},
                                          {D::delay, QStringLiteral("delay")},
                                          {D::paused, QStringLiteral("paused")},
                                          {D::infoMsg, QStringLiteral("infoMsg")},
                                          {D::errorMsg, QStringLiteral("errorMsg")},
                                          {D::waitForBool, QStringLiteral("waitForBool")},
                                          {D::waitForInt, QStringLiteral("waitForInt")},
                                          {D::waitForDouble, QStringLiteral("waitForDouble")},
                                          {D::waitForString, QStringLiteral("waitForString")}};
    return names;
}

QJsonValue toJsonValue(Ombrel3Status::OMBREL3_OPERATING_MODE mode)
{
    return nameOrZero(ombrel3OperatingModeNames(), mode);
}

QJsonValue toJsonValue(Ombrel3Status::OMBREL3_USER_WAIT_STATE state)
{
    return nameOrZero(ombrel3UserWaitStateNames(), state);
}

void fromJsonValue(const QJsonValue& value, Ombrel3Status::OMBREL3_OPERATING_MODE& mode)
{
    readNameOrZero(ombrel3OperatingModeNames(), value, mode);
}

void fromJsonValue(const QJsonValue& value, Ombrel3Status::OMBREL3_USER_WAIT_STATE& state)
{
    readNameOrZero(ombrel3UserWaitStateNames(), value, state);
}

Ombrel3Status::Ombrel3Status()
    : lastLoginDateTime(QDateTime::currentDateTime())
    , currentDateTime(lastLoginDateTime)
{
}

Ombrel3Status::Ombrel3Status(const QJsonValue& value)
    : Ombrel3Status()
{
    table().read(value, *this);
}

QJsonObject Ombrel3Status::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3Status::operator==(const Ombrel3Status& other) const
{
    return table().equal(*this, other);
}
