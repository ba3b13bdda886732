#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// The names the search gives its tables: in the search file and, in an
// earlier layout, in the database file itself. One list for the search,
// which makes and drops them, and for the copies that leave them behind.
class SearchTableNames
{
public:
    SearchTableNames() = delete;

    static QString stateTable() { return QStringLiteral("kelm_search_state"); }
    static QString makeTable() { return QStringLiteral("kelm_search_make"); }
    // The mark that pairs the search file with its database file.
    static QString pairTable() { return QStringLiteral("kelm_search_pair"); }
    // The prefix of kelm.db's own lookup indexes, which the search reads.
    static QString localIndexPrefix() { return QStringLiteral("kelm_idx_"); }
    // The parts of a listing's tables, kelm_<tag>_<part>, the earlier
    // layouts' among them.
    static const QVector<const char*>& tableParts();

    // The tables of those names in `schema` (an attached name), the pair
    // table too when `mark`; empty when the schema cannot be read.
    static QStringList tablesIn(sqlite3* db, const QString& schema, bool mark);
};
