#include "remote/core/JsonMaster.h"

#include "remote/core/I_Jsonable.h"
#include "remote/documents/Configuration.h"
#include "remote/documents/Preferences.h"
#include "remote/records/Sequence.h"
#include "remote/records/Site.h"
#include "remote/records/WaveformSetup.h"

#include <QDateTime>

namespace kelmremote {

namespace {

using Payload = std::initializer_list<QPair<QString, QJsonValue>>;

// "command", then "mode" or "type" when the command has one, then the
// payload members.
QJsonObject request(const QString& command, const QString& subKey, const QString& sub,
                    Payload payload = {})
{
    QJsonObject json{{QStringLiteral("command"), command}};
    if (!subKey.isEmpty())
        json.insert(subKey, sub);
    for (const auto& member : payload)
        json.insert(member.first, member.second);
    return json;
}

QJsonObject run(const QString& mode, Payload payload = {})
{
    return request(QStringLiteral("run"), QStringLiteral("mode"), mode, payload);
}

QJsonObject set(const QString& type, Payload payload)
{
    return request(QStringLiteral("set"), QStringLiteral("type"), type, payload);
}

QJsonObject waitState(const QString& type, Payload payload = {})
{
    return request(QStringLiteral("waitState"), QStringLiteral("type"), type, payload);
}

QJsonObject elevated(const QString& type, Payload payload = {})
{
    return request(QStringLiteral("elevatedCommand"), QStringLiteral("type"), type, payload);
}

QPair<QString, QJsonValue> member(const QString& key, const QJsonValue& value)
{
    return {key, value};
}

QPair<QString, QJsonValue> byte(const QString& key, quint8 value)
{
    return {key, int(value)};
}

} // namespace

ErrorCodeString JsonMaster::startSequence(const Sequence& sequence, jLambda resLambda,
                                          nLambda timLambda)
{
    return sendAndParse(run(QStringLiteral("sequenceMode"),
                            {member(QStringLiteral("sequence"), sequence.toJson())}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::runPulseAlignMode(const WaveformSetup& cdefs, jLambda resLambda,
                                              nLambda timLambda)
{
    return sendAndParse(
        run(QStringLiteral("pulseAlignMode"), {member(QStringLiteral("cdefs"), cdefs.toJson())}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::skipCurrentTest(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(run(QStringLiteral("skipTest")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::gotoIdleMode(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(run(QStringLiteral("idleMode")), resLambda, timLambda);
}

// The site command has no "type".
ErrorCodeString JsonMaster::setSite(const Site& site, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(request(QStringLiteral("set"), QString(), QString(),
                                {member(QStringLiteral("site"), site.toJson())}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::beep(quint8 ms, quint8 repeats, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        run(QStringLiteral("beep"), {byte(QStringLiteral("ms"), ms), byte(QStringLiteral("repeats"), repeats)}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::setUserName(const QString& userName, jLambda resLambda,
                                        nLambda timLambda)
{
    return sendAndParse(
        set(QStringLiteral("userName"), {member(QStringLiteral("userName"), userName)}), resLambda,
        timLambda);
}

// The time in its own zone, without milliseconds.
ErrorCodeString JsonMaster::setTime(const QDateTime& time, const QString& timezone,
                                    jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        set(QStringLiteral("time"),
            {member(QStringLiteral("time"), time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
             member(QStringLiteral("timezone"), timezone)}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::setUserPreferences(const Preferences& userPrefs, jLambda resLambda,
                                               nLambda timLambda)
{
    return sendAndParse(set(QStringLiteral("newUserPreferences"),
                            {member(QStringLiteral("userPrefs"), userPrefs.toJson())}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::continueReply(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(waitState(QStringLiteral("continue")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::infoAck(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(waitState(QStringLiteral("infoAck")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::errorAck(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(waitState(QStringLiteral("errorAck")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::boolReply(bool response, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        waitState(QStringLiteral("boolReply"), {member(QStringLiteral("response"), response)}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::intReply(int response, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        waitState(QStringLiteral("intReply"), {member(QStringLiteral("response"), response)}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::doubleReply(double response, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        waitState(QStringLiteral("doubleReply"), {member(QStringLiteral("response"), response)}),
        resLambda, timLambda);
}

// The instruments expect this type with a capital S.
ErrorCodeString JsonMaster::stringReply(const QString& response, jLambda resLambda,
                                        nLambda timLambda)
{
    return sendAndParse(
        waitState(QStringLiteral("StringReply"), {member(QStringLiteral("response"), response)}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::startWfgCalibration(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("startWfgCalibration")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::setConfig(const Configuration& config, jLambda resLambda,
                                      nLambda timLambda)
{
    return sendAndParse(
        elevated(QStringLiteral("setConfig"), {member(QStringLiteral("config"), config.toJson())}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::setAndStartAcquire(const I_Jsonable& acquire, jLambda resLambda,
                                               nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("SET_AND_START_ACQUIRE"),
                                 {member(QStringLiteral("acquire"), acquire.toJson())}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getStatus(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("GET_STATUS")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::setCalibration(const I_Jsonable& calibration, jLambda resLambda,
                                           nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("SET_CALIBRATION"),
                                 {member(QStringLiteral("calibration"), calibration.toJson())}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getCalibration(jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("GET_CALIBRATION")), resLambda, timLambda);
}

ErrorCodeString JsonMaster::getTdPowerInst(quint8 powPair, quint8 index, jLambda resLambda,
                                           nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("GET_TD_POWER_INST"),
                                 {byte(QStringLiteral("powPair"), powPair),
                                  byte(QStringLiteral("index"), index)}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getFdPowerInst(quint8 powPair, quint8 index, jLambda resLambda,
                                           nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("GET_FD_POWER_INST"),
                                 {byte(QStringLiteral("powPair"), powPair),
                                  byte(QStringLiteral("index"), index)}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getTdPowerSummary(quint8 powPair, jLambda resLambda,
                                              nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("GET_TD_POWER_SUMMARY"),
                                 {byte(QStringLiteral("powPair"), powPair)}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getFdPowerSummary(quint8 powPair, jLambda resLambda,
                                              nLambda timLambda)
{
    return sendAndParse(elevated(QStringLiteral("GET_FD_POWER_SUMMARY"),
                                 {byte(QStringLiteral("powPair"), powPair)}),
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getRawData(quint8 chan, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        elevated(QStringLiteral("GET_RAW_DATA"), {byte(QStringLiteral("chan"), chan)}), resLambda,
        timLambda);
}

ErrorCodeString JsonMaster::getVectorData(quint8 chan, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        elevated(QStringLiteral("GET_VECTOR_DATA"), {byte(QStringLiteral("chan"), chan)}),
        resLambda, timLambda);
}

ErrorCodeString JsonMaster::getEngData(quint8 chan, jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(
        elevated(QStringLiteral("GET_ENG_DATA"), {byte(QStringLiteral("chan"), chan)}), resLambda,
        timLambda);
}

} // namespace kelmremote
