/*
 * Answers commands from member documents that the test scripts and the commands themselves change.
 * The constructor fills the defaults and then installs the handlers, which read the members when a
 * request arrives, so a setter takes effect on the next reply. Nearly all handlers go through
 * on(), which lets a scripted error take the place of the normal answer, and many build their
 * payload with getDocument(), which can leave it out. Run commands and prompt answers write to the
 * one status object that "get systemStatus" returns, and the test steps that same object.
 */
#include "support/instrument/FakeVorel.h"

namespace {

// Joins both names into one lookup key, for example "get/configuration". The error setters and
// on() must build it the same way, or a scripted error would not be found.
QString key(const QString& command, const QString& type)
{
    return command + QLatin1Char('/') + type;
}

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

} // namespace

FakeVorel::FakeVorel(const QString& address, QObject* parent)
    : QObject(parent)
    , fake(address)
    , configuration(defaultConfiguration())
    , fixedConfig(defaultFixedConfig())
    , userPreferences(defaultUserPreferences())
    , systemStatus(defaultStatus())
{
    // Comes after the member initialisers, so the documents are in place before a handler can be
    // called.
    install();
}

QJsonObject FakeVorel::defaultConfiguration()
{
    // The product and main serial number match deviceModel and deviceSerial in
    // defaultFixedConfig(), and the single socket serial matches its one expected socket. Keep
    // them in step when changing either.
    return QJsonObject{{QStringLiteral("rev"), QStringLiteral("1.0.0r")},
                       {QStringLiteral("sysProduct"), QStringLiteral("RMP-6531")},
                       {QStringLiteral("sysSerialNumber"), QStringLiteral("40001-01-0001")},
                       {QStringLiteral("mainBoardSN"), QStringLiteral("40001-01-0001")},
                       {QStringLiteral("mainBoardPN"), QStringLiteral("604-5113-0001-0000")},
                       {QStringLiteral("accuracyCapable"), true},
                       {QStringLiteral("socketSerials"), QJsonArray{QStringLiteral("SOCK-1")}},
                       {QStringLiteral("masterSocketIndex"), 0},
                       {QStringLiteral("numSocketlessVRMs"), 0},
                       {QStringLiteral("synthType"), QStringLiteral("SinglePhaseUnit")}};
}

QJsonObject FakeVorel::defaultFixedConfig()
{
    return QJsonObject{{QStringLiteral("mainBoardSoftwareRev"), QStringLiteral("3.2.1r")},
                       {QStringLiteral("numExpectedSockets"), 1},
                       {QStringLiteral("numExpectedVrms"), 1},
                       {QStringLiteral("foundVrms"), 1},
                       {QStringLiteral("applicableMeterForms"), QJsonArray{1, 2, 9}},
                       {QStringLiteral("deviceModel"), QStringLiteral("RMP-6531")},
                       {QStringLiteral("deviceSerial"), QStringLiteral("40001-01-0001")},
                       {QStringLiteral("dbSchemaRev"), QStringLiteral("2.0.0r")}};
}

QJsonObject FakeVorel::defaultUserPreferences()
{
    return QJsonObject{{QStringLiteral("rev"), QStringLiteral("1.0.0r")},
                       {QStringLiteral("userName"), QStringLiteral("Bench")},
                       {QStringLiteral("sysName"), QStringLiteral("Vorel")},
                       {QStringLiteral("calDueNotifyDays"), 30},
                       {QStringLiteral("language"), QStringLiteral("English")}};
}

QJsonObject FakeVorel::defaultStatus()
{
    // An idle set with nothing left to save. Members that belong to a test or a mode, such as
    // "activeTestResults", "pulseAlignModePulses" and "plcModeVoltage", are absent until a setter
    // or a run command inserts them, so a client first meets a status without them.
    return QJsonObject{
        {QStringLiteral("operatingMode"), QStringLiteral("idle")},
        {QStringLiteral("userInputState"), QStringLiteral("none")},
        {QStringLiteral("userInputStateMsg"), QString()},
        {QStringLiteral("boolReplyButtons"), QJsonArray{QString(), QString()}},
        {QStringLiteral("lastLoginDateTime"), QStringLiteral("2024-03-05 07:00:00.000")},
        {QStringLiteral("currentDateTime"), QStringLiteral("2024-03-05 07:08:09.010")},
        {QStringLiteral("unitTooHot"), false},
        {QStringLiteral("ethernet"),
         QJsonObject{{QStringLiteral("ipAddress"), QStringLiteral("192.168.1.50")}, {QStringLiteral("DHCP"), true}}},
        {QStringLiteral("ethernet2"),
         QJsonObject{{QStringLiteral("ipAddress"), QStringLiteral("10.0.0.2")}, {QStringLiteral("DHCP"), false}}},
        {QStringLiteral("numJClients"), 1},
        {QStringLiteral("numHClients"), 0},
        {QStringLiteral("temperatures"),
         QJsonObject{{QStringLiteral("adc"), numbers({30, 30, 30, 30, 30, 30})},
                     {QStringLiteral("adcCt"), numbers({29, 29, 29})},
                     {QStringLiteral("mbSom"), 41.5},
                     {QStringLiteral("wfg"), numbers({45, 45, 45, 45, 45, 45})},
                     {QStringLiteral("wfgCt"), numbers({40, 40, 40})},
                     {QStringLiteral("wfgIsoXmfr"), 35},
                     {QStringLiteral("wfgSom"), 44},
                     {QStringLiteral("terminal"), numbers({25, 25, 25, 25, 25})}}},
        {QStringLiteral("socketMeterStatus"), QJsonArray{0}},
        {QStringLiteral("remoteControlled"), false},
        {QStringLiteral("longitude"), -75.69},
        {QStringLiteral("latitude"), 45.42},
        {QStringLiteral("flashDriveAvailable"), false},
        {QStringLiteral("meterForm"), 2},
        {QStringLiteral("meterInfos"), QJsonArray()},
        {QStringLiteral("activeService"), QStringLiteral("2-Wire, 1 Ph")},
        {QStringLiteral("activeWfgSetupName"), QString()},
        {QStringLiteral("activeWfgSetup"), QJsonObject()},
        {QStringLiteral("avgChanResults"), QJsonArray()},
        {QStringLiteral("avgPowerResults"), QJsonArray{QJsonObject(), QJsonObject(), QJsonObject()}},
        {QStringLiteral("resultsSaved"), true}};
}

void FakeVorel::setOmitPayload(const QString& type, bool omit)
{
    // The name is that of the member in the reply, which is not always the command's type: to
    // empty the reply of "getNames", omit "fileNames". Passing false restores the payload.
    omitted.insert(type, omit);
}

void FakeVorel::setCommandError(const QString& command, const QString& type, int code, const QString& text)
{
    // The error stays in force for each later request of this command until it is cleared. Setting
    // it again replaces the code and text.
    errors.insert(key(command, type),
                  QJsonObject{{QStringLiteral("errorCode"), code}, {QStringLiteral("errorString"), text}});
}

void FakeVorel::clearCommandError(const QString& command, const QString& type)
{
    errors.remove(key(command, type));
}

void FakeVorel::updateStatus(const QJsonObject& changes)
{
    // Merges top-level members only. A nested object is replaced whole: a change of {"ethernet":
    // {"DHCP": false}} drops its "ipAddress". Use setTemperature() to change one temperature and
    // keep the others.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        systemStatus.insert(it.key(), it.value());
}

void FakeVorel::setOperatingMode(const QString& wireName)
{
    systemStatus.insert(QStringLiteral("operatingMode"), wireName);
}

void FakeVorel::setWaitState(const QString& wireName, const QString& message, const QStringList& buttons)
{
    systemStatus.insert(QStringLiteral("userInputState"), wireName);
    systemStatus.insert(QStringLiteral("userInputStateMsg"), message);
    // Without buttons the earlier labels stay in the status, so a prompt that needs its own labels
    // has to pass them.
    if (!buttons.isEmpty())
        systemStatus.insert(QStringLiteral("boolReplyButtons"), QJsonArray::fromStringList(buttons));
}

void FakeVorel::setSocketMeterStatus(const QVector<int>& states)
{
    QJsonArray array;
    for (int s : states)
        array.append(s);
    systemStatus.insert(QStringLiteral("socketMeterStatus"), array);
}

void FakeVorel::setMeterInfos(const QJsonArray& meters)
{
    systemStatus.insert(QStringLiteral("meterInfos"), meters);
}

void FakeVorel::setActiveTest(const QJsonObject& testSetup, const QJsonArray& results, int testsInSequence)
{
    // The three members are replaced together, so the setup, its results and the sequence length
    // describe the same test. The first entry of the results is the one that a moving iteration
    // counts up.
    systemStatus.insert(QStringLiteral("activeTestSetup"), testSetup);
    systemStatus.insert(QStringLiteral("activeTestResults"), results);
    systemStatus.insert(QStringLiteral("numTestsInSequence"), testsInSequence);
}

void FakeVorel::setPulseAlignPulses(int pulses)
{
    systemStatus.insert(QStringLiteral("pulseAlignModePulses"), pulses);
}

void FakeVorel::setTemperature(const QString& key, const QJsonValue& value)
{
    // toObject() gives a copy, so the changed object must be inserted again or the status would
    // keep its old value.
    QJsonObject temperatures = systemStatus.value(QStringLiteral("temperatures")).toObject();
    temperatures.insert(key, value);
    systemStatus.insert(QStringLiteral("temperatures"), temperatures);
}

void FakeVorel::setK8800Reply(int retVal, const QString& response)
{
    k8800RetVal = retVal;
    k8800Response = response;
}

void FakeVorel::setLinuxCommandReply(int retVal, const QString& response)
{
    linuxRetVal = retVal;
    linuxResponse = response;
}

void FakeVorel::on(const QString& command, const QString& type,
                   std::function<QJsonObject(const QJsonObject&)> handler)
{
    const QString k = key(command, type);
    // The error is looked up on each request, not at registration, so it can be set or cleared at
    // any time after construction. When one is found the handler does not run: a refused "run
    // sequenceMode", for instance, leaves the mode, the sequence and the results untouched.
    fake.setHandler(command, type, [this, k, handler = std::move(handler)](const QJsonObject& request) {
        const auto error = errors.constFind(k);
        if (error != errors.constEnd())
            return error.value();
        return handler(request);
    });
}

QJsonObject FakeVorel::getDocument(const QString& type, const QJsonValue& payload) const
{
    // A name that was not set reads as false, so payloads are sent by default. An omitted one
    // gives a reply without the member but also without an error, to test how the driver takes a
    // missing document.
    if (omitted.value(type))
        return QJsonObject();
    return QJsonObject{{type, payload}};
}

void FakeVorel::install()
{
    const QString get = QStringLiteral("get");
    const QString set = QStringLiteral("set");
    const QString run = QStringLiteral("run");
    const QString waitState = QStringLiteral("waitState");
    const QString waveformGroup = QStringLiteral("waveforms");
    const QString elevated = QStringLiteral("elevated");
    // Shared by commands that are accepted without a change to the fake's state.
    const auto ok = [](const QJsonObject&) { return QJsonObject(); };

    // The get handlers hand over the member's value at the time of the request. The first argument
    // serves both as the member name in the reply and as the name checked by setOmitPayload().
    on(get, QStringLiteral("softwareName"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("softwareName"), softwareName);
    });
    on(get, QStringLiteral("softwareRev"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("softwareRev"), softwareRev);
    });
    on(get, QStringLiteral("configuration"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("configuration"), configuration);
    });
    on(get, QStringLiteral("fixedConfig"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("fixedConfig"), fixedConfig);
    });
    on(get, QStringLiteral("userPreferences"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("userPreferences"), userPreferences);
    });
    on(get, QStringLiteral("systemStatus"), [this](const QJsonObject&) {
        // Makes the iteration advance by one per status read, so a polling client sees progress
        // without the test stepping it. The count goes up before the reply is built: a stored 3 is
        // sent as 4, then as 5 on the next read. A missing "testIteration" counts as 0, so it is
        // first sent as 1.
        if (iterationMoves) {
            QJsonArray results = systemStatus.value(QStringLiteral("activeTestResults")).toArray();
            QJsonObject first = results.isEmpty() ? QJsonObject() : results.first().toObject();
            first.insert(QStringLiteral("testIteration"), first.value(QStringLiteral("testIteration")).toInt() + 1);
            // With no results yet, an entry holding only the iteration is created; otherwise the
            // other results keep their place and content.
            if (results.isEmpty())
                results.append(first);
            else
                results.replace(0, first);
            // The array and its first object are copies, so the new count has to be written back
            // to last until the next read.
            systemStatus.insert(QStringLiteral("activeTestResults"), results);
        }
        return getDocument(QStringLiteral("systemStatus"), systemStatus);
    });
    on(get, QStringLiteral("activeSequence"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("activeSequence"), activeSequence);
    });
    on(get, QStringLiteral("sequenceResults"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("sequenceResults"), sequenceResults);
    });

    on(set, QStringLiteral("userPreferences"), [this](const QJsonObject& request) {
        // Replaces the whole document, with no merge. A request whose member is missing or is not
        // an object leaves empty preferences.
        userPreferences = request.value(QStringLiteral("userPreferences")).toObject();
        return QJsonObject();
    });
    on(set, QStringLiteral("saveTestResults"), [this](const QJsonObject&) {
        ++saveCount;
        // Completes the cycle opened by "run sequenceMode", which sets this flag to false.
        systemStatus.insert(QStringLiteral("resultsSaved"), true);
        return QJsonObject();
    });
    on(set, QStringLiteral("meterInfo"), [this](const QJsonObject& request) {
        meterInfo = request.value(QStringLiteral("meterInfo")).toArray();
        // The status repeats what was sent, so the next status read shows these meters and the
        // service, as a set that has taken them over.
        systemStatus.insert(QStringLiteral("meterInfos"), meterInfo);
        systemStatus.insert(QStringLiteral("activeService"), request.value(QStringLiteral("service")));
        return QJsonObject();
    });
    on(set, QStringLiteral("meterReadings"), [this](const QJsonObject& request) {
        // Keeps the entire request rather than one member of it.
        meterReadings = request;
        return QJsonObject();
    });
    on(set, QStringLiteral("dateTime"), ok);
    // Registered on the instrument directly and not through on(), so setCommandError() has no
    // effect on it.
    fake.setHandler(QStringLiteral("misc"), QStringLiteral("beep"), ok);

    on(run, QStringLiteral("idleMode"), [this](const QJsonObject&) {
        // Only the mode changes; the active sequence and its results remain readable afterwards.
        // The same holds for "cancelSequence".
        setOperatingMode(QStringLiteral("idle"));
        return QJsonObject();
    });
    on(run, QStringLiteral("sequenceMode"), [this](const QJsonObject& request) {
        activeSequence = request.value(QStringLiteral("sequence")).toObject();
        // Results of an earlier run are dropped at the start, so a read during the new run cannot
        // return them.
        sequenceResults = QJsonArray();
        setOperatingMode(QStringLiteral("sequence"));
        systemStatus.insert(QStringLiteral("resultsSaved"), false);
        // The hook runs last, when the sequence, the mode and the flags are already set, so what
        // it changes in the status is what the next read shows. It is called before the reply is
        // returned, so a test can have a wait state or an active test in place before the client's
        // first poll.
        if (sequenceStartStep)
            sequenceStartStep(*this);
        return QJsonObject();
    });
    on(run, QStringLiteral("cancelSequence"), [this](const QJsonObject&) {
        setOperatingMode(QStringLiteral("idle"));
        return QJsonObject();
    });
    // Skipping and repeating are accepted without moving the active test; the test does that with
    // setActiveTest().
    on(run, QStringLiteral("skipTest"), ok);
    on(run, QStringLiteral("redoTest"), ok);
    // For these two commands the type is also the name of the operating mode, so one handler body
    // serves both.
    for (const QString& mode : {QStringLiteral("drive"), QStringLiteral("pulseAlign")}) {
        // The mode is captured by value, because the list behind the loop's reference is gone by
        // the time a request comes in.
        on(run, mode, [this, mode](const QJsonObject& request) {
            setOperatingMode(mode);
            systemStatus.insert(QStringLiteral("activeWfgSetupName"), request.value(QStringLiteral("wfgSetupName")));
            systemStatus.insert(QStringLiteral("activeWfgSetup"), request.value(QStringLiteral("waveformSetup")));
            systemStatus.insert(QStringLiteral("activeService"), request.value(QStringLiteral("service")));
            // Each new alignment starts counting from 0; drive mode leaves the pulse count alone.
            if (mode == QLatin1String("pulseAlign"))
                setPulseAlignPulses(0);
            return QJsonObject();
        });
    }
    on(run, QStringLiteral("disconnectMode"), [this](const QJsonObject& request) {
        setOperatingMode(QStringLiteral("disconnect"));
        // The number is expected as text: "12.5" becomes 12.5. A plain JSON number has no string
        // value and would end up as 0, so this also shows whether the driver sent text.
        systemStatus.insert(QStringLiteral("disconnectModeCurrent"),
                            request.value(QStringLiteral("current")).toString().toDouble());
        // Also read as text and then turned into a boolean: "1" gives true, while "0" or a missing
        // member gives false.
        systemStatus.insert(QStringLiteral("disconnectModeBackVoltageEnabled"),
                            request.value(QStringLiteral("enaBV")).toString().toDouble() != 0.0);
        return QJsonObject();
    });
    on(run, QStringLiteral("plcMode"), [this](const QJsonObject& request) {
        setOperatingMode(QStringLiteral("plc"));
        // Voltage and current are taken from text as in "disconnectMode", and go back to the
        // client as JSON numbers in the status.
        systemStatus.insert(QStringLiteral("plcModeVoltage"),
                            request.value(QStringLiteral("voltage")).toString().toDouble());
        systemStatus.insert(QStringLiteral("plcModeCurrent"),
                            request.value(QStringLiteral("current")).toString().toDouble());
        return QJsonObject();
    });

    for (const QString& reply : {QStringLiteral("continue"), QStringLiteral("infoReply"),
                                 QStringLiteral("errorReply"), QStringLiteral("boolReply"),
                                 QStringLiteral("intReply"), QStringLiteral("doubleReply"),
                                 QStringLiteral("stringReply")}) {
        // Any of these answers ends the wait, whichever kind of prompt was open, and the value
        // sent is not compared with it. The message is cleared too, while the button labels stay
        // as they were.
        on(waitState, reply, [this](const QJsonObject&) {
            setWaitState(QStringLiteral("none"));
            return QJsonObject();
        });
    }

    on(waveformGroup, QStringLiteral("getNames"), [this](const QJsonObject&) {
        return getDocument(QStringLiteral("fileNames"), QJsonArray::fromStringList(waveforms.keys()));
    });
    on(waveformGroup, QStringLiteral("read"), [this](const QJsonObject& request) {
        const QString name = request.value(QStringLiteral("waveformName")).toString();
        // Tested with contains(), so a waveform stored with empty text is still found and only an
        // unknown name gives the error.
        if (!waveforms.contains(name))
            return QJsonObject{{QStringLiteral("errorCode"), 2},
                               {QStringLiteral("errorString"), QStringLiteral("Waveform not found")}};
        return getDocument(QStringLiteral("waveform"), waveforms.value(name));
    });
    on(waveformGroup, QStringLiteral("write"), [this](const QJsonObject& request) {
        // Writing an existing name replaces its text, and the new content is what "read" and
        // "getNames" then work from.
        waveforms.insert(request.value(QStringLiteral("waveformName")).toString(),
                         request.value(QStringLiteral("waveform")).toString());
        return QJsonObject();
    });

    on(elevated, QStringLiteral("wfgCalMode"), [this](const QJsonObject&) {
        // Calibration modes only show in the status; leaving them takes another run command or
        // setOperatingMode().
        setOperatingMode(QStringLiteral("wfgCalibration"));
        return QJsonObject();
    });
    on(elevated, QStringLiteral("gotoExternalCalMode"), [this](const QJsonObject&) {
        setOperatingMode(QStringLiteral("extCalibration"));
        return QJsonObject();
    });
    on(elevated, QStringLiteral("setConfig"), [this](const QJsonObject& request) {
        // The new configuration is what the next "get configuration" returns, so a test can check
        // a full write and read back.
        configuration = request.value(QStringLiteral("config")).toObject();
        return QJsonObject();
    });
    on(elevated, QStringLiteral("setMcDeviceSerialPartNum"), ok);
    on(elevated, QStringLiteral("customSerialBpp"), [this](const QJsonObject&) {
        // Ignores the bytes sent and returns the scripted ones, in Base64 because JSON cannot
        // carry raw bytes.
        return QJsonObject{{QStringLiteral("response"), QString::fromLatin1(customResponse.toBase64())}};
    });
    on(elevated, QStringLiteral("setVrmRelay"), [this](const QJsonObject& request) {
        const int addr = request.value(QStringLiteral("addr")).toInt();
        // Relays are grouped by address and then keyed by name, not number, since
        // "getAllVrmRelays" sends them as an object with names as members. The first write to an
        // address creates its group.
        relays[addr].insert(relayName(request.value(QStringLiteral("relay")).toInt()),
                            request.value(QStringLiteral("state")).toBool());
        return QJsonObject();
    });
    on(elevated, QStringLiteral("getVrmRelay"), [this](const QJsonObject& request) {
        const int addr = request.value(QStringLiteral("addr")).toInt();
        // The payload member is "state", so that is the name to omit for this command.
        return getDocument(QStringLiteral("state"),
                           relay(addr, request.value(QStringLiteral("relay")).toInt()));
    });
    on(elevated, QStringLiteral("getAllVrmRelays"), [this](const QJsonObject& request) {
        QJsonObject object;
        // value() gives an empty map for an address without relays set, so the reply is an empty
        // "relays" object and not an error, and no group is created by the read.
        const QMap<QString, bool> all = relays.value(request.value(QStringLiteral("addr")).toInt());
        for (auto it = all.constBegin(); it != all.constEnd(); ++it)
            object.insert(it.key(), it.value());
        return getDocument(QStringLiteral("relays"), object);
    });
    on(elevated, QStringLiteral("setVrmForm"), [this](const QJsonObject& request) {
        forms.insert(request.value(QStringLiteral("addr")).toInt(), request.value(QStringLiteral("form")).toInt());
        return QJsonObject();
    });
    on(elevated, QStringLiteral("runK8800LunuxCommand"), [this](const QJsonObject& request) {
        // The command text is only recorded, not executed. The reply is what setK8800Reply()
        // scripted, whatever the command was.
        k8800Command = request.value(QStringLiteral("linuxCommand")).toString();
        return QJsonObject{{QStringLiteral("retVal"), k8800RetVal}, {QStringLiteral("response"), k8800Response}};
    });
    on(elevated, QStringLiteral("linuxCommand"), [this](const QJsonObject& request) {
        // Keeps its own record and reply, apart from those of the handler above, so a test can
        // script the two differently.
        linuxCommand = request.value(QStringLiteral("linuxCommand")).toString();
        return QJsonObject{{QStringLiteral("retVal"), linuxRetVal}, {QStringLiteral("response"), linuxResponse}};
    });
}
