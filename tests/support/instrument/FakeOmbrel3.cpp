#include "support/instrument/FakeOmbrel3.h"

#include <QDateTime>
#include <QUuid>

namespace {

QString key(const QString& command, const QString& type)
{
    return command + QLatin1Char('/') + type;
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Keys of the results the set keeps, as the wire writes 64-bit numbers
// (text): unique within the process and above the keys of hand-made records.
QString nextKey()
{
    static qint64 last = 0;
    last = qMax(last + 1, QDateTime::currentMSecsSinceEpoch() * 1000);
    return QString::number(last);
}

} // namespace

FakeOmbrel3::FakeOmbrel3(const QString& address, QObject* parent)
    : QObject(parent)
    , fake(address)
    , configuration(defaultConfiguration())
    , fixedConfig(defaultFixedConfig())
    , userPreferences(defaultUserPreferences())
    , systemStatus(defaultStatus())
    , activeSequence(QJsonObject{{"sequenceName", "Manual"}})
    , sequenceResults(QJsonArray{QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject(),
                                 QJsonObject()})
{
    install();
    playTimer.setSingleShot(false);
    connect(&playTimer, &QTimer::timeout, this, &FakeOmbrel3::playStep);
}

QJsonObject FakeOmbrel3::defaultConfiguration()
{
    return QJsonObject{{"rev", "1.0.0r"},
                       {"mainBoardPN", "300-1200-0042-A7B3"},
                       {"mainBoardSN", "10234-05-0117"},
                       {"systemModel", "OMBREL3"},
                       {"systemSerial", "OM3-000200"},
                       {"refXfrmModel", "RX-50"},
                       {"refXfrmSerial", "RX-0200"},
                       {"hwRev", "B"},
                       {"SOM", "som"},
                       {"maxRefRms", 23.0},
                       {"maxErrRms", 0.75},
                       {"hamMinRef", 0.04},
                       {"zeroPointRms", 0.001},
                       {"fullScaleRms", 5.0},
                       {"rcfSaturationThreshold", 1.05},
                       {"rcfMinimumThreshold", 0.85},
                       {"insertedBy", "factory"},
                       {"insertedDateTime", "2022-01-01 00:00:00.000"}};
}

QJsonObject FakeOmbrel3::defaultFixedConfig()
{
    return QJsonObject{{"softwareRev", "1.2.0r"},
                       {"linuxRev", "5.10"},
                       {"mbFpgaRev", "2.0.0r"},
                       {"dbSchemaRev", "1.0.0r"},
                       {"deviceModel", "OMBREL3"},
                       {"deviceSerial", "OM3-000200"},
                       {"deviceCalDate", "2023-02-01 12:00:00.000"},
                       {"technician", "K. Ito"},
                       {"thermalCutoff", 70},
                       {"thermalRestore", 50}};
}

QJsonObject FakeOmbrel3::defaultUserPreferences()
{
    return QJsonObject{{"rev", "1.0.0r"},
                       {"avrType", "absoluteValue"},
                       {"rType", "rcf"},
                       {"mType", "minutes"},
                       {"beeperSound", true},
                       {"useFahrenheit", false},
                       {"askPreTestNotes", false},
                       {"askPostTestNotes", true},
                       {"enableHttpServer", true},
                       {"userName", "TESTER"},
                       {"sysName", "OMBREL3"},
                       {"calDueNotifyDays", 30},
                       {"defaultCountry", "United States"},
                       {"defaultState", "TX"},
                       {"locationCode", "DAL-1"},
                       {"measureTime", 5},
                       {"showTcf", true},
                       {"useTightBurdenTolerance", false},
                       {"bypassCtCheck", false},
                       {"insertedBy", "TESTER"},
                       {"insertedDateTime", "2023-03-01 08:00:00.000"}};
}

QJsonObject FakeOmbrel3::defaultStatus()
{
    return QJsonObject{{"operatingMode", "idle"},
                       {"userInputState", "none"},
                       {"userInputStateMsg", ""},
                       {"boolReplyButtons", QJsonArray{"", ""}},
                       {"multiOptionReplyButtons", QJsonArray{"", "", ""}},
                       {"lastLoginDateTime", "2024-05-01 12:00:00.000"},
                       {"currentDateTime", "2024-05-01 12:34:56.789"},
                       {"unitTooHot", false},
                       {"ethernet", QJsonObject{{"ipAddress", "10.1.2.4"}, {"DHCP", false}}},
                       {"numOfJClients", 1},
                       {"numOfHClients", 0},
                       {"remoteControlled", false},
                       {"flashDriveAvailable", false},
                       {"testRatio", QJsonArray{0, 0}},
                       {"tutIndex", 0},
                       {"resultsSaved", true},
                       {"runningSetupCheck", false},
                       {"isRwbMeasuringOrHolding", false},
                       {"seqRunCounter", 0},
                       {"tickCounter", "1000"},
                       {"thdRef", 0.5},
                       {"thdError", 1.5},
                       {"thdTutMeas", 0.75},
                       {"subState", 0},
                       {"subStateCounter", 0},
                       {"subSubState", 0},
                       {"subSubStateCounter", 0}};
}

void FakeOmbrel3::updateStatus(const QJsonObject& changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        systemStatus.insert(it.key(), it.value());
}

void FakeOmbrel3::setOperatingMode(const QString& wireName)
{
    systemStatus.insert("operatingMode", wireName);
}

void FakeOmbrel3::setWaitState(const QString& wireName, const QString& message,
                               const QStringList& buttons)
{
    systemStatus.insert("userInputState", wireName);
    systemStatus.insert("userInputStateMsg", message);
    systemStatus.insert("boolReplyButtons", QJsonArray::fromStringList(buttons));
}

void FakeOmbrel3::showHeldRun()
{
    systemStatus.insert("operatingMode", "sequence");
    systemStatus.insert("resultsSaved", false);
}

void FakeOmbrel3::setActiveTest(int testIndex, int testIteration)
{
    QJsonObject result = systemStatus.value("activeTestResult").toObject();
    result.insert("testIndex", testIndex);
    result.insert("testIteration", testIteration);
    systemStatus.insert("activeTestResult", result);
}

void FakeOmbrel3::setOmitPayload(const QString& type, bool omit)
{
    if (omit)
        omitted.insert(type);
    else
        omitted.remove(type);
}

void FakeOmbrel3::setCommandError(const QString& command, const QString& type, int code,
                                  const QString& text)
{
    errors.insert(key(command, type), QJsonObject{{"errorCode", code}, {"errorString", text}});
}

void FakeOmbrel3::clearCommandError(const QString& command, const QString& type)
{
    errors.remove(key(command, type));
}

bool FakeOmbrel3::hasError(const QString& command, const QString& type, QJsonObject* error) const
{
    const auto it = errors.constFind(key(command, type));
    if (it == errors.constEnd())
        return false;
    *error = it.value();
    return true;
}

QJsonObject FakeOmbrel3::reply(const QString& command, const QString& type,
                               const QJsonValue& payload) const
{
    QJsonObject out;
    if (hasError(command, type, &out))
        return out;
    if (!omitted.contains(type))
        out.insert(type, payload);
    return out;
}

void FakeOmbrel3::install()
{
    const auto get = [this](const QString& type, std::function<QJsonValue()> payload) {
        fake.setHandler("get", type, [this, type, payload](const QJsonObject&) {
            return reply("get", type, payload());
        });
    };
    get("configuration", [this] { return configuration; });
    get("fixedConfig", [this] { return fixedConfig; });
    get("userPreferences", [this] { return userPreferences; });
    get("systemStatus", [this] { return systemStatus; });
    get("activeSequence", [this] { return activeSequence; });
    get("sequenceResults", [this] { return sequenceResults; });

    const auto set = [this](const QString& command, const QString& type,
                            std::function<void(const QJsonObject&)> keep) {
        fake.setHandler(command, type, [this, command, type, keep](const QJsonObject& request) {
            QJsonObject error;
            if (hasError(command, type, &error))
                return error;
            keep(request);
            return QJsonObject();
        });
    };
    set("set", "userPreferences",
        [this](const QJsonObject& r) { userPreferences = r.value("userPreferences").toObject(); });
    set("set", "ctInfo", [this](const QJsonObject& r) {
        systemStatus.insert("ctInfo", r.value("ctInfo"));
        systemStatus.insert("testRatio", r.value("ratio"));
    });
    set("run", "sequenceMode", [this](const QJsonObject& r) {
        activeSequence = r.value("sequence").toObject();
        ++runsStarted;
        if (!holdRunStatus)
            showHeldRun();
        if (playStepMs > 0)
            startPlay();
    });
    set("run", "cancelSequence", [this](const QJsonObject&) {
        ++runsCancelled;
        playTimer.stop();
        systemStatus.insert("operatingMode", "idle");
        setWaitState("none", QString(), {QString(), QString()});
    });
    for (const QString& answer : {QStringLiteral("infoReply"), QStringLiteral("errorReply"),
                                  QStringLiteral("boolReply"), QStringLiteral("intReply"),
                                  QStringLiteral("doubleReply"), QStringLiteral("stringReply")}) {
        set("waitState", answer, [this, answer](const QJsonObject& r) {
            QJsonObject kept{{"type", answer}};
            if (r.contains("response"))
                kept.insert("response", r.value("response"));
            replies.append(kept);
            setWaitState("none", QString(), {QString(), QString()});
        });
    }
    set("elevated", "setConfig", [this](const QJsonObject& r) { configuration = r.value("config").toObject(); });
    set("elevated", "setCctBypassEnabled", [this](const QJsonObject& r) { bypass = r; });
    set("elevated", "engineeringCommand",
        [this](const QJsonObject& r) { engCommands.append(r.value("engCommand").toString()); });
}

QVector<int> FakeOmbrel3::activeTuts() const
{
    QVector<int> tuts;
    const QJsonArray cts = systemStatus.value("ctInfo").toArray();
    for (int tut = 0; tut < cts.size() && tut < 5; ++tut) {
        const QJsonArray ratios = cts.at(tut).toObject().value("ctRatios").toArray();
        if (!ratios.isEmpty() && ratios.first().toObject().value("priNoml").toDouble() != 0.0)
            tuts.append(tut);
    }
    return tuts;
}

void FakeOmbrel3::startPlay()
{
    plan.clear();
    for (const QJsonValue& setup : activeSequence.value("setups").toArray()) {
        const int iterations = qMax(1, setup.toObject().value("testIterations").toInt(1));
        for (int i = 0; i < iterations; ++i)
            plan.append(PlayStep{setup.toObject(), i});
    }
    planAt = 0;
    phase = 0;

    // A result per active TUT, without key until the run ends.
    const QJsonArray cts = systemStatus.value("ctInfo").toArray();
    const QJsonArray ratio = systemStatus.value("testRatio").toArray();
    QJsonArray results{QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject()};
    const QString start = now();
    for (int tut : activeTuts()) {
        const QJsonObject ct = cts.at(tut).toObject();
        results[tut] = QJsonObject{{"sequenceName", activeSequence.value("sequenceName")},
                                   {"ctKey", ct.value("recordKey")},
                                   {"ctSerial", ct.value("ctSerial")},
                                   {"ctModificationNum", ct.value("modificationNum").toInt()},
                                   {"ctPriNoml", ratio.at(0).toDouble()},
                                   {"ctSecNoml", ratio.at(1).toDouble()},
                                   {"deviceSerial", fixedConfig.value("deviceSerial")},
                                   {"deviceModel", fixedConfig.value("deviceModel")},
                                   {"deviceSoftwareRev", fixedConfig.value("softwareRev")},
                                   {"userName", userPreferences.value("userName")},
                                   {"preTestNotes", activeSequence.value("preTestNotes")},
                                   {"testLocation", userPreferences.value("locationCode")},
                                   {"startTime", start},
                                   {"endTime", start},
                                   {"results", QJsonArray()}};
    }
    sequenceResults = results;
    if (plan.isEmpty()) {
        finishPlay();
        return;
    }
    playStep();
    playTimer.start(playStepMs);
}

void FakeOmbrel3::playStep()
{
    if (planAt >= plan.size()) {
        finishPlay();
        return;
    }
    const PlayStep& step = plan.at(planAt);
    const QVector<int> tuts = activeTuts();
    const int testIndex = step.setup.value("testIndex").toInt();
    switch (phase) {
    case 0: // configuring
        systemStatus.insert("activeTestSetup", step.setup);
        systemStatus.insert("activeTestResult", QJsonObject{{"testIndex", testIndex},
                                                            {"testIteration", step.iteration},
                                                            {"testType", step.setup.value("testType")}});
        systemStatus.insert("tutIndex", tuts.isEmpty() ? 0 : tuts.first());
        systemStatus.insert("isRwbMeasuringOrHolding", false);
        phase = 1;
        return;
    case 1: // measuring
        systemStatus.insert("isRwbMeasuringOrHolding", true);
        phase = 2;
        return;
    default: { // reported
        QJsonArray results = sequenceResults.toArray();
        const double secondary = step.setup.value("xfrmTargetSec").toDouble(-1.0);
        for (int tut : tuts) {
            QJsonObject result = results.at(tut).toObject();
            QJsonArray tests = result.value("results").toArray();
            const QJsonObject measurement{{"priCurrent", 400.0},   {"secCurrent", 5.0},
                                          {"targetBurden", 0.1},   {"measuredBurden", 0.1},
                                          {"rcf", 1.0002},         {"deltaPhase", 0.01},
                                          {"computedAccClass", 0.3}};
            tests.append(QJsonObject{{"testIndex", testIndex},
                                     {"testIteration", step.iteration},
                                     {"testType", step.setup.value("testType")},
                                     {"passed", true},
                                     {"testSecondary", secondary == 0.0 ? -1.0 : secondary},
                                     {"testBurden", step.setup.value("xfrmTargetBurden")},
                                     {"nameplateRatioPrimary", result.value("ctPriNoml").toInt()},
                                     {"nameplateRatioSecondary", result.value("ctSecNoml").toInt()},
                                     {"burdenAndRatioMeasurements", QJsonArray{measurement}}});
            result.insert("results", tests);
            results[tut] = result;
        }
        sequenceResults = results;
        systemStatus.insert("isRwbMeasuringOrHolding", false);
        ++planAt;
        phase = 0;
        return;
    }
    }
}

void FakeOmbrel3::finishPlay()
{
    playTimer.stop();
    const QString end = now();
    const QString by = userPreferences.value("userName").toString();
    QJsonArray results = sequenceResults.toArray();
    for (int tut = 0; tut < results.size(); ++tut) {
        QJsonObject result = results.at(tut).toObject();
        if (result.isEmpty())
            continue;
        const QString resultKey = nextKey();
        result.insert("recordKey", resultKey);
        result.insert("insertedBy", by);
        result.insert("insertedDateTime", end);
        result.insert("sequenceResultId", QUuid::createUuid().toString());
        result.insert("endTime", end);
        QJsonArray tests = result.value("results").toArray();
        for (int t = 0; t < tests.size(); ++t) {
            QJsonObject test = tests.at(t).toObject();
            const QString testKey = nextKey();
            test.insert("recordKey", testKey);
            test.insert("insertedBy", by);
            test.insert("insertedDateTime", end);
            test.insert("ctSequenceResultKey", resultKey);
            QJsonArray measurements = test.value("burdenAndRatioMeasurements").toArray();
            for (int m = 0; m < measurements.size(); ++m) {
                QJsonObject measurement = measurements.at(m).toObject();
                measurement.insert("recordKey", nextKey());
                measurement.insert("insertedBy", by);
                measurement.insert("insertedDateTime", end);
                measurement.insert("ctTestResultKey", testKey);
                measurements[m] = measurement;
            }
            test.insert("burdenAndRatioMeasurements", measurements);
            tests[t] = test;
        }
        result.insert("results", tests);
        results[tut] = result;
    }
    sequenceResults = results;
    systemStatus.insert("operatingMode", "idle");
    systemStatus.insert("isRwbMeasuringOrHolding", false);
    systemStatus.insert("resultsSaved", true);
}
