#include "import/DallixDataImporter.h"

#include "import/tables/CsvImportFile.h"
#include "import/ImportBatches.h"
#include "import/CsvTemplate.h"
#include "import/CsvValue.h"
#include "instruments/tables/CountryStates.h"
#include "records/EvsePortType.h"
#include "records/LocationCodeLibrary.h"
#include "database/OwnRevision.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>

namespace {

const char* const context = "DallixDataImporter";

QString tr(const char* text)
{
    return QCoreApplication::translate(context, text);
}

QString kelmDbPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

const std::function<qint64()> newKey = &DatabaseHandle::generateRecordKey;

// The field of a column, "" when the header lacks it.
QString field(const QStringList& header, const QStringList& fields, const char* key)
{
    const int at = header.indexOf(QLatin1String(key));
    return at >= 0 && at < fields.size() ? fields.at(at) : QString();
}

void rekeyPorts(EvseCharger& charger)
{
    for (EvsePort& port : charger.ports)
        port.evseChargerKey = charger.recordKey;
}

} // namespace

DallixDataImporter::DallixDataImporter() : dbHandle(kelmDbPath()) {}

DallixDataImporter::DallixDataImporter(const QString& dbPath) : dbHandle(dbPath) {}

const QStringList& DallixDataImporter::fullCsvHeaders()
{
    static const QStringList keys{
        QStringLiteral("chargerSerial"),      QStringLiteral("portName"),          QStringLiteral("portConnectorType"),
        QStringLiteral("siteName"),           QStringLiteral("siteAddress"),       QStringLiteral("siteAddress2"),
        QStringLiteral("siteCity"),           QStringLiteral("siteState"),         QStringLiteral("siteZipCode"),
        QStringLiteral("siteCountry"),        QStringLiteral("siteDescription"),   QStringLiteral("siteLongitude"),
        QStringLiteral("siteLatitude"),       QStringLiteral("chargerGfciRating"), QStringLiteral("chargerDescription"),
        QStringLiteral("manufacturerName"),   QStringLiteral("chargerModel"),      QStringLiteral("customerName"),
        QStringLiteral("defaultSequence")};
    return keys;
}

const QStringList& DallixDataImporter::requiredCsvHeaders()
{
    static const QStringList keys{QStringLiteral("chargerSerial"), QStringLiteral("portName"),
                                  QStringLiteral("portConnectorType")};
    return keys;
}

ErrorCodeString DallixDataImporter::getSiteMapsFromCsv(const QString& filePath)
{
    chargerMap.clear();
    changedSerials.clear();
    CsvImportFile file;
    const ErrorCodeString opened = file.open(filePath, context);
    if (opened.errorCode != 0)
        return opened;

    ErrorCodeString error;
    QStringList header;
    if (!file.readHeader(header, error))
        return error;
    for (const QString& key : requiredCsvHeaders()) {
        if (!header.contains(key))
            return ErrorCodeString(4, tr("CSV file does not include required header of : ") + key);
    }

    static const QVector<QPair<QString, QString>> shownDefaults{
        {QStringLiteral("siteAddress"), QStringLiteral("[Blank]")},
        {QStringLiteral("siteAddress2"), QStringLiteral("[Blank]")},
        {QStringLiteral("siteCity"), QStringLiteral("[Blank]")},
        {QStringLiteral("siteZipCode"), QStringLiteral("[Blank]")},
        {QStringLiteral("siteCountry"), QStringLiteral("United States")},
        {QStringLiteral("siteState"), QStringLiteral("AL")},
        {QStringLiteral("siteDescription"), QStringLiteral("[Blank]")},
        {QStringLiteral("siteLatitude"), QStringLiteral("0")},
        {QStringLiteral("siteLongitude"), QStringLiteral("0")},
        {QStringLiteral("chargerGfciRating"), QStringLiteral("0.02")},
        {QStringLiteral("chargerDescription"), QStringLiteral("[Blank]")},
        {QStringLiteral("customerName"), QStringLiteral("[Blank]")},
        {QStringLiteral("manufacturerName"), QStringLiteral("[Blank]")},
        {QStringLiteral("chargerModel"), QStringLiteral("[Blank]")},
        {QStringLiteral("defaultSequence"), QStringLiteral("[Blank]")}};
    for (const auto& pair : shownDefaults) {
        if (!header.contains(pair.first))
            assignedDefaults.append(pair);
    }

    const QString shortRow = tr("CSV file does not match expected format.  A row column size is less than the header "
                                "column size.");
    QStringList fields;
    // Split at every comma.
    while (file.readDataRow(header, fields, error, shortRow, true)) {
        const ErrorCodeString applied = applyRow(header, fields);
        if (applied.errorCode != 0)
            return applied;
    }
    if (error.errorCode != 0)
        return error;
    file.close();

    QVector<EvseCharger> changed;
    for (auto it = chargerMap.cbegin(); it != chargerMap.cend(); ++it) {
        if (changedSerials.contains(it.key()))
            changed.append(it.value());
    }
    chargers = changed;
    return ErrorCodeString();
}

ErrorCodeString DallixDataImporter::applyRow(const QStringList& header, const QStringList& fields)
{
    const QString serial = field(header, fields, "chargerSerial");
    if (serial.isEmpty()) {
        qWarning().noquote() << QStringLiteral("ErrorCodeString DallixDataImporter::getSiteMapsFromCsv(const QString&)"
                                               " Invalid CSV: Blank chargerSerial data: [")
                                    + fields.join(QString()) + QStringLiteral("]: Skipped!");
        return ErrorCodeString();
    }
    const QDateTime now = DatabaseHandle::stampNow();
    if (!chargerMap.contains(serial)) {
        EvseCharger stored = dbHandle.getEvseCharger(serial);
        if (stored.chargerSerial.isEmpty()) {
            stored.chargerSerial = serial;
            stored.recordKey = newKey();
        }
        chargerMap.insert(serial, stored);
    }
    EvseCharger& charger = chargerMap[serial];
    bool changed = false;

    const QString siteName = field(header, fields, "siteName");
    if (!siteName.isEmpty()) {
        const QString before = charger.site.siteName;
        const Site stored = dbHandle.getSite(siteName);
        charger.site = stored;
        Site candidate = stored;
        candidate.siteName = siteName;
        auto update = [&](const char* key, QString Site::*member) {
            const QString f = field(header, fields, key);
            if (!f.isEmpty() && f != stored.*member)
                candidate.*member = f;
        };
        update("siteAddress", &Site::siteAddress);
        update("siteAddress2", &Site::siteAddress2);
        update("siteCity", &Site::siteCity);
        update("siteZipCode", &Site::siteZipCode);
        const QString country = field(header, fields, "siteCountry");
        if (!country.isEmpty() && country != stored.siteCountry) {
            const QStringList countries = getCountryNames();
            candidate.siteCountry = countries.contains(country) ? country : countries.value(0);
        }
        update("siteState", &Site::siteState);
        const QStringList states = getStatesOfCountry(candidate.siteCountry);
        if (!states.contains(candidate.siteState))
            candidate.siteState = states.value(0);
        candidate.siteDescription = field(header, fields, "siteDescription");
        candidate.siteLatitude = CsvValue::toReal(field(header, fields, "siteLatitude"));
        candidate.siteLongitude = CsvValue::toReal(field(header, fields, "siteLongitude"));
        if (!(candidate == stored)) {
            prepareRevision(candidate, stored, QString(), now, newKey);
            charger.site = candidate;
            changed = true;
        } else if (before != siteName) {
            // Moved to another stored site.
            changed = true;
        }
    }

    if (header.contains(QStringLiteral("chargerGfciRating"))) {
        const QString f = field(header, fields, "chargerGfciRating");
        if (!f.isEmpty()) {
            const double rating = CsvValue::toReal(f);
            if (rating != charger.chargerGfciRating) {
                charger.chargerGfciRating = rating;
                changed = true;
            }
        }
    }
    auto updateCharger = [&](const char* key, QString EvseCharger::*member) {
        const QString f = field(header, fields, key);
        if (!f.isEmpty() && f != charger.*member) {
            charger.*member = f;
            changed = true;
        }
    };
    updateCharger("chargerDescription", &EvseCharger::chargerDescription);
    updateCharger("customerName", &EvseCharger::customerName);
    updateCharger("manufacturerName", &EvseCharger::chargerManufacturer);
    updateCharger("chargerModel", &EvseCharger::chargerModel);
    updateCharger("defaultSequence", &EvseCharger::defaultSequence);

    if (changed) {
        charger.recordKey = newKey();
        charger.insertedDateTime = now;
        charger.insertedBy.clear();
    }

    const QString portName = field(header, fields, "portName");
    const QString typeName = field(header, fields, "portConnectorType");
    if (!portName.isEmpty() && !typeName.isEmpty()) {
        const EvsePortType type = stringToEvsePortType(typeName);
        if (type == EvsePortTypeNone)
            return ErrorCodeString(4, tr("Invalid port type ") + QLatin1Char('"') + typeName + QLatin1Char('"')
                                          + tr(" for port ") + portName);
        int at = -1;
        for (int i = 0; i < charger.ports.size(); ++i) {
            if (charger.ports.at(i).portName == portName) {
                at = i;
                break;
            }
        }
        if (at < 0) {
            EvsePort port(charger.ports.size(), portName, type);
            port.evseChargerKey = charger.recordKey;
            charger.ports.append(port);
            changed = true;
        } else if (charger.ports.at(at).portType != type) {
            // A re-typed port keeps its place and index.
            charger.ports[at].portType = type;
            changed = true;
        }
    }

    if (changed) {
        rekeyPorts(charger);
        changedSerials.insert(serial);
    }
    return ErrorCodeString();
}

ErrorCodeString DallixDataImporter::save(ImportControl* control)
{
    counts = ImportCounts();
    ImportTally tally(counts, control, chargers.size());
    const QDateTime now = DatabaseHandle::stampNow();
    // Site pass: the site of the last charger naming it stands for all.
    QHash<QString, Site> sites;
    for (const EvseCharger& charger : chargers) {
        if (!charger.site.siteName.isEmpty())
            sites.insert(charger.site.siteName, charger.site);
    }
    QStringList serials;
    for (const EvseCharger& charger : qAsConst(chargers))
        serials.append(charger.chargerSerial);

    // What is stored of the file's identities, looked up by each.
    bool read[3] = {};
    QSet<QString> knownCodes = dbHandle.storedIdentities(QStringLiteral("LocationCodeLibrary"),
                                                         QStringLiteral("locationCode"), locationCodesOf(sites), &read[0]);
    QVector<LocationCodeLibrary> newCodes;
    const QSet<QString> storedSerials =
        dbHandle.storedIdentities(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), serials, &read[1]);
    const QSet<QString> storedNames =
        dbHandle.storedIdentities(QStringLiteral("Site"), QStringLiteral("siteName"), sites.keys(), &read[2]);
    if (!read[0] || !read[1] || !read[2])
        return storedItemsUnread(counts, chargers.size());
    // Each revision follows every stored row of its identity, marks included.
    const OwnStamps siteStamps(dbHandle, QStringLiteral("Site"), QStringLiteral("siteName"), sites.keys(), now);
    for (auto it = sites.begin(); it != sites.end(); ++it) {
        Site& site = it.value();
        prepareRevision(site, storedNames.contains(it.key()) ? dbHandle.getSite(it.key()) : Site(), QString(),
                        siteStamps.of(it.key()), newKey);
        const QString code = site.siteLocationCode.trimmed();
        if (!code.isEmpty() && !knownCodes.contains(code)) {
            knownCodes.insert(code);
            LocationCodeLibrary entry;
            entry.recordKey = newKey();
            entry.locationCode = code;
            entry.insertedDateTime = now;
            newCodes.append(entry);
        }
    }
    stampNewCodes(dbHandle, newCodes, now);

    const OwnStamps chargerStamps(dbHandle, QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), serials,
                                  now);
    QVector<EvseCharger> toWrite;
    for (EvseCharger& charger : chargers) {
        // A charger without a named site has no site (key 0).
        charger.site = charger.site.siteName.isEmpty() ? Site() : sites.value(charger.site.siteName);
        const EvseCharger stored =
            storedSerials.contains(charger.chargerSerial) ? dbHandle.getEvseCharger(charger.chargerSerial) : EvseCharger();
        for (EvsePort& port : charger.ports)
            port.evseChargerKey = stored.recordKey;
        prepareRevision(charger, stored, QString(), chargerStamps.of(charger.chargerSerial), newKey);
        if (stored.recordKey != 0 && charger.recordKey == stored.recordKey) {
            ++counts.alreadyStored;
            tally.advance(1);
            continue;
        }
        rekeyPorts(charger);
        toWrite.append(charger);
    }

    errorList.clear();
    ErrorCodeString failure;
    for (int i = 0; i < toWrite.size(); ++i) {
        const ErrorCodeString valid = toWrite.at(i).validate(true);
        if (valid.errorCode != 0) {
            errorList.append(tr("Error on charger #") + QString::number(i + 1) + tr(" with serial ")
                             + QLatin1Char('"') + toWrite.at(i).chargerSerial + QStringLiteral("\" : ")
                             + valid.errorString);
            failure = valid;
        }
    }
    if (failure.errorCode != 0) {
        counts.failed += errorList.size();
        counts.notSaved += toWrite.size() - errorList.size();
        return failure;
    }

    ErrorCodeString result;
    saveInBatches(
        toWrite, [this](const auto& batch) { return dbHandle.saveEvseCharger(batch); }, context, errorList, result,
        tally, [](const EvseCharger&) { return false; }, [](const EvseCharger&) { return 1; });
    saveInBatches(
        newCodes, [this](const auto& batch) { return dbHandle.saveLocationCodeLibrary(batch); }, context, errorList, result);
    return result;
}

bool DallixDataImporter::generateCsvTemplate(bool fullHeaders, bool& cancelled)
{
    return CsvTemplate::write("bool DallixDataImporter::generateCsvTemplate(bool, bool&)",
                              fullHeaders ? fullCsvHeaders() : requiredCsvHeaders(), cancelled);
}
