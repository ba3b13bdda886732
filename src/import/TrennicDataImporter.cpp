/*
 * Reads a CSV file of meter sites into MeterStation objects and saves them to the database as new
 * revisions of what is stored. getSiteMapsFromCsv fills meterStations and the list of assigned
 * defaults, and save then works on all rows gathered so far, changing them in place. Sites, meters
 * and transformers can appear on several rows, so save lets the last row with a given name or
 * serial own it, prepares the revision there and copies it into the stations that use it. The
 * column tables drive the reading, the template and the report of defaults alike.
 */
#include "import/TrennicDataImporter.h"

#include "import/tables/CsvFieldSplitter.h"
#include "import/tables/CsvImportFile.h"
#include "import/ImportBatches.h"
#include "import/CsvTemplate.h"
#include "import/CsvValue.h"
#include "import/MeterCsvColumns.h"
#include "instruments/tables/Service.h"
#include "records/LocationCodeLibrary.h"
#include "database/OwnRevision.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <functional>

namespace {

// Used by tr() and also handed to the file reader and the batch save, so that their messages are
// looked up in the same translation context.
const char* const context = "TrennicDataImporter";

QString tr(const char* text)
{
    return QCoreApplication::translate(context, text);
}

QString kelmDbPath()
{
    // The folder depends on the application and organization names, so these must be set before
    // the default constructor runs.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

const std::function<qint64()> newKey = &DatabaseHandle::generateRecordKey;
const QString blank = QStringLiteral("[Blank]");
const QString no = QStringLiteral("false");

// One CSV column outside the meter's. The key is unique in the file, while the shown name can be
// shared between phases: ctASerial and ctBSerial are both reported as ctSerial.
struct Column
{
    QString key;
    QString shownName; // empty: no shown default
    QString shownDefault;
    std::function<void(MeterStation&, const QString&)> store;
};

using StationStore = std::function<void(MeterStation&, const QString&)>;

// Turns a pointer to a Site member into a setter on the station that holds the site, so that plain
// text columns need no lambda of their own.
StationStore siteText(QString Site::*member)
{
    return [member](MeterStation& s, const QString& f) { s.site.*member = f; };
}

StationStore siteReal(double Site::*member)
{
    return [member](MeterStation& s, const QString& f) { s.site.*member = CsvValue::toReal(f); };
}

// Station and site columns; the meter columns follow them in the template.
const QVector<Column>& stationColumns()
{
    // The defaults here are only shown to the user. A station whose column is absent keeps the
    // value it was constructed with, so a changed default has to be changed in both places. The
    // order is also that of the template.
    static const QVector<Column> list{
        {QStringLiteral("siteId"), QString(), QString(),
         [](MeterStation& s, const QString& f) { s.meterStationId = f; }},
        {QStringLiteral("siteCustomerName"), QStringLiteral("siteCustomerName"), blank,
         [](MeterStation& s, const QString& f) { s.customerName = f; }},
        {QStringLiteral("siteService"), QString(), QString(),
         [](MeterStation& s, const QString& f) { s.stationService = f; }},
        {QStringLiteral("siteDefaultSequence"), QStringLiteral("siteDefaultSequence"), blank,
         [](MeterStation& s, const QString& f) { s.defaultSequence = f; }},
        {QStringLiteral("siteCalFrequency"), QStringLiteral("siteCalFrequency"), QStringLiteral("12"),
         [](MeterStation& s, const QString& f) { s.stationCalPeriod = CsvValue::toInt(f); }},
        {QStringLiteral("siteNotes"), QStringLiteral("siteNotes"), blank,
         [](MeterStation& s, const QString& f) { s.stationNotes = f; }},
        {QStringLiteral("siteName"), QString(), QString(), siteText(&Site::siteName)},
        {QStringLiteral("siteAddress"), QStringLiteral("siteAddress"), blank, siteText(&Site::siteAddress)},
        {QStringLiteral("siteAddress2"), QStringLiteral("siteAddress2"), blank, siteText(&Site::siteAddress2)},
        {QStringLiteral("siteCity"), QStringLiteral("siteCity"), blank, siteText(&Site::siteCity)},
        {QStringLiteral("siteState"), QStringLiteral("siteState"), QStringLiteral("AL"), siteText(&Site::siteState)},
        {QStringLiteral("siteZipCode"), QStringLiteral("siteZipCode"), blank, siteText(&Site::siteZipCode)},
        {QStringLiteral("siteCountry"), QStringLiteral("siteCountry"), QStringLiteral("United States"),
         siteText(&Site::siteCountry)},
        {QStringLiteral("siteLocationCode"), QStringLiteral("siteLocationCode"), blank,
         siteText(&Site::siteLocationCode)},
        {QStringLiteral("siteDescription"), QStringLiteral("siteDescription"), blank,
         siteText(&Site::siteDescription)},
        {QStringLiteral("siteLongitude"), QStringLiteral("siteLongitude"), QStringLiteral("0"),
         siteReal(&Site::siteLongitude)},
        {QStringLiteral("siteLatitude"), QStringLiteral("siteLatitude"), QStringLiteral("0"),
         siteReal(&Site::siteLatitude)},
    };
    return list;
}

// The eleven CT columns of one phase (0 = A).
QVector<Column> ctColumns(int phase)
{
    // Phase 1 gives the prefix "ctB" and so keys such as "ctBSerial".
    const QString p = QStringLiteral("ct") + QLatin1Char(char('A' + phase));
    // The helpers capture the phase number and take the station as an argument, so one list of
    // columns serves all rows. The explicit reference return type matters: without it the setters
    // would write to a copy.
    auto ct = [phase](MeterStation& s) -> Ct& { return s.ct[phase]; };
    // The file describes one tap per transformer and it goes to index 0, so a newly built station
    // must already hold one ratio in each CT.
    auto ratio = [phase](MeterStation& s) -> CtRatio& { return s.ct[phase].ctRatios[0]; };
    return {
        {p + QStringLiteral("Serial"), QStringLiteral("ctSerial"), QStringLiteral("TMPCT-XXXXXX"),
         [ct](MeterStation& s, const QString& f) { ct(s).ctSerial = f; }},
        {p + QStringLiteral("PriNoml"), QStringLiteral("ctPriNoml"), QStringLiteral("0"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).priNoml = CsvValue::toReal(f); }},
        {p + QStringLiteral("SecNoml"), QStringLiteral("ctSecNoml"), QStringLiteral("5"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).secNoml = CsvValue::toReal(f); }},
        {p + QStringLiteral("AccClass"), QStringLiteral("ctAccClass"), QStringLiteral("0.3"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).accClass = f; }},
        {p + QStringLiteral("BurdenClass"), QStringLiteral("ctBurdenClass"), QStringLiteral("0.2"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).burdenClass = f; }},
        {p + QStringLiteral("RatingFactor"), QStringLiteral("ctRatingFactor"), QStringLiteral("4"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).ratingFactor = CsvValue::toReal(f); }},
        {p + QStringLiteral("MaxTestBurden"), QStringLiteral("ctMaxTestBurden"), QStringLiteral("1"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).maxTestBurden = CsvValue::toReal(f); }},
        {p + QStringLiteral("Model"), QStringLiteral("ctModel"), blank,
         [ct](MeterStation& s, const QString& f) { ct(s).ctModel = f; }},
        {p + QStringLiteral("Manufacturer"), QStringLiteral("ctManufacturer"), blank,
         [ct](MeterStation& s, const QString& f) { ct(s).ctManufacturer = f; }},
        {p + QStringLiteral("Notes"), QStringLiteral("ctNotes"), blank,
         [ct](MeterStation& s, const QString& f) { ct(s).ctNotes = f; }},
        {p + QStringLiteral("Retired"), QStringLiteral("ctRetired"), no,
         [ct](MeterStation& s, const QString& f) { ct(s).ctRetired = CsvValue::toFlag(f); }},
    };
}

// The nine VT columns of one phase (0 = A).
QVector<Column> vtColumns(int phase)
{
    const QString p = QStringLiteral("vt") + QLatin1Char(char('A' + phase));
    auto vt = [phase](MeterStation& s) -> Vt& { return s.vt[phase]; };
    auto ratio = [phase](MeterStation& s) -> VtRatio& { return s.vt[phase].vtRatios[0]; };
    // The serial has to stay first: getSiteMapsFromCsv looks at the first column to decide whether
    // the file describes this phase's VT at all. Its empty shown name keeps it out of the reported
    // defaults.
    return {
        {p + QStringLiteral("Serial"), QString(), QString(),
         [vt](MeterStation& s, const QString& f) { vt(s).vtSerial = f; }},
        {p + QStringLiteral("PriNoml"), QStringLiteral("vtPriNoml"), QStringLiteral("0"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).priNoml = CsvValue::toReal(f); }},
        {p + QStringLiteral("SecNoml"), QStringLiteral("vtSecNoml"), QStringLiteral("120"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).secNoml = CsvValue::toReal(f); }},
        {p + QStringLiteral("AccClass"), QStringLiteral("vtAccClass"), QStringLiteral("0.3"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).accClass = f; }},
        {p + QStringLiteral("BurdenClass"), QStringLiteral("vtBurdenClass"), QStringLiteral("W"),
         [ratio](MeterStation& s, const QString& f) { ratio(s).burdenClass = f; }},
        {p + QStringLiteral("Model"), QStringLiteral("vtModel"), blank,
         [vt](MeterStation& s, const QString& f) { vt(s).vtModel = f; }},
        {p + QStringLiteral("Manufacturer"), QStringLiteral("vtManufacturer"), blank,
         [vt](MeterStation& s, const QString& f) { vt(s).vtManufacturer = f; }},
        {p + QStringLiteral("Notes"), QStringLiteral("vtNotes"), blank,
         [vt](MeterStation& s, const QString& f) { vt(s).vtNotes = f; }},
        {p + QStringLiteral("Retired"), QStringLiteral("vtRetired"), no,
         [vt](MeterStation& s, const QString& f) { vt(s).vtRetired = CsvValue::toFlag(f); }},
    };
}

// Every column but the meter's, in reading order.
const QVector<Column>& otherColumns()
{
    // Joined once and kept, since the reader walks the list for each row. The meter's columns are
    // left out because MeterCsvColumns stores them itself.
    static const QVector<Column> list = [] {
        QVector<Column> all = stationColumns();
        for (int phase = 0; phase < 3; ++phase)
            all += ctColumns(phase);
        for (int phase = 0; phase < 3; ++phase)
            all += vtColumns(phase);
        return all;
    }();
    return list;
}

// Completes a row once all its columns are stored: unknown services are cleared, missing
// transformer ratings filled in, and CT serials made to agree with the service. It runs before the
// station is kept, so save sees only the completed values.
void applyRules(MeterStation& station)
{
    if (!standardServices().contains(station.stationService))
        station.stationService.clear();
    // Zero or an empty text counts as not given, even if the file says so explicitly: a secondary
    // of 0 becomes 5 for a CT and 120 for a VT. The values repeat the defaults shown by ctColumns
    // and vtColumns and have to be changed together with them. A primary of 0 has no replacement
    // and stays.
    for (int phase = 0; phase < 3; ++phase) {
        CtRatio& c = station.ct[phase].ctRatios[0];
        if (c.secNoml == 0.0)
            c.secNoml = 5.0;
        if (c.accClass.isEmpty())
            c.accClass = QStringLiteral("0.3");
        if (c.burdenClass.isEmpty())
            c.burdenClass = QStringLiteral("0.2");
        if (c.ratingFactor == 0.0)
            c.ratingFactor = 4.0;
        if (c.maxTestBurden == 0.0)
            c.maxTestBurden = 1.0;
        VtRatio& v = station.vt[phase].vtRatios[0];
        if (v.secNoml == 0.0)
            v.secNoml = 120.0;
        if (v.accClass.isEmpty())
            v.accClass = QStringLiteral("0.3");
        if (v.burdenClass.isEmpty())
            v.burdenClass = QStringLiteral("W");
    }
    // Looked up only after an unknown service has been cleared, so that the CT decision below
    // rests on the same service the station will be saved with.
    const Service service = getService(station.stationService);
    for (int phase = 0; phase < 3; ++phase) {
        QString& serial = station.ct[phase].ctSerial;
        // Channels 3 to 5 of the service decide about the CTs of phases 0 to 2. A channel without
        // magnitude drops even a serial given in the file, and save skips empty serials. Otherwise
        // a missing serial gets a generated one, because the CT needs an identity to be saved
        // under.
        if (service.channel(unsigned(phase + 3)).magnitude == 0.0)
            serial.clear();
        else if (serial.isEmpty())
            serial = QStringLiteral("TMPCT-") + QString::number(DatabaseHandle::generateRecordKey());
    }
}

// The file's tap joins the stored taps: it replaces the stored tap of the
// same nominals (or is added) and becomes the default tap; the stored
// reference flag stays.
void mergeStoredTaps(Ct& ct, const Ct& stored)
{
    // Copied before the list is replaced by the stored taps below. With an empty list, value(0)
    // gives a default tap where indexing would be out of range.
    CtRatio tap = ct.ctRatios.value(0);
    ct.isRef = stored.isRef;
    ct.ctRatios = stored.ctRatios;
    const int at = stored.findRatioIndex(tap.priNoml, tap.secNoml);
    if (at >= 0) {
        // Taking over the stored index keeps the tap's identity, while the values from the file
        // replace the stored ones at the same position.
        tap.ctRatioIndex = stored.ctRatios.at(at).ctRatioIndex;
        ct.ctRatios[at] = tap;
    } else {
        // One past the highest index in use, not the number of taps, so that gaps cause no
        // duplicate: stored indices 0 and 3 give 4. Without stored taps the new one gets 0.
        int next = 0;
        for (const CtRatio& r : stored.ctRatios)
            next = qMax(next, r.ctRatioIndex + 1);
        tap.ctRatioIndex = next;
        ct.ctRatios.append(tap);
    }
    // The default names a tap by its ratio index, which can differ from its position in the list.
    ct.ctDefaultRatioIndex = tap.ctRatioIndex;
}

// The same merge for a VT: equal nominals take over the stored index, new nominals get the next
// free one, and the tap from the file becomes the default.
void mergeStoredTaps(Vt& vt, const Vt& stored)
{
    VtRatio tap = vt.vtRatios.value(0);
    vt.isRef = stored.isRef;
    vt.vtRatios = stored.vtRatios;
    const int at = stored.findRatioIndex(tap.priNoml, tap.secNoml);
    if (at >= 0) {
        tap.vtRatioIndex = stored.vtRatios.at(at).vtRatioIndex;
        vt.vtRatios[at] = tap;
    } else {
        int next = 0;
        for (const VtRatio& r : stored.vtRatios)
            next = qMax(next, r.vtRatioIndex + 1);
        tap.vtRatioIndex = next;
        vt.vtRatios.append(tap);
    }
    vt.vtDefaultRatioIndex = tap.vtRatioIndex;
}

// Points the taps at the record they belong to. The overloads for Ct and Vt let resolveTransformer
// treat both types alike.
void setRatioKeys(Ct& ct, qint64 key)
{
    for (CtRatio& r : ct.ctRatios)
        r.ctKey = key;
}

void setRatioKeys(Vt& vt, qint64 key)
{
    for (VtRatio& r : vt.vtRatios)
        r.vtKey = key;
}

// A transformer of one row against its latest stored revision.
template <typename T>
void resolveTransformer(T& item, bool isStored, const std::function<T()>& readStored, const QDateTime& now)
{
    // Without a stored revision there are no taps to merge; the item is prepared against an empty
    // one, and its taps then take the key it ended up with.
    if (!isStored) {
        prepareRevision(item, T(), QString(), now, newKey);
        setRatioKeys(item, item.recordKey);
        return;
    }
    const T stored = readStored();
    mergeStoredTaps(item, stored);
    // The taps carry the stored key while the item is held against the stored revision, so that
    // this link by itself does not look like a change. Afterwards they must follow the item's
    // final key, which is a new one if the item changed.
    setRatioKeys(item, stored.recordKey);
    prepareRevision(item, stored, QString(), now, newKey);
    setRatioKeys(item, item.recordKey);
}

} // namespace

TrennicDataImporter::TrennicDataImporter() : dbHandle(kelmDbPath()) {}

TrennicDataImporter::TrennicDataImporter(const QString& dbPath) : dbHandle(dbPath) {}

// All keys in template order: station and site, meter, then CTs and VTs by phase. The list is
// built once, so the returned reference stays valid.
const QStringList& TrennicDataImporter::fullCsvHeaders()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const Column& c : stationColumns())
            list.append(c.key);
        list += MeterCsvColumns::keys();
        for (int phase = 0; phase < 3; ++phase) {
            for (const Column& c : ctColumns(phase))
                list.append(c.key);
        }
        for (int phase = 0; phase < 3; ++phase) {
            for (const Column& c : vtColumns(phase))
                list.append(c.key);
        }
        return list;
    }();
    return keys;
}

// Handed to the file reader as the columns a file must have. They have no shown default, so a
// column added here should have none in its table either.
const QStringList& TrennicDataImporter::requiredCsvHeaders()
{
    static const QStringList keys{QStringLiteral("siteId"), QStringLiteral("siteService"), QStringLiteral("siteName"),
                                  QStringLiteral("meterSerialNumber"), QStringLiteral("meterForm")};
    return keys;
}

// Adds the file's rows to meterStations and the defaults for its absent columns to
// assignedDefaults. Both keep what earlier calls put there, and a file that cannot be read changes
// neither.
ErrorCodeString TrennicDataImporter::getSiteMapsFromCsv(const QString& filePath)
{
    QStringList header;
    QVector<QStringList> rows;
    const ErrorCodeString read = CsvImportFile::readTable(filePath, context, requiredCsvHeaders(), header, rows);
    if (read.errorCode != 0)
        return read;

    // Equal pairs are listed once. A file without any CT columns lacks ctASerial, ctBSerial and
    // ctCSerial, but the report has a single ctSerial entry.
    auto addDefault = [this](const QPair<QString, QString>& pair) {
        if (!assignedDefaults.contains(pair))
            assignedDefaults.append(pair);
    };
    for (const Column& c : stationColumns()) {
        if (!c.shownName.isEmpty() && !header.contains(c.key))
            addDefault({c.shownName, c.shownDefault});
    }
    for (const auto& pair : MeterCsvColumns::missingDefaults(header))
        addDefault(pair);
    for (int phase = 0; phase < 3; ++phase) {
        for (const Column& c : ctColumns(phase)) {
            // No test for an empty shown name is needed here, as the CT columns all have one.
            if (!header.contains(c.key))
                addDefault({c.shownName, c.shownDefault});
        }
    }
    for (int phase = 0; phase < 3; ++phase) {
        const QVector<Column> columns = vtColumns(phase);
        // A file without the phase's VT serial column does not describe that VT, so its other
        // missing columns are not reported as defaulted.
        if (!header.contains(columns.first().key))
            continue;
        for (const Column& c : columns) {
            if (!c.shownName.isEmpty() && !header.contains(c.key))
                addDefault({c.shownName, c.shownDefault});
        }
    }

    meterStations.reserve(meterStations.size() + rows.size());
    for (const QStringList& fields : rows) {
        MeterStation station;
        for (const Column& c : otherColumns()) {
            const int at = header.indexOf(c.key);
            // Absent columns and rows shorter than the header leave the station's own value in
            // place.
            if (at >= 0 && at < fields.size())
                c.store(station, fields.at(at));
        }
        // The form and base come from the rule because one field such as "9S" can hold both; the
        // store call below skips these two columns. Without a base from either field the meter
        // keeps the one it was built with.
        const MeterFormRule rule = MeterCsvColumns::formOf(header, fields);
        station.meter.meterForm = rule.form;
        if (rule.hasBase)
            station.meter.meterBase = rule.base;
        MeterCsvColumns::store(station.meter, header, fields);
        // Comes after all the setters, since it reads the service and the serials together.
        applyRules(station);
        meterStations.append(station);
    }
    return ErrorCodeString();
}

// Settles which row owns each site, meter, CT, VT and station, looks up what is stored, prepares
// revisions for the parts and then for the stations, validates, and only then writes. The parts
// must come first, because a station is compared and saved with the copies it holds.
ErrorCodeString TrennicDataImporter::save(ImportControl* control)
{
    // Reset before the tally is built, which keeps a reference to this same object and updates it
    // during the save.
    counts = ImportCounts();
    ImportTally tally(counts, control, meterStations.size());
    const QDateTime now = DatabaseHandle::stampNow();
    QVector<LocationCodeLibrary> newCodes;

    // Owner of each identifying text: the last row carrying it.
    QHash<QString, int> stationOwner, siteOwner, meterOwner, ctOwner, vtOwner;
    // Rows per station id. Only one station is saved for an id, but progress is measured in rows,
    // so an id found on three rows moves it by three.
    QHash<QString, int> rowsOf;
    for (int row = 0; row < meterStations.size(); ++row) {
        const MeterStation& s = meterStations.at(row);
        // Inserting replaces an earlier entry, so the last row wins: a site named on rows 0 and 4
        // belongs to row 4. Empty transformer serials are entered too, but the loops below skip
        // them before any lookup.
        stationOwner.insert(s.meterStationId, row);
        ++rowsOf[s.meterStationId];
        siteOwner.insert(s.site.siteName, row);
        meterOwner.insert(s.meter.meterSerial, row);
        for (int phase = 0; phase < 3; ++phase) {
            ctOwner.insert(s.ct[phase].ctSerial, row);
            vtOwner.insert(s.vt[phase].vtSerial, row);
        }
    }

    // What is stored of the file's identities, looked up by each.
    QVector<Site> sites;
    sites.reserve(meterStations.size());
    for (const MeterStation& s : qAsConst(meterStations))
        sites.append(s.site);
    // One flag per lookup, starting as false. They tell an identity that is not stored from a
    // lookup that failed, which the returned set alone does not show.
    bool read[6] = {};
    QSet<QString> knownCodes = dbHandle.storedIdentities(QStringLiteral("LocationCodeLibrary"),
                                                         QStringLiteral("locationCode"), locationCodesOf(sites), &read[0]);
    const QSet<QString> storedIds = dbHandle.storedIdentities(
        QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), stationOwner.keys(), &read[1]);
    const QSet<QString> storedNames =
        dbHandle.storedIdentities(QStringLiteral("Site"), QStringLiteral("siteName"), siteOwner.keys(), &read[2]);
    const QSet<QString> storedMeters =
        dbHandle.storedIdentities(QStringLiteral("Meter"), QStringLiteral("meterSerial"), meterOwner.keys(), &read[3]);
    const QSet<QString> storedCts =
        dbHandle.storedIdentities(QStringLiteral("Ct"), QStringLiteral("ctSerial"), ctOwner.keys(), &read[4]);
    const QSet<QString> storedVts =
        dbHandle.storedIdentities(QStringLiteral("Vt"), QStringLiteral("vtSerial"), vtOwner.keys(), &read[5]);
    // Checked before anything is prepared or written; a single failed lookup ends the save with
    // all rows counted as not saved.
    if (std::find(std::begin(read), std::end(read), false) != std::end(read))
        return storedItemsUnread(counts, meterStations.size());
    // Each revision follows every stored row of its identity, marks included.
    const OwnStamps siteStamps(dbHandle, QStringLiteral("Site"), QStringLiteral("siteName"), siteOwner.keys(), now);
    const OwnStamps meterStamps(dbHandle, QStringLiteral("Meter"), QStringLiteral("meterSerial"), meterOwner.keys(),
                                now);
    const OwnStamps ctStamps(dbHandle, QStringLiteral("Ct"), QStringLiteral("ctSerial"), ctOwner.keys(), now);
    const OwnStamps vtStamps(dbHandle, QStringLiteral("Vt"), QStringLiteral("vtSerial"), vtOwner.keys(), now);
    const OwnStamps stationStamps(dbHandle, QStringLiteral("MeterStation"), QStringLiteral("meterStationId"),
                                  stationOwner.keys(), now);

    for (int row = 0; row < meterStations.size(); ++row) {
        Site& site = meterStations[row].site;
        // Only the owning row prepares a revision. If others did so too, one site could get
        // several revisions in the same save; they receive the owner's copy later.
        if (siteOwner.value(site.siteName) != row)
            continue;
        prepareRevision(site, storedNames.contains(site.siteName) ? dbHandle.getSite(site.siteName) : Site(),
                        QString(), siteStamps.of(site.siteName), newKey);
        const QString code = site.siteLocationCode.trimmed();
        if (!code.isEmpty() && !knownCodes.contains(code)) {
            // Added at once, so that a code shared by several new sites gives a single new entry.
            // The comparison uses the trimmed text, and a code of blanks alone adds nothing.
            knownCodes.insert(code);
            LocationCodeLibrary entry;
            entry.recordKey = newKey();
            entry.locationCode = code;
            entry.insertedDateTime = now;
            newCodes.append(entry);
        }
    }
    stampNewCodes(dbHandle, newCodes, now);

    // Meters follow the same pattern as sites: the last row with the serial prepares the revision
    // against the stored meter, or against an empty one if there is none.
    for (int row = 0; row < meterStations.size(); ++row) {
        Meter& meter = meterStations[row].meter;
        if (meterOwner.value(meter.meterSerial) != row)
            continue;
        prepareRevision(meter, storedMeters.contains(meter.meterSerial) ? dbHandle.getMeter(meter.meterSerial) : Meter(),
                        QString(), meterStamps.of(meter.meterSerial), newKey);
    }

    for (int row = 0; row < meterStations.size(); ++row) {
        MeterStation& s = meterStations[row];
        for (int phase = 0; phase < 3; ++phase) {
            Ct& ct = s.ct[phase];
            if (ct.ctSerial.isEmpty() || ctOwner.value(ct.ctSerial) != row)
                continue;
            // Finds the first phase of this row with the same serial; the search ends at the
            // current phase at the latest. With one serial on phases 0 and 2, phase 2 copies the
            // CT already resolved for phase 0, so both refer to the same record.
            int first = 0;
            while (s.ct[first].ctSerial != ct.ctSerial)
                ++first;
            if (first < phase) {
                ct = s.ct[first];
                continue;
            }
            // Copied out because ct itself is modified while the stored revision is being read by
            // serial.
            const QString serial = ct.ctSerial;
            resolveTransformer<Ct>(ct, storedCts.contains(serial), [&] { return dbHandle.getCt(serial); },
                                   ctStamps.of(serial));
        }
        // The VTs go through the same steps: skip empty serials and other rows' transformers,
        // reuse an earlier phase with the same serial, and resolve the rest against the database.
        for (int phase = 0; phase < 3; ++phase) {
            Vt& vt = s.vt[phase];
            if (vt.vtSerial.isEmpty() || vtOwner.value(vt.vtSerial) != row)
                continue;
            int first = 0;
            while (s.vt[first].vtSerial != vt.vtSerial)
                ++first;
            if (first < phase) {
                vt = s.vt[first];
                continue;
            }
            const QString serial = vt.vtSerial;
            resolveTransformer<Vt>(vt, storedVts.contains(serial), [&] { return dbHandle.getVt(serial); },
                                   vtStamps.of(serial));
        }
    }

    QVector<MeterStation> toSave;
    for (int row = 0; row < meterStations.size(); ++row) {
        MeterStation& s = meterStations[row];
        // An id on several rows is saved once, with the station fields of its last row.
        if (stationOwner.value(s.meterStationId) != row)
            continue;
        // Replaces the row's own parts by the owners' prepared ones, so that stations sharing a
        // site or meter refer to one record. For a row that owns the part this changes nothing.
        s.site = meterStations.at(siteOwner.value(s.site.siteName)).site;
        s.meter = meterStations.at(meterOwner.value(s.meter.meterSerial)).meter;
        for (int phase = 0; phase < 3; ++phase) {
            if (!s.ct[phase].ctSerial.isEmpty()) {
                const MeterStation& owner = meterStations.at(ctOwner.value(s.ct[phase].ctSerial));
                int from = phase;
                // The owner may carry the serial on another phase: if row 2 has it on phase 0 and
                // the owning row 5 on phase 1, the search gives from = 1. It is bound to end,
                // because the owner was entered for this very serial and copying keeps serials as
                // they are.
                if (owner.ct[phase].ctSerial != s.ct[phase].ctSerial) {
                    from = 0;
                    while (owner.ct[from].ctSerial != s.ct[phase].ctSerial)
                        ++from;
                }
                s.ct[phase] = owner.ct[from];
            }
            if (!s.vt[phase].vtSerial.isEmpty()) {
                const MeterStation& owner = meterStations.at(vtOwner.value(s.vt[phase].vtSerial));
                int from = phase;
                if (owner.vt[phase].vtSerial != s.vt[phase].vtSerial) {
                    from = 0;
                    while (owner.vt[from].vtSerial != s.vt[phase].vtSerial)
                        ++from;
                }
                s.vt[phase] = owner.vt[from];
            }
        }
        const MeterStation stored = storedIds.contains(s.meterStationId)
                                        ? dbHandle.getMeterStation(s.meterStationId, false)
                                        : MeterStation();
        // Done only now that the parts have their final keys, so that a revised site, meter or
        // transformer is in place when the station is held against its stored revision.
        prepareRevision(s, stored, QString(), stationStamps.of(s.meterStationId), newKey);
        // Keeping the stored key means that the station has not changed, so it is left out of the
        // write. It counts as one station, while progress moves by all the rows with its id.
        if (stored.recordKey != 0 && s.recordKey == stored.recordKey) {
            ++counts.alreadyStored;
            tally.advance(rowsOf.value(s.meterStationId));
            continue;
        }
        toSave.append(s);
    }

    errorList.clear();
    ErrorCodeString failure;
    // All stations are checked before the first batch, so that an invalid one stops the import
    // while the database is still unchanged. The number in the message is the place in toSave,
    // which can differ from the row in the file.
    for (int i = 0; i < toSave.size(); ++i) {
        const ErrorCodeString valid = toSave.at(i).validate(true);
        if (valid.errorCode != 0) {
            errorList.append(tr("Error on station #") + QString::number(i + 1) + tr(" with id ") + QLatin1Char('"')
                             + toSave.at(i).meterStationId + QStringLiteral("\" : ") + valid.errorString);
            failure = valid;
        }
    }
    if (failure.errorCode != 0) {
        // Each invalid station added exactly one message to the list cleared above, so its size is
        // the number refused: 2 invalid out of 10 give 2 failed and 8 not saved. The returned
        // error is that of the last invalid station.
        counts.failed += errorList.size();
        counts.notSaved += toSave.size() - errorList.size();
        return failure;
    }

    ErrorCodeString result;
    // No station here counts as stored, since unchanged ones were taken out above. The weight
    // gives the rows behind each station, so that progress adds up to the total given to the
    // tally.
    saveInBatches(
        toSave, [this](const auto& batch) { return dbHandle.saveMeterStation(batch); }, context, errorList, result,
        tally, [](const MeterStation&) { return false; },
        [&rowsOf](const MeterStation& s) { return rowsOf.value(s.meterStationId); });
    saveInBatches(
        newCodes, [this](const auto& batch) { return dbHandle.saveLocationCodeLibrary(batch); }, context, errorList, result);
    return result;
}

bool TrennicDataImporter::generateCsvTemplate(bool fullHeaders, bool& cancelled)
{
    // Both lists contain the required columns, so a file made from either template has the headers
    // that getSiteMapsFromCsv asks for.
    return CsvTemplate::write("bool TrennicDataImporter::generateCsvTemplate(bool, bool&)",
                              fullHeaders ? fullCsvHeaders() : requiredCsvHeaders(), cancelled);
}
