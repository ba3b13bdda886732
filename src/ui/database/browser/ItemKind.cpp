/*
 * Describes the browser's item kinds as data: table, search template, query columns, visible
 * headings and date column. kindsFor() lists the texts to offer, of() turns a chosen text into a
 * filled ItemKind, and searchPattern() and extraCondition() build the variable parts of a search.
 * The text is the key throughout and is compared exactly, so callers should take it from the
 * functions such as meters(). extraCondition() puts derivedTable and the column names into SQL, so
 * they must agree with the query it is added to.
 */
#include "ui/database/browser/ItemKind.h"

#include "database/SqlTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The values are passed to isDeviceSupported() as numbers, so they must keep to its numbering.
enum Family { Vorel = 0, Fennick = 1, Trennic = 2, Dallix = 3, Quibex = 4, Ombrel3 = 5 };

QString resourcePath(const char* file)
{
    return QStringLiteral(":/Library/DB/helper/dbTable/") + QLatin1String(file);
}

QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* w : list)
        out << QLatin1String(w);
    return out;
}

// Table and column are quoted separately, and quoting is needed because column names such as Last
// Test Date contain spaces.
QString qualified(const QString& table, const QString& column)
{
    return SqlTemplate::quoteIdentifier(table) + QLatin1Char('.') + SqlTemplate::quoteIdentifier(column);
}

} // namespace

// The static is built on first use and lives until the program ends, so the returned reference
// stays valid. This text has no table name, so of() gives an unfilled kind for it.
const QString& ItemKind::none()
{
    static const QString t = QStringLiteral("---");
    return t;
}

const QString& ItemKind::meters()
{
    static const QString t = QStringLiteral("Meters");
    return t;
}

const QString& ItemKind::cts()
{
    static const QString t = QStringLiteral("Cts");
    return t;
}

const QString& ItemKind::vts()
{
    static const QString t = QStringLiteral("Vts");
    return t;
}

const QString& ItemKind::meterSites()
{
    static const QString t = QStringLiteral("Meter Sites");
    return t;
}

const QString& ItemKind::evseChargers()
{
    static const QString t = QStringLiteral("EVSE Chargers");
    return t;
}

// Several families can bring the same kind, yet each kind is added once. With only Trennic
// supported the list is ---, Meters, Cts, Vts, Meter Sites.
QStringList ItemKind::kindsFor(const KelmPreferences_1_0_1& prefs)
{
    const auto has = [&prefs](Family f) { return prefs.isDeviceSupported(f); };
    QStringList kinds{none()};
    if (has(Vorel) || has(Trennic))
        kinds << meters();
    if (has(Fennick) || has(Trennic) || has(Ombrel3))
        kinds << cts() << vts();
    if (has(Trennic))
        kinds << meterSites();
    if (has(Dallix))
        kinds << evseChargers();
    return kinds;
}

QString ItemKind::tableNameForItem(const QString& text)
{
    if (text == meters())
        return QStringLiteral("Meter");
    if (text == cts())
        return QStringLiteral("Ct");
    if (text == vts())
        return QStringLiteral("Vt");
    if (text == meterSites())
        return QStringLiteral("MeterStation");
    if (text == evseChargers())
        return QStringLiteral("EvseCharger");
    return QString();
}

ItemKind ItemKind::of(const QString& text, const KelmPreferences_1_0_1& prefs)
{
    ItemKind k;
    k.tableName = tableNameForItem(text);
    // An unknown text leaves the kind without text, template or columns; callers have to expect
    // that.
    if (k.tableName.isEmpty())
        return k;
    k.text = text;
    k.tagType = stringToItemType(k.tableName);
    if (text == meters()) {
        k.templatePath = resourcePath("searchMeter.sql");
        k.derivedTable = QStringLiteral("LatestMeters");
        k.queryColumns = words({"Meter Serial", "Utility Serial", "Comm. Serial", "Meter Form", "Model",
                                "Manufacturer", "Demand Capable", "Kh / Kt", "TA", "Class", "Acc. Class",
                                "Last Test Date"});
        // queryColumns keep fixed names for use in SQL, while headers show the names set in prefs.
        // Both lists must agree in length and order: three headings from prefs and the nine
        // columns from index 3 make 12.
        k.headers = QStringList{prefs.nomMeterSN, prefs.nomUtilitySerial, prefs.nomCommSerial} + k.queryColumns.mid(3);
        k.dateColumn = QStringLiteral("Last Test Date");
        k.exportTarget = 0;
        k.tagFileIdHeader = QStringLiteral("meterSerial");
    } else if (text == cts()) {
        k.templatePath = resourcePath("searchCt.sql");
        k.derivedTable = QStringLiteral("LatestCts");
        k.queryColumns = words({"CT Serial", "Ratio", "Acc. Class", "Burden Class", "Rating Factor", "Model",
                                "Manufacturer", "Last Test Date"});
        k.headers = k.queryColumns;
        k.dateColumn = QStringLiteral("Last Test Date");
        k.exportTarget = 1;
        k.tagFileIdHeader = QStringLiteral("ctSerial");
    } else if (text == vts()) {
        k.templatePath = resourcePath("searchPt.sql");
        k.derivedTable = QStringLiteral("LatestVts");
        k.queryColumns =
            words({"VT Serial", "Ratio", "Acc. Class", "Burden Class", "Model", "Manufacturer", "Last Test Date"});
        k.headers = k.queryColumns;
        k.dateColumn = QStringLiteral("Last Test Date");
        k.exportTarget = 2;
        k.tagFileIdHeader = QStringLiteral("vtSerial");
    } else if (text == meterSites()) {
        k.templatePath = resourcePath("searchMeterStation.sql");
        k.derivedTable = QStringLiteral("LatestMeterStations");
        k.queryColumns = words({"Station ID", "Meter Serial", "Utility Serial", "Comm. Serial", "Site Name",
                                "Site Address", "Location Code", "Service", "Last Visit", "CT A Serial",
                                "CT B Serial", "CT C Serial", "VT A Serial", "VT B Serial", "VT C Serial",
                                "Customer"});
        // Seven headings are spelled out and mid(7) continues from Service, giving 16 headings for
        // 16 columns.
        k.headers = QStringList{prefs.nomSite + QStringLiteral(" ID"), prefs.nomMeterSN, prefs.nomUtilitySerial,
                                prefs.nomCommSerial, prefs.nomLocID, QStringLiteral("Site Address"), prefs.nomLocCode}
                    + k.queryColumns.mid(7);
        k.dateColumn = QStringLiteral("Last Visit");
        k.exportTarget = 4;
        k.tagFileIdHeader = QStringLiteral("meterStationId");
    } else {
        // Only EVSE chargers get here, because a text without a table name has already returned.
        k.templatePath = resourcePath("searchEvseCharger.sql");
        k.derivedTable = QStringLiteral("LatestChargers");
        k.queryColumns = words({"Charger Serial", "Model", "Manufacturer", "Customer", "Number of Ports",
                                "Latest Test Date", "Site Name", "Site Address", "Location Code"});
        k.headers = k.queryColumns.mid(0, 6)
                    + QStringList{prefs.nomLocID, QStringLiteral("Site Address"), prefs.nomLocCode};
        k.dateColumn = QStringLiteral("Latest Test Date");
        k.exportTarget = 3;
        k.tagFileIdHeader = QStringLiteral("chargerSerial");
    }
    return k;
}

QString ItemKind::searchPattern(const QString& typed, bool exact)
{
    QString text = typed;
    // Backslashes are doubled, while a typed % or _ passes through unchanged. A typed A\1 becomes
    // %A\\1%, or A\\1 when exact. Exact with blank text falls back to the surrounding % signs, so
    // an empty field gives %%, which as a LIKE pattern matches any text.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    if (exact && !typed.trimmed().isEmpty())
        return text;
    return QLatin1Char('%') + text + QLatin1Char('%');
}

SqlStatement ItemKind::extraCondition(const QStringList* taggedIds, bool withResults) const
{
    SqlStatement out;
    if (!isValid())
        return out;
    // A null pointer means no tag filter, but an empty list is a filter that nothing passes: it
    // becomes [] and json_each yields no rows. Ids A1 and B2 become ["A1","B2"], one bound
    // parameter however many ids there are. The fragment starts with AND, so it must follow an
    // existing condition.
    if (taggedIds) {
        const QByteArray json = QJsonDocument(QJsonArray::fromStringList(*taggedIds)).toJson(QJsonDocument::Compact);
        out.sql += QStringLiteral(" AND %1 IN (SELECT value FROM json_each(?))").arg(qualified(derivedTable, idColumn()));
        out.params.append(QString::fromUtf8(json));
    }
    // COALESCE turns a null date into empty text, so null, empty and blank dates are all left out.
    if (withResults)
        out.sql += QStringLiteral(" AND TRIM(COALESCE(%1, '')) != ''").arg(qualified(derivedTable, dateColumn));
    return out;
}
