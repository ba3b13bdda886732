/*
 * Finds which of the search's tables a schema really holds, by asking its sqlite_master for the
 * fixed names and for one name pattern a part.
 */
#include "database/search/SearchTableNames.h"

#include <sqlite3.h>

const QVector<const char*>& SearchTableNames::tableParts()
{
    static const QVector<const char*> parts{"item", "row", "val", "link", "cnt", "pack", "fts", "order"};
    return parts;
}

QStringList SearchTableNames::tablesIn(sqlite3* db, const QString& schema, bool mark)
{
    QStringList names{stateTable(), makeTable()};
    if (mark)
        names << pairTable();
    QStringList terms;
    for (const QString& name : qAsConst(names))
        terms << QStringLiteral("name = '%1'").arg(name);
    // GLOB takes the underscores as themselves, where LIKE would let each match any character; the
    // star stands for the tag, so kelm_abc_row is found by the part "row".
    for (const char* part : tableParts())
        terms << QStringLiteral("name GLOB 'kelm_*_%1'").arg(QLatin1String(part));
    QString quotedSchema = schema;
    quotedSchema.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QByteArray sql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND (%2)")
                               .arg(quotedSchema, terms.join(QStringLiteral(" OR ")))
                               .toUtf8();
    QStringList found;
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves stmt null, which finalize accepts, so the list comes back empty.
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return found;
}
