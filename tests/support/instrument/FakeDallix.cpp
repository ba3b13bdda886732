/*
 * Answers tester commands from JSON documents held as members. The constructor fills them with
 * defaults, then install() registers the command handlers with the FakeInstrument. Reads go
 * through reply(), which looks for a scripted error first and for an omitted payload second; most
 * writes check hasError() themselves and then store what the request carried. Handlers look at the
 * members when a request arrives, so a setter called between two requests changes the next answer.
 */
#include "support/instrument/FakeDallix.h"

#include <QJsonArray>

namespace {

// Gives the lookup key of the scripted errors, such as "set/userPreferences". With the command in
// it, an error for "set" leaves "get" of the same type working.
QString key(const QString& command, const QString& type)
{
    return command + QLatin1Char('/') + type;
}

// Makes n equal readings for a group of sensors: filled(27.0, 4) gives an array of four times
// 27.0.
QJsonArray filled(double value, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(value);
    return a;
}

} // namespace

// customResponse starts as a JSON string, not as the null of a default QJsonValue, so
// customSerialBpp answers with text even when no response was scripted.
FakeDallix::FakeDallix(const QString& address, QObject* parent)
    : QObject(parent)
    , fake(address)
    , configuration(defaultConfiguration())
    , fixedConfig(defaultFixedConfig())
    , userPreferences(defaultUserPreferences())
    , systemStatus(defaultStatus())
    , customResponse(QString())
{
    install();
}

QJsonObject FakeDallix::defaultConfiguration()
{
    return QJsonObject{{"rev", "1.0.0r"},
                       {"mainBoardSN", "40001-03-0077"},
                       {"gfciBoardSN", "40002-03-0077"},
                       {"gpsBoardSN", ""},
                       {"pbBoardSN", ""},
                       {"mainBoardPN", "410-2000-0100-B2C4"},
                       {"gfciBoardPN", ""},
                       {"gpsBoardPN", ""},
                       {"pbBoardPN", ""},
                       {"model", "W7180"},
                       {"gfciMicroSwRev", "1.0.4r"},
                       {"hwRev", "B"},
                       {"SOM", "som-b"},
                       {"availableChargerTypes", QJsonArray{"CCS1_AC", "CCS1_DC"}},
                       {"insertedBy", "factory"},
                       {"insertedDateTime", "2022-05-01 10:00:00.000"}};
}

QJsonObject FakeDallix::defaultFixedConfig()
{
    const QJsonObject board{{"addr", 16},
                            {"bootLoaderVersion", "1.0.0r"},
                            {"bootLoaderSwName", "boot"},
                            {"mainAppVersion", "1.1.0r"},
                            {"mainAppSwName", "main"},
                            {"partNumber", ""},
                            {"serialNumber", ""},
                            {"runningAppVersion", "1.1.0r"},
                            {"runningAppSwName", "main"}};
    return QJsonObject{{"softwareRev", "1.3.2r"},
                       {"linuxRev", "6.1"},
                       {"fpgaRev", "1.0.0r"},
                       {"gfciDevInfo", board},
                       {"deviceModel", "W7180"},
                       {"deviceSerial", "W7-00077"},
                       {"deviceCalDate", "2022-05-02 09:30:00.000"},
                       {"thermalCutoff", 100},
                       {"thermalRestore", 80},
                       {"dbSchemaRev", "1.2.0r"},
                       {"buildDate", "May  1 2022"},
                       {"buildTime", "08:00:00"}};
}

QJsonObject FakeDallix::defaultUserPreferences()
{
    return QJsonObject{{"rev", "1.0.0r"},           {"beeperSound", true},
                       {"useFahrenheit", false},     {"brightnessAutoAdjust", false},
                       {"brightnessLevel", 70},      {"userName", "TESTER"},
                       {"sysName", "W7180"},         {"calDueNotifyDays", 30},
                       {"digitsForKWh", 4},          {"use50HzFreq", false},
                       {"defaultCountry", "Canada"}, {"defaultState", "QC"},
                       {"rampRateValue", 0.5},       {"rampRatePeriod", 1},
                       {"includeDin70121", true},    {"includeIso15118_2", true},
                       {"includeIso15118_20", false}, {"pwrDelToB2Interval", 200},
                       {"showInstValues", false},    {"skipLoadboxSelfTest", false},
                       {"zq7260HeaterBoardToUse", 0}, {"allow800VTest", false},
                       {"enableHttpServer", false},  {"acTolType", 0.1},
                       {"dcTolType", 0.1},           {"insertedBy", "TESTER"},
                       {"insertedDateTime", "2023-01-01 00:00:00.000"}};
}

// The state from which the setters step. chargerInfo is absent here and appears once a charger has
// been set. The tickCnt values are strings; the larger, 4294967296, is 2^32 and so one past the
// range of an unsigned 32-bit integer.
QJsonObject FakeDallix::defaultStatus()
{
    return QJsonObject{
        {"operatingMode", "idle"},
        {"userInputState", "none"},
        {"userInputStateMsg", ""},
        {"boolReplyButtons", QJsonArray{"", ""}},
        {"lastLoginDateTime", "2024-05-01 12:00:00.000"},
        {"currentDateTime", "2024-05-01 12:34:56.789"},
        {"longitude", -73.5},
        {"latitude", 45.5},
        {"battery",
         QJsonObject{{"connected", true}, {"charging", false}, {"voltage", 12.4}, {"current", -0.5},
                     {"percentCharge", 76.0}, {"timeToFull", -1.0}, {"timeToEmpty", 300.0}}},
        {"ethernet", QJsonObject{{"ipAddress", "10.1.2.3"}, {"DHCP", true}}},
        {"numOfJClients", 1},
        {"numOfHClients", 0},
        {"temperatures",
         QJsonObject{{"som", 40.5}, {"battery", 30.0}, {"adc0", 35.0}, {"adc1", 35.5}, {"gps", 28.0},
                     {"ct", filled(27.0, 4)}, {"gfci", filled(31.0, 10)}, {"mitm", filled(29.0, 3)},
                     {"zq7k", filled(-300.0, 3)}, {"zq7260", filled(-300.0, 8)}}},
        {"unitTooHot", false},
        {"unitLowBat", false},
        {"flashDriveAvailable", true},
        {"gfciStatus", QJsonObject{{"zqEnabled", false}, {"gfciMode", 1}, {"cpHighVoltage", 9.0},
                                   {"cpLowVoltage", -12.0}, {"cpFrequency", 1000.0},
                                   {"cpDutyCycle", 50.0}}},
        {"evseState", "STATE B2"},
        {"proxStatus", "CONNECTED"},
        {"zq7kStatus", QJsonObject{{"htrTemp", -300}, {"tickCnt", "12"}}},
        {"zq7260Status", QJsonObject{{"tickCnt", "4294967296"}}},
        {"mitmStatus", QJsonObject{{"btnSimEnabled", false}, {"cableType", 1}, {"compAvdd", 3.25},
                                   {"tempSensors", QJsonArray{29.0, 29.5, 30.0}}}},
        {"avgChanResults", QJsonArray()},
        {"avgPowerResults", QJsonArray{QJsonObject(), QJsonObject(), QJsonObject()}},
        {"lastUnitPriceUsed", 0.125},
        {"resultsSaved", true}};
}

// Merges at the top level only, replacing the whole value of a key. Passing {"battery":
// {"voltage": 11.0}} leaves voltage as the single member of battery; setBatteryCharge() keeps the
// others.
void FakeDallix::updateStatus(const QJsonObject& changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        systemStatus.insert(it.key(), it.value());
}

void FakeDallix::setOperatingMode(const QString& wireName)
{
    systemStatus.insert("operatingMode", wireName);
}

// Sets all three members, so that no message or button of an earlier state lingers. With the
// default arguments the button list becomes an empty array, unlike the two empty strings in
// defaultStatus().
void FakeDallix::setWaitState(const QString& wireName, const QString& message,
                              const QStringList& buttons)
{
    systemStatus.insert("userInputState", wireName);
    systemStatus.insert("userInputStateMsg", message);
    systemStatus.insert("boolReplyButtons", QJsonArray::fromStringList(buttons));
}

void FakeDallix::setBatteryCharge(double percent)
{
    // toObject() returns a copy, so the changed object has to be inserted again. If the status has
    // no battery object, the copy starts empty and ends up with percentCharge alone.
    QJsonObject battery = systemStatus.value("battery").toObject();
    battery.insert("percentCharge", percent);
    systemStatus.insert("battery", battery);
}

void FakeDallix::setEvseState(const QString& wireName)
{
    systemStatus.insert("evseState", wireName);
}

// The name is that of the reply's member, not of the command: "calibration" for
// getCalibrationWithPort. A scripted error takes precedence, since reply() checks it first.
void FakeDallix::setOmitPayload(const QString& type, bool omit)
{
    if (omit)
        omitted.insert(type);
    else
        omitted.remove(type);
}

// Stays in force for each matching request until it is cleared; a second call for the same pair
// replaces the first. Code 7 with text "busy" is answered as {"errorCode": 7, "errorString":
// "busy"}.
void FakeDallix::setCommandError(const QString& command, const QString& type, int code,
                                 const QString& text)
{
    errors.insert(key(command, type), QJsonObject{{"errorCode", code}, {"errorString", text}});
}

void FakeDallix::clearCommandError(const QString& command, const QString& type)
{
    errors.remove(key(command, type));
}

// Writes *error only when it returns true, so reply() can pass its still empty result object and
// go on filling it otherwise.
bool FakeDallix::hasError(const QString& command, const QString& type, QJsonObject* error) const
{
    const auto it = errors.constFind(key(command, type));
    if (it == errors.constEnd())
        return false;
    *error = it.value();
    return true;
}

// Builds the answer to a read: the scripted error alone, an empty object if the member is omitted,
// or the payload under its member name. That name is a parameter of its own because the elevated
// reads use one that differs from the type.
QJsonObject FakeDallix::reply(const QString& command, const QString& type, const QString& member,
                              const QJsonValue& payload) const
{
    QJsonObject out;
    if (hasError(command, type, &out))
        return out;
    if (!omitted.contains(member))
        out.insert(member, payload);
    return out;
}

void FakeDallix::install()
{
    // payload is a function, called at each request, so a document replaced after install() is the
    // one returned. The handler captures type and payload by value because it outlives these
    // locals.
    const auto get = [this](const QString& type, std::function<QJsonValue()> payload) {
        fake.setHandler("get", type, [this, type, payload](const QJsonObject&) {
            return reply("get", type, type, payload());
        });
    };
    get("configuration", [this] { return configuration; });
    get("fixedConfig", [this] { return fixedConfig; });
    get("userPreferences", [this] { return userPreferences; });
    get("systemStatus", [this] { return systemStatus; });

    // Writes: a tester keeps what it is given.
    fake.setHandler("set", "userPreferences", [this](const QJsonObject& request) {
        QJsonObject error;
        if (hasError("set", "userPreferences", &error))
            return error;
        // Replaces the document whole: members the request lacks are gone from the next "get", and
        // a request without userPreferences leaves an empty object.
        userPreferences = request.value("userPreferences").toObject();
        return QJsonObject();
    });
    fake.setHandler("elevated", "setConfig", [this](const QJsonObject& request) {
        QJsonObject error;
        if (hasError("elevated", "setConfig", &error))
            return error;
        // The request carries the document as "config", while "get" returns it as "configuration".
        configuration = request.value("config").toObject();
        return QJsonObject();
    });
    fake.setHandler("set", "evseCharger", [this](const QJsonObject& request) {
        QJsonObject error;
        if (hasError("set", "evseCharger", &error))
            return error;
        charger = request.value("charger").toObject();
        portName = request.value("portName").toString();
        // Mirrors the charger into the status, so the next systemStatus read shows it. A scripted
        // error returns earlier and leaves charger, port name and status as they were.
        systemStatus.insert("chargerInfo", charger);
        return QJsonObject();
    });
    fake.setHandler("elevated", "gotoExternalCalMode", [this](const QJsonObject& request) {
        QJsonObject error;
        if (hasError("elevated", "gotoExternalCalMode", &error))
            return error;
        // Stored before the check, so calibrationPortType() reports "Unknown" as well, although
        // that request is refused and the operating mode stays unchanged.
        calModePortType = request.value("portType").toString();
        if (calModePortType == QLatin1String("Unknown"))
            return QJsonObject{{"errorCode", 4}, {"errorString", "Unknown port type"}};
        systemStatus.insert("operatingMode", "extCalibration");
        return QJsonObject();
    });
    fake.setHandler("elevated", "getCalibrationWithPort", [this](const QJsonObject& request) {
        // Shares the member with gotoExternalCalMode, so calibrationPortType() gives the port
        // recorded last by either command. It is stored even when reply() answers with an error,
        // and the same calibration document is returned for every port type.
        calModePortType = request.value("portType").toString();
        return reply("elevated", "getCalibrationWithPort", "calibration", calibrations);
    });
    fake.setHandler("elevated", "setMcDeviceSerialPartNum", [this](const QJsonObject& request) {
        QJsonObject error;
        if (hasError("elevated", "setMcDeviceSerialPartNum", &error))
            return error;
        // Keeps the entire request object, not one member of it, so a test can compare all the
        // fields that were sent.
        mcSerialPartNum = request;
        return QJsonObject();
    });
    fake.setHandler("elevated", "customSerialBpp", [this](const QJsonObject& request) {
        // Recorded ahead of reply(), so the request can be inspected even when the answer is a
        // scripted error or lacks its "response".
        customRequest = request;
        return reply("elevated", "customSerialBpp", "response", customResponse);
    });
}
