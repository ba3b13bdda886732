/*
 * Simulates the comparator as a set of JSON documents that the installed handlers serve and
 * requests change. The constructor registers the handlers through install(), and as they read the
 * members when a request arrives, later setters, run modes and step() show in the next reply. The
 * status document doubles as the state machine: run requests and step() keep the hold-and-measure
 * phase in it rather than in a separate field. The cycle moves on when a test calls step(), so
 * reading the status repeatedly changes nothing.
 */
#include "support/instrument/FakeFennick.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kErrorCode = QStringLiteral("errorCode");
const QString kErrorString = QStringLiteral("errorString");

QJsonObject error(int code, const QString& text)
{
    return QJsonObject{{kErrorCode, code}, {kErrorString, text}};
}

// Text that isn't a JSON object gives an empty object without an error, so a typo in a default
// document shows up as missing keys.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Scales two values from rmsRef and keeps the rest fixed: 5.0 gives rmsErrChan 0.005 and
// rmsTutMeasured 4.9975, and 5 / 4.9975 is about the fixed rcfMeasured of 1.0005. The id goes out
// as a string because a JSON number read as a double can't hold every integer above 2^53.
QJsonObject measurement(bool isVt, double rmsRef, qint64 id)
{
    return QJsonObject{{"isVt", isVt},
                       {"rmsRef", rmsRef},
                       {"rmsErrChan", rmsRef * 0.001},
                       {"rmsTutMeasured", rmsRef * 0.9995},
                       {"phaseErrChan", 0.5},
                       {"phaseTutMeasured", 0.02},
                       {"rcfMeasured", 1.0005},
                       {"phaseErrMeasured", 0.02},
                       {"measurementId", QString::number(id)}};
}

// The current is fixed at 5, so the impedance follows the voltage: 2.5 gives 0.5, the same
// magnitude as targetBurdenPolar in the default status.
QJsonObject burden(double voltage, qint64 id)
{
    return QJsonObject{{"voltage", voltage},
                       {"current", 5.0},
                       {"impedancePhase", 60.0},
                       {"impedance", voltage / 5.0},
                       {"measurementId", QString::number(id)}};
}

} // namespace

FakeFennick::FakeFennick(const QString& address, Software software, QObject* parent)
    : FakeInstrument(address, parent)
    , currentSoftware(software)
    , config(defaultConfiguration())
    , fixed(defaultFixedConfig())
    , preferences(defaultUserPreferences())
    , status(defaultSystemStatus())
    , serialsObject(defaultSerials())
{
    install();
}

QJsonObject FakeFennick::defaultConfiguration()
{
    return parse(R"({
        "rev": "2.0.0r",
        "mainBoardSN": "10001-22-0003",
        "relayBoardSN": "10002-22-0004",
        "frontEndSN": ["20001-21-0001", "20001-21-0002", "20001-21-0003",
                       "20001-21-0004", "20001-21-0005", "20001-21-0006"],
        "mainBoardPN": "100-2000-3000-A1B2",
        "relayBoardPN": "100-2000-3001-0000",
        "frontEndPN": ["300-1000-2000-0001", "300-1000-2000-0002", "300-1000-2000-0003",
                       "300-1000-2000-0004", "300-1000-2000-0005", "300-1000-2000-0006"],
        "isB01Fixed": false,
        "hwRev": "C",
        "SOM": "som-2",
        "oldDeviceModel": "",
        "insertedBy": "factory",
        "insertedDateTime": "2022-11-30 23:59:58.500"
    })");
}

QJsonObject FakeFennick::defaultFixedConfig()
{
    return parse(R"({
        "softwareRev": "2.1.0r",
        "linuxRev": "5.10.72-fnk",
        "mbFpgaRev": "1.0.4r",
        "deviceModel": "OMBREL-C2X",
        "deviceSerial": "FNK-00042",
        "deviceCalDate": "2024-01-15 12:00:00.000",
        "activeCompDevInfo": {"addr": 2, "bootLoaderVersion": "1.0.0r", "bootLoaderSwName": "cmp boot",
                              "mainAppVersion": "1.2.0r", "mainAppSwName": "cmp app",
                              "partNumber": "400-1000-2000-0001", "serialNumber": "30001-23-0042",
                              "runningAppVersion": "1.2.0r", "runningAppSwName": "cmp app"},
        "activeBurdenDevInfo": {"addr": 3, "bootLoaderVersion": "1.0.0r", "bootLoaderSwName": "brd boot",
                                "mainAppVersion": "1.1.0r", "mainAppSwName": "brd app",
                                "partNumber": "400-1000-2001-0001", "serialNumber": "30002-23-0042",
                                "runningAppVersion": "1.1.0r", "runningAppSwName": "brd app"},
        "model": "OMBREL-C2X", "ombrelType": "CurrentComparator",
        "refIndex": 3, "errIndex": 4, "tutIndex": 5,
        "maxRefRms": 21.0, "maxErrRms": 0.25, "hamMinRef": 0.025, "zeroPointRms": 0.0005,
        "fullScaleRms": 5.0, "hasAutoRundown": true, "hasErrorSignal": true,
        "has5A1Arelay": false, "hasRatioMismatchRelay": false,
        "buildDate": "Jan 10 2024",
        "buildTime": "08:15:00"
    })");
}

QJsonObject FakeFennick::defaultUserPreferences()
{
    return parse(R"({
        "rev": "2.0.0r", "avrType": "absoluteValues", "rType": "rcf", "mType": "minutes",
        "enableAutoRundown": true, "enableAutoPrint": false, "enableHttpServer": false,
        "showTcf": true, "useTightTolerance": false, "holdAndMeasureSeconds": 5,
        "userName": "BENCH", "sysName": "FENNICK", "calDueNotifyDays": 30,
        "moduleSerial": "OMBREL-C2X-00042", "refXfrmSerial": "RX-7781",
        "insertedBy": "", "insertedDateTime": ""
    })");
}

// An idle comparator with no transformer chosen: ratioIndex is -1 until TutInfo sets it, and the
// summary averages are absent until a hold-and-measure cycle reaches holding. The tickCnt values
// are strings of 2^32 and more, too large for a reader that parses them into 32 bits.
QJsonObject FakeFennick::defaultSystemStatus()
{
    QJsonObject s = parse(R"({
        "operatingMode": "normal",
        "holdAndMeasureMode": "hamIdle",
        "userInputState": "none",
        "userInputStateMsg": "",
        "boolReplyButtons": ["Yes", "No"],
        "lastLoginDateTime": "2024-05-01 07:30:00.000",
        "currentDateTime": "2024-05-01 09:00:00.000",
        "ethernet": {"ipAddress": "10.1.2.3", "DHCP": true},
        "numOfJClients": 1,
        "numOfHClients": 0,
        "temperatures": {"adc": [31.0, 31.5, 32.0, 32.5, 33.0, 33.5], "ct": [28.0, 28.5, 29.0], "som": 45.0},
        "unitTooHot": false,
        "needToRampDownFirst": false,
        "activeCompStatus": {"mainAmpEnabled": true, "temperature1": 35.5, "temperature2": 36.0,
                             "tickCnt": "1099511627776", "errQueue": [12101, 0]},
        "activeBurdenStatus": {"operatingMode": 1, "configuredBurdenIndex": 5,
                               "targetBurdenPolar": [0.5, 60.0], "compBurdenAvgPolar": [0.51, 60.0],
                               "inStableState": true, "tickCnt": "4294967296"},
        "disconnectedBoards": [],
        "ratioIndex": -1,
        "thdRef": 0.002,
        "thdError": 0.01,
        "thdTutMeas": 0.003,
        "lowVoltageReference": false
    })");
    // Id 0 sets these apart from the measurements of step(), whose ids start at 1.
    s.insert("ombrelLive", measurement(false, 5.0, 0));
    s.insert("ombrelAvg", measurement(false, 5.0, 0));
    s.insert("burdenLive", burden(2.5, 0));
    s.insert("burdenAvg", burden(2.5, 0));
    return s;
}

// Front end 3 has a part number but no serial number, and the serial of front end 1 has a shorter
// last group, so a reader meets both an absent key and an uneven format.
QJsonObject FakeFennick::defaultSerials()
{
    // As older software reports them: front-end numbers in the older formats.
    return parse(R"({
        "systemSerialNum": "FNK-00017",
        "moduleSerialNum": "OMBREL-C2-1-0017",
        "mainBoardSerialNum": "10001-22-0017",
        "mainBoardPartNum": "100-2000-3000-A1B2",
        "relayBoardSerialNum": "10002-22-0017",
        "relayBoardPartNum": "100-2000-3001-0000",
        "frontEndSerialNum0": "20001-21-0001",
        "frontEndSerialNum1": "20001-21-002",
        "frontEndSerialNum2": "20001-21-0003",
        "frontEndSerialNum4": "20001-21-0005",
        "frontEndSerialNum5": "20001-21-0006",
        "frontEndBoardPartNum0": "300-1000-2000-0001",
        "frontEndBoardPartNum1": "300-1A00-2000-0002",
        "frontEndBoardPartNum2": "300-1000-2000-0003",
        "frontEndBoardPartNum3": "300-1000-2000-0004",
        "frontEndBoardPartNum4": "300-1000-2000-0005",
        "frontEndBoardPartNum5": "300-1000-2000-0006"
    })");
}

// Wraps a handler so that the software generation is checked on each request, not at registration;
// setSoftware() therefore takes effect without installing again. The refusal comes before the
// wrapped handler runs, so a refused write changes nothing.
FakeInstrument::Handler FakeFennick::current(Handler handler)
{
    return [this, handler](const QJsonObject& request) {
        if (currentSoftware == Software::Older)
            return error(402, QStringLiteral("Unknown command"));
        return handler(request);
    };
}

void FakeFennick::setMode(const QString& key, const QString& text)
{
    status.insert(key, text);
}

void FakeFennick::install()
{
    const QString get = QStringLiteral("get");
    const QString set = QStringLiteral("set");
    const QString run = QStringLiteral("run");

    setHandler(get, "configuration", current([this](const QJsonObject&) {
        return QJsonObject{{"configuration", config}};
    }));
    setHandler(get, "fixedConfig", current([this](const QJsonObject&) {
        return QJsonObject{{"fixedConfig", fixed}};
    }));
    setHandler(get, "userPreferences", current([this](const QJsonObject&) {
        return QJsonObject{{"userPreferences", preferences}};
    }));
    setHandler(get, "systemStatus", current([this](const QJsonObject&) {
        return QJsonObject{{"systemStatus", status}};
    }));
    // Both software generations answer the serials read.
    setHandler(get, "serials", [this](const QJsonObject&) {
        return QJsonObject{{"serials", serialsObject}};
    });

    setHandler("elevated", "setConfig", current([this](const QJsonObject& request) {
        // The elevation check comes first, so without an accepted elevation even a malformed
        // request gets 403 rather than 4.
        if (elevationsAccepted() == 0)
            return error(403, QStringLiteral("Access denied"));
        const QJsonValue document = request.value("config");
        if (!document.isObject())
            return error(4, QStringLiteral("Missing config"));
        // The document is replaced whole, not merged: keys absent from the request are gone from
        // the next read. Refused writes don't reach the counter.
        config = document.toObject();
        ++configWriteCount;
        return QJsonObject();
    }));
    // Unlike setConfig, this write needs no elevation and isn't counted by configWrites().
    setHandler(set, "userPreferences", current([this](const QJsonObject& request) {
        const QJsonValue document = request.value("userPreferences");
        if (!document.isObject())
            return error(4, QStringLiteral("Missing userPreferences"));
        preferences = document.toObject();
        return QJsonObject();
    }));
    setHandler(set, "TutInfo", current([this](const QJsonObject& request) {
        const QJsonValue index = request.value("ratioIndex");
        // Checked before anything is stored, so a request refused here or for lack of a
        // transformer leaves the status as it was.
        if (!index.isDouble())
            return error(4, QStringLiteral("Missing ratioIndex"));
        // If both blocks are sent, ct wins and vt is ignored.
        if (request.value("ct").isObject()) {
            status.insert("ctInfo", request.value("ct"));
        } else if (request.value("vt").isObject()) {
            status.insert("vtInfo", request.value("vt"));
        } else {
            return error(4, QStringLiteral("Missing transformer"));
        }
        status.insert("ratioIndex", index.toInt());
        return QJsonObject();
    }));

    // Each run mode writes one text under one status key. The hold-and-measure pair has its own
    // key, so starting or stopping a cycle leaves operatingMode alone. The current state isn't
    // checked: holdAndMeasure in the middle of a cycle starts again at settling.
    const struct
    {
        const char* mode;
        const char* key;
        const char* text;
    } modes[] = {{"normalMode", "operatingMode", "normal"},
                 {"1ARefMode", "operatingMode", "normal1ARef"},
                 {"demagMode", "operatingMode", "demag"},
                 {"ratioMisMatchMode", "operatingMode", "ratioMisMatch"},
                 {"holdAndMeasure", "holdAndMeasureMode", "hamSettling"},
                 {"stopHoldAndMeasure", "holdAndMeasureMode", "hamIdle"}};
    for (const auto& m : modes) {
        const QString key = QLatin1String(m.key);
        const QString text = QLatin1String(m.text);
        setHandler(run, QLatin1String(m.mode), current([this, key, text](const QJsonObject&) {
            setMode(key, text);
            return QJsonObject();
        }));
    }
}

void FakeFennick::step()
{
    // One id is shared by all measurements of a step. The first step has id 1 and gives live
    // values 5.001 and 2.501, so successive readings differ.
    const qint64 id = nextMeasurementId++;
    status.insert("ombrelLive", measurement(false, 5.0 + 0.001 * double(id), id));
    status.insert("burdenLive", burden(2.5 + 0.001 * double(id), id));

    // Read once before any change, so a step advances at most one phase. After holdAndMeasure the
    // first step gives hamMeasuring and the second hamHolding with the summaries; further steps
    // leave both as they are.
    const QString ham = status.value("holdAndMeasureMode").toString();
    if (ham == QLatin1String("hamSettling")) {
        setMode("holdAndMeasureMode", "hamMeasuring");
    } else if (ham == QLatin1String("hamMeasuring")) {
        setMode("holdAndMeasureMode", "hamHolding");
        // The summaries use the fixed 5.0 and 2.5, not the drifting live values; their id tells
        // which step made them.
        status.insert("ombrelSummaryAvg", measurement(false, 5.0, id));
        status.insert("burdenSummaryAvg", burden(2.5, id));
    }
}

void FakeFennick::answerScan(const QString& softwareRev)
{
    // These two handlers aren't wrapped in current(), so older software answers them too, although
    // its fixedConfig read still gets 402.
    setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
               [](const QJsonObject&) { return QJsonObject{{QStringLiteral("softwareName"), QStringLiteral("Fennick")}}; });
    setHandler(QStringLiteral("get"), QStringLiteral("softwareRev"), [softwareRev](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("softwareRev"), softwareRev}};
    });
    // Stored in the fixed configuration itself, so a later setFixedConfig() drops it unless the
    // new document has the key. The softwareRev already in that document isn't changed by the
    // argument.
    fixed.insert(QStringLiteral("dbSchemaRev"), QStringLiteral("4.1.12r"));
}
