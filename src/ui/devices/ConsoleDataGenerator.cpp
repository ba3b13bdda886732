/*
 * Fills the database with made-up meters, stations, chargers, test sequences and results on a
 * console line such as "generate meter 5". The line is parsed into an item word and an amount, the
 * matching operation runs that many times inside one transaction, and the outcome becomes the
 * answer text. Each operation builds a whole record in memory, ties its parts together by keys
 * drawn beforehand, and saves it with one call. Results are attached to a meter, station or
 * charger read from the database, so those must be generated or present first; without one the
 * operation saves nothing and still reports success.
 */
#include "ui/devices/ConsoleDataGenerator.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/CountryStates.h"
#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "records/CtSequenceResult.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/Sequence.h"
#include "records/SiteScanTestResult.h"
#include "ui/database/PageFileAccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QRandomGenerator>

#include <cmath>

// Goes into insertedBy of the generated meters, stations, chargers, sequences and results, and
// into the user name of results, so such rows can be told from others.
const QString ConsoleDataGenerator::Mark = QStringLiteral("RANDOM ORVANE");

namespace {
// Looks texts up under the context u_AdvancedConsole; translations filed under another context are
// not found.
QString tr(const char* text)
{
    return QCoreApplication::translate("u_AdvancedConsole", text);
}

// 0 … n-1; 0 for an empty range.
int below(int n)
{
    // bounded excludes its upper limit, so below(2) gives 0 or 1. The test comes before the cast
    // because a negative n would turn into a huge unsigned range. An index drawn for an empty list
    // is also 0, so callers using at() need a list with entries.
    return n > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(n))) : 0;
}

QString random64()
{
    return QString::number(QRandomGenerator::global()->generate64());
}

// Keys are drawn here and not by the save, so child records can point at their parent before
// anything is stored.
qint64 newKey()
{
    return DatabaseHandle::generateRecordKey();
}

const QVector<double>& accuracyClasses()
{
    static const QVector<double> classes{0.1, 0.2, 0.5, 1.0, 2.0};
    return classes;
}

// The order matters: the charger results leave out the last entry by position, so a new load point
// belongs before ADV.
const QStringList& loadPoints()
{
    static const QStringList points{QStringLiteral("NL"), QStringLiteral("SL"), QStringLiteral("LL"),
                                    QStringLiteral("FL"), QStringLiteral("ADV")};
    return points;
}

// Logs a failure and hands the same error back, so that a save can be wrapped in a return
// statement and the batch still learns of it.
ErrorCodeString warnIfFailed(const ErrorCodeString& err, const char* prefix)
{
    if (err.errorCode != 0)
        qWarning().noquote() << QString::fromLatin1(prefix) + err.toString();
    return err;
}

Sequence sequenceHeader(Sequence::SEQUENCE_DEVICE_TYPE deviceType, const QString& service)
{
    Sequence s;
    s.recordKey = newKey();
    // The key in the name keeps the names of generated sequences apart.
    s.sequenceName = QStringLiteral("RANDOM SEQUENCE-") + QString::number(s.recordKey);
    s.insertedBy = ConsoleDataGenerator::Mark;
    s.insertedDateTime = QDateTime::currentDateTime();
    s.tolerance = 1.0;
    s.deviceType = deviceType;
    s.service = service;
    return s;
}

// Takes the setup by value, so the caller's object stays unstamped. The sequence must already have
// its recordKey, which the setup stores as its link.
void appendSetup(Sequence& s, TestSetup setup)
{
    setup.recordKey = newKey();
    setup.sequenceKey = s.recordKey;
    setup.insertedBy = ConsoleDataGenerator::Mark;
    setup.insertedDateTime = QDateTime::currentDateTime();
    // Read before the append: the first setup gets index 0, the second 1, without gaps.
    setup.testIndex = s.setups.size();
    setup.testIterations = 1;
    s.setups.append(setup);
}

TestSetup accuracyTest()
{
    TestSetup t;
    t.testType = TestSetup::MeterAccuracy;
    t.mtTag = QStringLiteral("CL");
    t.mtWeight = 2.0;
    t.mtTolerance = 1.0;
    t.mtMeasureType = TestSetup::Wh;
    t.wfgSetupName = QStringLiteral("CL");
    return t;
}

// Casts without a range check, so the caller must pass a value of the enumeration.
TestSetup testOfType(int type)
{
    TestSetup t;
    t.testType = static_cast<TestSetup::TestType>(type);
    return t;
}

// Common head of the generated results.
template <typename R>
void stampRun(R& r, const QDateTime& now)
{
    // The record key must be set before this call, or the id text would not match it.
    r.sequenceResultId = QString::number(r.recordKey);
    r.insertedBy = ConsoleDataGenerator::Mark;
    r.insertedDateTime = now;
    r.sequenceName = QStringLiteral("RANDOM SEQUENCE");
    r.userName = ConsoleDataGenerator::Mark;
    // The run lies wholly in the past and lasts half an hour: at 12:00 it spans 11:00 to 11:30.
    r.startTime = now.addSecs(-3600);
    r.endTime = now.addSecs(-1800);
    r.deviceCalDate = now.addMonths(-2);
}

// Gives the meter and CT runs of a station visit the same name, device, user and times as the
// visit. Record key, result id, service and tolerance are not copied, so the target sets its own;
// the source must be filled in before the call.
template <typename From, typename To>
void copyRun(const From& from, To& to)
{
    to.sequenceName = from.sequenceName;
    to.deviceSerial = from.deviceSerial;
    to.deviceModel = from.deviceModel;
    to.deviceSoftwareRev = from.deviceSoftwareRev;
    to.deviceCalDate = from.deviceCalDate;
    to.userName = from.userName;
    to.startTime = from.startTime;
    to.endTime = from.endTime;
    to.insertedBy = from.insertedBy;
    to.insertedDateTime = from.insertedDateTime;
}

// Reads just the key and tolerance of the run, so both must be set by then. The caller appends the
// returned test to the run itself.
MeterTestResult meterTest(const MeterSequenceResult& run, int index, const QString& insertedBy,
                          const QDateTime& insertedDateTime)
{
    MeterTestResult t;
    t.recordKey = newKey();
    t.insertedBy = insertedBy;
    t.insertedDateTime = insertedDateTime;
    t.testIndex = index;
    t.testIteration = 0;
    t.testType = TestSetup::MeterAccuracy;
    t.meterSequenceResultKey = run.recordKey;
    t.tolerance = run.tolerance;
    t.tag = QStringLiteral("CL");
    t.wfgTargetName = QStringLiteral("CL");
    t.targetPulses = 60;
    t.pulses = 59;
    t.metrologyResult = MetrologyResult();
    // The nested metrology result and the target below are records too and need keys and stamps of
    // their own.
    t.metrologyResult.recordKey = newKey();
    t.metrologyResult.insertedBy = insertedBy;
    t.metrologyResult.insertedDateTime = insertedDateTime;
    t.wfgTarget = WfgTarget();
    t.wfgTarget.recordKey = newKey();
    t.wfgTarget.insertedBy = insertedBy;
    t.wfgTarget.insertedDateTime = insertedDateTime;
    return t;
}

// Leaves siteAddress2 and insertedBy to the caller.
void fillSite(Site& site)
{
    site.siteName = ConsoleDataGenerator::randomLetters();
    // House numbers run from 1 to 998.
    site.siteAddress = QStringLiteral("%1 %2  Street").arg(1 + below(998)).arg(ConsoleDataGenerator::randomLetters());
    site.siteCity = ConsoleDataGenerator::randomLetters();
    site.siteCountry = QStringLiteral("United States");
    // The first 49 state codes.
    site.siteState = getStatesOfCountryId(0).value(below(49));
    // 10000 plus 0 to 89999 has exactly five digits, without a leading zero.
    site.siteZipCode = QString::number(10000 + below(90000));
    site.recordKey = newKey();
}
} // namespace

ConsoleDataGenerator::ConsoleDataGenerator(DatabaseHandle& db)
    : db(db)
{
}

// These words must be lower case, because parse lowers the line before it looks them up. Each also
// needs an entry in the table of generate(item): a word missing there would pass the parser, save
// nothing and be answered with "Done.".
const QStringList& ConsoleDataGenerator::itemWords()
{
    static const QStringList words{QStringLiteral("meterstation"),
                                   QStringLiteral("meter"),
                                   QStringLiteral("evsecharger"),
                                   QStringLiteral("meterstationsequence"),
                                   QStringLiteral("metersequence"),
                                   QStringLiteral("meterstationsequenceresult"),
                                   QStringLiteral("metersequenceresult"),
                                   QStringLiteral("evsesequence"),
                                   QStringLiteral("evsesequenceresult")};
    return words;
}

// An empty list means that the line was accepted; only then are item and amount written. On a
// refusal both keep their old values and the list holds the message to show.
QStringList ConsoleDataGenerator::parse(const QString& line, QString* item, int* amount)
{
    QString rest = line.toLower();
    // The leading word is optional: "generate meter 5" and "meter 5" both come down to "meter 5".
    rest.remove(QStringLiteral("generate "));
    // Empty parts are kept, so a doubled or trailing space gives a third part and the line is
    // refused.
    const QStringList parts = rest.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return {rest + tr(": not valid parameters")};
    if (!itemWords().contains(parts.at(0)))
        return {parts.at(0) + tr(": not a generatable item")};
    bool ok = false;
    // ok turns false for text that is not decimal, such as "0x10", and for a number too large for
    // an int.
    const int count = parts.at(1).toInt(&ok, 10);
    if (!ok)
        return {parts.at(1) + tr(": not a valid number")};
    if (count == 0 || count > MaxAmount)
        return {parts.at(1) + tr(": not a valid amount")};
    *item = parts.at(0);
    *amount = count;
    return {};
}

// The failure text relies on generate having run the whole batch in one transaction.
QStringList ConsoleDataGenerator::answer(const ErrorCodeString& generated)
{
    if (generated.errorCode == 0)
        return {QStringLiteral("Done.")};
    return {tr("Nothing was saved: ") + generated.toString()};
}

// The refusal of a bad line is returned before the database is touched.
QStringList ConsoleDataGenerator::run(const QString& line)
{
    QString item;
    int amount = 0;
    const QStringList refused = parse(line, &item, &amount);
    if (!refused.isEmpty())
        return refused;
    return answer(generate(item, amount));
}

ErrorCodeString ConsoleDataGenerator::generate(const QString& item, int amount)
{
    // The counter is noted before the first read, to be compared after each record. Without that,
    // a list read while another program holds the file would look like an empty database, and the
    // result operations would count it as success.
    const int heldBefore = db.heldAnswers();
    // The first error ends the batch: if the second of three records fails, the third is not tried
    // and the error is what the caller gets.
    return db.runInTransaction([&]() -> ErrorCodeString {
        for (int i = 0; i < amount; ++i) {
            const ErrorCodeString saved = generate(item);
            if (saved.errorCode != 0)
                return saved;
            // A read that found the file held answered empty.
            if (db.heldAnswers() != heldBefore)
                return PageFileAccess::heldRead();
        }
        return ErrorCodeString();
    });
}

ErrorCodeString ConsoleDataGenerator::generate(const QString& item)
{
    using Op = ErrorCodeString (ConsoleDataGenerator::*)();
    static const QHash<QString, Op> ops{
        {QStringLiteral("meterstation"), &ConsoleDataGenerator::generateRandomMeterStation},
        {QStringLiteral("meter"), &ConsoleDataGenerator::generateRandomMeter},
        {QStringLiteral("evsecharger"), &ConsoleDataGenerator::generateRandomEvseCharger},
        {QStringLiteral("meterstationsequence"), &ConsoleDataGenerator::generateRandomMeterStationSequence},
        {QStringLiteral("metersequence"), &ConsoleDataGenerator::generateRandomMeterSequence},
        {QStringLiteral("meterstationsequenceresult"), &ConsoleDataGenerator::generateRandomMeterStationSequenceResult},
        {QStringLiteral("metersequenceresult"), &ConsoleDataGenerator::generateRandomMeterSequenceResult},
        {QStringLiteral("evsesequence"), &ConsoleDataGenerator::generateRandomEvseSequence},
        {QStringLiteral("evsesequenceresult"), &ConsoleDataGenerator::generateRandomEvseSequenceResult},
    };
    // An unknown word gives a null member pointer, which the next line turns into success without
    // a save.
    const Op op = ops.value(item);
    return op ? (this->*op)() : ErrorCodeString();
}

QString ConsoleDataGenerator::randomLetters()
{
    // Lengths run from 3 to 19, and the letters drawn below from A to Y.
    const int length = 3 + below(17);
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(static_cast<char>('A' + below(25))));
    return text;
}

// Builds a meter without saving it, as a station stores its meter as part of itself. The preset
// parameter may be null; the station passes one to learn which services suit the form drawn here.
Meter ConsoleDataGenerator::randomMeter(MeterFormPreset* preset)
{
    const QVector<MeterFormPreset>& presets = meterFormPresets();
    const MeterFormPreset& drawn = presets.at(below(presets.size()));
    if (preset)
        *preset = drawn;
    Meter m;
    m.meterForm = drawn.form;
    m.meterBase = QStringLiteral("S");
    m.meterSerial = QStringLiteral("RAND-") + random64();
    // Both this table and the ones of presets and current ranges must have entries, since at()
    // does not accept an index into an empty list.
    m.meterAccuracyClass = accuracyClasses().at(below(accuracyClasses().size()));
    m.meterClass = static_cast<int>(currentRanges().at(below(currentRanges().size())).classAmps);
    m.recordKey = newKey();
    m.insertedBy = Mark;
    return m;
}

ErrorCodeString ConsoleDataGenerator::generateRandomMeter()
{
    return warnIfFailed(db.saveMeter(randomMeter(nullptr)), "Could not save generated random meter: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomMeterStation()
{
    MeterFormPreset preset;
    MeterStation station;
    // The preset is filled by this call, so the service can be picked only after it.
    station.meter = randomMeter(&preset);
    station.meterStationId = QStringLiteral("RAND-") + random64();
    fillSite(station.site);
    station.site.siteAddress2 = QStringLiteral("Bdg ") + QString::number(1 + below(29));
    // A form that lists no services falls back to the preset's single service.
    station.stationService = preset.services.isEmpty() ? preset.service.name
                                                       : preset.services.at(below(preset.services.size())).name;
    station.recordKey = newKey();
    station.insertedBy = Mark;

    const Service service = getService(station.stationService);
    for (int phase = 0; phase < 3; ++phase) {
        // Channels 3, 4 and 5 of the service belong to phases 0, 1 and 2. A magnitude of zero
        // means that the service does not use the phase, and it gets no CT.
        const double magnitude = service.channel(static_cast<unsigned>(3 + phase)).magnitude;
        if (magnitude == 0.0)
            continue;
        Ct ct;
        ct.ctSerial = QStringLiteral("RAND-") + random64();
        ct.recordKey = newKey();
        // A new Ct may come with a ratio already in place; the first one is tied to the key just
        // drawn, and the test keeps index 0 valid.
        if (!ct.ctRatios.isEmpty())
            ct.ctRatios[0].ctKey = ct.recordKey;
        station.ct[phase] = ct;
    }
    return warnIfFailed(db.saveMeterStation(station), "Could not save generated random site: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomEvseCharger()
{
    EvseCharger charger;
    charger.recordKey = newKey();
    fillSite(charger.site);
    charger.site.siteAddress2 = QStringLiteral("Bldg ") + QString::number(1 + below(29));
    charger.site.insertedBy = Mark;
    // Serial, model and manufacturer end in the record key, so they lead back to the record and
    // differ between chargers.
    const QString key = QString::number(charger.recordKey);
    charger.chargerSerial = QStringLiteral("ChargerSerial-") + key;
    charger.chargerModel = QStringLiteral("ChargerModel-") + key;
    charger.chargerManufacturer = QStringLiteral("Manufacturer-") + key;
    charger.insertedBy = Mark;

    // Every type but the last (CHAdeMO).
    const QVector<EvsePortType>& types = allEvsePortTypes();
    // The limit is drawn anew on each pass. Index 0 always passes and index 9 never does, so a
    // charger gets 1 to 9 ports, and high counts are rare because every further port must pass its
    // own draw.
    for (int i = 0; i <= below(9); ++i) {
        EvsePort port;
        port.portIndex = i;
        port.portName = QStringLiteral("RAND-") + random64();
        port.portType = types.at(below(types.size() - 1));
        port.evseChargerKey = charger.recordKey;
        charger.ports.append(port);
    }
    return warnIfFailed(db.saveEvseCharger(charger), "Could not save generated random evsecharger: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomMeterStationSequence()
{
    Sequence s = sequenceHeader(Sequence::Cat7281, Service::universal().name);
    // Half of the sequences get one test ahead of the site scan, the others consist of the scan
    // alone.
    const int k = below(2);
    if (k == 1) {
        if (below(8) % 2 == 1)
            appendSetup(s, accuracyTest());
        else {
            // Picks one of the entries 6 to 8 of the type list, so reordering that list changes
            // what is generated here.
            TestSetup t = testOfType(TestSetup::allTestTypes().at(6 + below(3)));
            // A meter test is stored only with a tag: the readings get theirs.
            if (TestSetup::isMeterTest(t.testType))
                t.mtTag = t.getDefaultTag();
            appendSetup(s, t);
        }
    }
    // Added last, so the scan has index 0 when alone and 1 after another test.
    appendSetup(s, testOfType(TestSetup::SiteScanSimple));
    return warnIfFailed(db.saveSequence(s), "Could not save generated random sequence: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomMeterSequence()
{
    // The lowest bit of 0 to 8 is 0 or 1, which selects one of the two device types with these
    // values.
    const auto type = static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(below(9) & 1);
    Sequence s = sequenceHeader(type, Service::universal().name);
    const int count = 1 + below(2);
    for (int i = 0; i < count; ++i)
        appendSetup(s, accuracyTest());
    return warnIfFailed(db.saveSequence(s), "Could not save generated random sequence: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomEvseSequence()
{
    // Odd draws from 0 to 98 give DC, even ones AC, so the two are almost equally frequent.
    Sequence s = sequenceHeader(Sequence::W7180, below(99) % 2 == 1 ? QStringLiteral("DC") : QStringLiteral("AC"));
    const int count = 1 + below(9);
    for (int i = 0; i < count; ++i) {
        TestSetup t = testOfType(TestSetup::EvseSimulation);
        t.evseSimTestName = QStringLiteral("ADV");
        // Targets lie between 5 and 5999 seconds.
        t.evseSimTargetSeconds = 5 + below(5995);
        t.evseSimTargetCurrent = 1 + below(19);
        t.evseSimTargetEnergy = 1 + below(199);
        t.evseTolerance = below(9) % 2 == 0 ? 2.0 : 1.0;
        appendSetup(s, t);
    }
    return warnIfFailed(db.saveSequence(s), "Could not save generated random sequence: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomMeterSequenceResult()
{
    const QStringList serials = db.getAllMeterSerials();
    // No meter means nothing to attach a run to, which is not an error. The batch loop tells this
    // case from a file that was held.
    if (serials.isEmpty())
        return ErrorCodeString();
    const Meter meter = db.getMeter(serials.at(below(serials.size())));
    const QDateTime now = QDateTime::currentDateTime();

    MeterSequenceResult run;
    run.recordKey = newKey();
    stampRun(run, now);
    // Key, serial and modification number together tie the run to the meter as it was read.
    run.meterKey = meter.recordKey;
    run.meterSerial = meter.meterSerial;
    run.meterModificationNum = meter.modificationNum;
    const QString key = QString::number(run.recordKey);
    run.socketSerial = QStringLiteral("SocketSerial-") + key;
    run.deviceSerial = QStringLiteral("DeviceSerial-") + key;
    run.tolerance = 1.0;
    run.deviceModel = sequenceDeviceTypeToDbText(Sequence::Cat7281);
    run.deviceSoftwareRev = Version(1, 1, 0, 'R');

    // A form without a preset has no services: its default (blank) service.
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(meter.meterForm));
    // Four draws of nine are odd and pick from the list, if it has entries; the rest take the
    // preset's own service.
    if (below(9) % 2 == 1 && !preset.services.isEmpty())
        run.service = preset.services.at(below(preset.services.size())).name;
    else
        run.service = preset.service.name;

    const int tests = 1 + below(4);
    // One to four tests, indexed from 0; each stores run.recordKey, which was set above.
    for (int i = 0; i < tests; ++i)
        run.results.append(meterTest(run, i, run.insertedBy, run.insertedDateTime));
    return warnIfFailed(db.saveMeterSequenceResult(run), "Could not save generated random metersequenceresult: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomMeterStationSequenceResult()
{
    const QStringList ids = db.getAllMeterStationIds();
    if (ids.isEmpty())
        return ErrorCodeString();
    const MeterStation station = db.getMeterStation(ids.at(below(ids.size())), false);
    const QDateTime now = QDateTime::currentDateTime();

    MeterStationSequenceResult visit;
    visit.recordKey = newKey();
    stampRun(visit, now);
    visit.deviceSerial = QStringLiteral("DeviceSerial-") + QString::number(visit.recordKey);
    visit.deviceModel = sequenceDeviceTypeToDbText(Sequence::Cat7281);
    visit.deviceSoftwareRev = Version(1, 1, 0, 'R');
    visit.service = station.stationService;
    visit.meterStationKey = station.recordKey;
    visit.meterStationId = station.meterStationId;
    visit.meterStationModificationNum = station.modificationNum;

    MeterSequenceResult meterRun;
    meterRun.recordKey = newKey();
    meterRun.sequenceResultId = QString::number(meterRun.recordKey);
    meterRun.meterKey = station.meter.recordKey;
    meterRun.meterSerial = station.meter.meterSerial;
    meterRun.meterModificationNum = station.meter.modificationNum;
    meterRun.service = station.stationService;
    meterRun.socketSerial = QStringLiteral("SocketSerial-") + QString::number(meterRun.recordKey);
    meterRun.tolerance = 1.0;
    // Must follow the filling of the visit's device fields, since they are copied here.
    copyRun(visit, meterRun);

    // Phase A always; B and C only for a CT with a serial.
    bool phaseFilled[3] = {true, false, false};
    CtSequenceResult ctRuns[3];
    for (int phase = 0; phase < 3; ++phase) {
        const Ct& ct = station.ct[phase];
        // Phase 0 is set beforehand and gets a run even when its CT has no serial.
        if (phase > 0)
            phaseFilled[phase] = !ct.ctSerial.isEmpty();
        if (!phaseFilled[phase])
            continue;
        CtSequenceResult& r = ctRuns[phase];
        r.recordKey = newKey();
        r.sequenceResultId = QString::number(r.recordKey);
        r.ctKey = ct.recordKey;
        r.ctSerial = ct.ctSerial;
        r.ctModificationNum = ct.modificationNum;
        const CtRatio ratio = ct.getRatio(ct.ctDefaultRatioIndex);
        r.ctPriNoml = ratio.priNoml;
        r.ctSecNoml = ratio.secNoml;
        copyRun(visit, r);
    }

    // The visit has k + 1 steps, 1 to 4 in all. With k = 2, steps 0 and 1 are meter or CT tests
    // and step 2 is the site scan, so each visit ends with exactly one scan.
    const int k = below(4);
    for (int i = 0; i <= k; ++i) {
        if (i < k) {
            if (below(8) % 2 == 1) {
                meterRun.results.append(meterTest(meterRun, i, visit.insertedBy, visit.insertedDateTime));
                continue;
            }
            // One CT step adds a test to every filled phase, all with the same testIndex, since
            // they count as a single step of the visit.
            for (int phase = 0; phase < 3; ++phase) {
                if (!phaseFilled[phase])
                    continue;
                CtTestResult t;
                t.recordKey = newKey();
                t.insertedBy = visit.insertedBy;
                t.insertedDateTime = visit.insertedDateTime;
                t.testType = TestSetup::CtRatioAndBurden;
                t.testIndex = i;
                t.testIteration = 0;
                t.ctSequenceResultKey = ctRuns[phase].recordKey;
                t.accClassMultiplier = 1.0;
                CtBurdenAndRatioMeasurement m;
                m.recordKey = newKey();
                // The measurement points at its test, and the test at the run of its phase, so the
                // keys are drawn from the outside in.
                m.ctTestResultKey = t.recordKey;
                m.isComparator = false;
                m.priCurrent = 1.0;
                m.secCurrent = 1.0;
                m.targetBurden = 1.0;
                m.measuredBurden = 1.0;
                t.burdenAndRatioMeasurements.append(m);
                ctRuns[phase].results.append(t);
            }
            continue;
        }
        SiteScanTestResult scan;
        scan.recordKey = newKey();
        scan.insertedBy = visit.insertedBy;
        scan.insertedDateTime = visit.insertedDateTime;
        scan.testType = TestSetup::SiteScanSimple;
        scan.testIndex = i;
        scan.testIteration = 0;
        scan.meterStationSequenceResultKey = visit.recordKey;
        scan.metrologyResult.recordKey = newKey();
        scan.metrologyResult.insertedBy = visit.insertedBy;
        scan.metrologyResult.insertedDateTime = visit.insertedDateTime;
        SiteScanChanResult channel;
        channel.recordKey = newKey();
        channel.insertedBy = visit.insertedBy;
        channel.insertedDateTime = visit.insertedDateTime;
        channel.probeSerial = QStringLiteral("PROBESERIAL-") + QString::number(channel.recordKey);
        channel.probeModel = QStringLiteral("PROBEMODEL-") + QString::number(channel.recordKey);
        channel.channelType = SiteScanChanResult::Current;
        channel.siteScanTestResultKey = scan.recordKey;
        scan.chanResults.append(channel);
        visit.ssResults.append(scan);
    }

    // Handed over only after the loop, which is still adding test results to these runs.
    visit.meterSequenceResult = meterRun;
    for (int phase = 0; phase < 3; ++phase)
        visit.ctSequenceResult[phase] = ctRuns[phase];
    return warnIfFailed(db.saveMeterStationSequenceResult(visit),
                 "Could not save generated random meterstationsequenceresult: ");
}

ErrorCodeString ConsoleDataGenerator::generateRandomEvseSequenceResult()
{
    const QStringList serials = db.getAllEvseChargerSerials();
    if (serials.isEmpty())
        return ErrorCodeString();
    const EvseCharger charger = db.getEvseCharger(serials.at(below(serials.size())));
    // A charger without ports has no port to name.
    if (charger.ports.isEmpty())
        return ErrorCodeString();
    // Refers into the local charger, which has to outlive its use below.
    const EvsePort& port = charger.ports.at(below(charger.ports.size()));
    const QDateTime now = QDateTime::currentDateTime();

    EvseSequenceResult run;
    run.recordKey = newKey();
    stampRun(run, now);
    run.evseChargerKey = charger.recordKey;
    run.evseChargerSerial = charger.chargerSerial;
    run.evseChargerModificationNum = charger.modificationNum;
    run.evsePortName = port.portName;
    run.deviceSerial = QStringLiteral("DeviceSerial-") + QString::number(charger.recordKey);
    run.deviceModel = QStringLiteral("DeviceModel-") + QString::number(run.recordKey);
    run.deviceSoftwareRev = Version(1, 1, 0, 'r');

    const int tests = 1 + below(9);
    for (int i = 0; i < tests; ++i) {
        EvseTestResult t;
        t.insertedBy = Mark;
        t.recordKey = newKey();
        t.testIndex = i;
        t.testIteration = 0;
        t.evseSequenceResultKey = run.recordKey;
        t.testType = TestSetup::EvseSimulation;
        // Drawn on its own, so the verdict does not follow from the values below.
        t.passed = below(9) % 2 == 1;
        t.testError.clear();
        // Every load point but the last (ADV).
        t.simTestName = loadPoints().at(below(loadPoints().size() - 1));
        t.seconds = 5 + below(5995);
        t.measuredEnergy = below(150);
        t.evseEnergyReading = below(150);
        t.pricePerKWh = below(5);
        // The two amounts share a price but use separately drawn energies, so they may differ: 100
        // and 98 at a price of 3 give 300 and 294.
        t.computedSalesAmount = t.measuredEnergy * t.pricePerKWh;
        t.evseSalesAmount = t.evseEnergyReading * t.pricePerKWh;
        t.avgVoltage = below(150);
        t.avgCurrent = below(20);
        // Kept consistent with the two averages: 120 times 10 gives 1200.
        t.avgPower = t.avgVoltage * t.avgCurrent;
        t.tolerance = below(9) % 2 == 0 ? 2.0 : 1.0;
        run.results.append(t);
    }
    return warnIfFailed(db.saveEvseSequenceResult(run), "Could not save generated random evsesequenceresult: ");
}
