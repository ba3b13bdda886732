#pragma once

#include "app/KelmPreferences_1_0_1.h"
#include "database/sqlite/SqlStatement.h"
#include "records/ItemTag.h"

#include <QString>
#include <QStringList>

// One kind of the items page ("Meters", "Cts", "Vts", "Meter Sites",
// "EVSE Chargers"): its search template, its query columns and headers, its
// id and result-date columns and what its actions need.
class ItemKind
{
public:
    // The selector's text; empty for "---" and unknown texts.
    QString text;
    // The record class name ("Meter", "Ct", ...).
    QString tableName;
    ItemTag::TagType tagType = ItemTag::NoTagType;
    QString templatePath;
    // The template's derived table ("LatestMeters", ...).
    QString derivedTable;
    QStringList queryColumns;
    QStringList headers;
    QString dateColumn;
    // Target of the custom export wizard; -1 for none.
    int exportTarget = -1;
    // The id column of a tag file.
    QString tagFileIdHeader;

    bool isValid() const { return !text.isEmpty(); }
    QString idColumn() const { return queryColumns.value(0); }
    // "Meter", "Ct", "Vt", "Meter Site", "EVSE Charger".
    QString singular() const { return text.left(text.size() - 1); }

    static const QString& none();
    static const QString& meters();
    static const QString& cts();
    static const QString& vts();
    static const QString& meterSites();
    static const QString& evseChargers();

    // "---" and the kinds the supported families offer.
    static QStringList kindsFor(const KelmPreferences_1_0_1& prefs);
    // The kind of that text with the user's terms in its headers; an
    // invalid kind for any other text.
    static ItemKind of(const QString& text, const KelmPreferences_1_0_1& prefs);
    // The record class name of a kind; empty for any other text.
    static QString tableNameForItem(const QString& text);

    // The LIKE pattern of the search box: typed "%" and "_" stay wildcards,
    // a backslash is literal; "%" around it unless exact and not blank.
    static QString searchPattern(const QString& typed, bool exact);
    // " AND ..." for the items carrying one of the ids (bound as one JSON
    // array) and, when asked, for those with a result date.
    SqlStatement extraCondition(const QStringList* taggedIds, bool withResults) const;
};
