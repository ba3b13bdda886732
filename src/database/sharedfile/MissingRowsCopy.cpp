/*
 * Brings rows that one SQLite file lacks over from another, inside a single transaction on the
 * receiving file. MissingRowsCopy::copy opens the target, attaches the source as `shared` and
 * hands a Connection to copyRows, which builds one INSERT per common table and then calls
 * copyOtherTables for the tables only the source has. The order of tables carries the logic: parts
 * are judged by whether their owner is in the target, so they must be handled before the owner's
 * own rows arrive. An error from a step is handed back up to copy, which rolls everything back.
 */
#include "database/sharedfile/MissingRowsCopy.h"

#include "database/sqlite/SqliteOwned.h"
#include "database/sqlite/DefensiveLimits.h"
#include "database/search/SearchTableNames.h"
#include "database/sqlite/SqliteFileGuard.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <sqlite3.h>

#include <memory>

namespace {

using DbPtr = SqliteOwned::Db;
using StmtPtr = SqliteOwned::Statement;

// One link from a part to its owner: `column` of a row in `table` holds the recordKey of a row in
// `parent`. A CtRatio row whose ctKey is K is copied only while main.Ct has no recordKey K.
struct Owner
{
    const char* table;
    // Must be a column of the source's table, or copyRows ends the whole copy with an error.
    const char* column;
    const char* parent;
};

// Rows that are parts of a record of another table, the deepest first: each
// is judged before its owner's table receives rows.
const Owner kOwners[] = {
    {"CtBurdenAndRatioMeasurement", "ctTestResultKey", "CtTestResult"},
    {"VtBurdenAndRatioMeasurement", "vtTestResultKey", "VtTestResult"},
    {"SiteScanChanResult", "siteScanTestResultKey", "SiteScanTestResult"},
    {"CtTestResult", "ctSequenceResultKey", "CtSequenceResult"},
    {"VtTestResult", "vtSequenceResultKey", "VtSequenceResult"},
    {"SiteScanTestResult", "meterStationSequenceResultKey", "MeterStationSequenceResult"},
    {"MeterTestResult", "meterSequenceResultKey", "MeterSequenceResult"},
    {"EvseTestResult", "evseSequenceResultKey", "EvseSequenceResult"},
    {"TestSetup", "sequenceKey", "Sequence"},
    {"CtRatio", "ctKey", "Ct"},
    {"VtRatio", "vtKey", "Vt"},
    {"EvsePort", "evseChargerKey", "EvseCharger"},
    {"CtLibraryRatio", "ctLibraryKey", "CtLibrary"},
    {"VtLibraryRatio", "vtLibraryKey", "VtLibrary"},
    {"EvseChargerLibraryPort", "evseChargerLibraryKey", "EvseChargerLibrary"},
};

// Table and column names come from the files, so they are quoted before they go into SQL, with
// inner quotes doubled: a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The mask leaves SQLite's primary code, so an extended one such as 517 (a kind of busy) becomes 5
// and is told as 1005. `db` may be null, as after an open that got no memory for a handle; the
// text then comes from the code alone.
ErrorCodeString sqliteError(sqlite3* db, int rc)
{
    QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    return ErrorCodeString(1000 + (rc & 0xFF), message);
}

// Borrows the connection: the DbPtr in MissingRowsCopy::copy owns it and must outlive this object.
class Connection
{
public:
    explicit Connection(sqlite3* db) : db_(db) {}

    // Runs `sql` with the text `params` bound; rows' first column to `out`.
    ErrorCodeString run(const QString& sql, const QStringList& params = {}, QStringList* out = nullptr)
    {
        sqlite3_stmt* raw = nullptr;
        // With no tail pointer, only the first statement in `sql` is compiled and text after it is
        // ignored. Callers therefore pass one statement per call.
        int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK)
            return sqliteError(db_, rc);
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params.at(i).toUtf8();
            // Parameters count from 1. SQLite has to take its own copy, because `value` is gone at
            // the end of each turn of the loop.
            sqlite3_bind_text(stmt.get(), i + 1, value.constData(), value.size(), SQLITE_TRANSIENT);
        }
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            if (out) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
                // A NULL becomes a null string and still takes its place in `out`, so the number
                // of entries equals the number of rows. The length is asked after the text, when
                // it counts the UTF-8 bytes.
                out->append(text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt.get(), 0)) : QString());
            }
        }
        return rc == SQLITE_DONE ? ErrorCodeString() : sqliteError(db_, rc);
    }

    sqlite3* handle() const { return db_; }

    // `error` is overwritten by every call, with success too, so it must be looked at before the
    // next one. After a failure the list may hold the rows read up to then.
    QStringList column(const QString& sql, const QStringList& params, ErrorCodeString& error)
    {
        QStringList rows;
        error = run(sql, params, &rows);
        return rows;
    }

private:
    sqlite3* db_;
};

// The ordinary tables of the attached file `schema`, SQLite's own left out.
QStringList tablesOf(Connection& db, const QString& schema, ErrorCodeString& error)
{
    // A schema name cannot be bound as a parameter, so it is put into the text; callers pass only
    // the fixed names main and shared. The underscore is escaped because LIKE would otherwise take
    // it for any character and drop a table named sqliteX.
    return db.column(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                    "'sqlite\\_%' ESCAPE '\\' ORDER BY name")
                         .arg(schema),
                     {}, error);
}

// Whether `sql` is a statement of the kind `kind` ("TABLE", "INDEX").
bool creates(const QString& sql, const QString& kind)
{
    // Spacing and case are evened out first, so "create  table x" counts as a table. "CREATE
    // VIRTUAL TABLE x" does not, since TABLE must follow CREATE directly.
    const QString words = sql.simplified().toUpper();
    return words.startsWith(QStringLiteral("CREATE ") + kind + QLatin1Char(' '))
           || (kind == QLatin1String("INDEX") && words.startsWith(QStringLiteral("CREATE UNIQUE INDEX ")));
}

// The tables of `source` that `target` lacks (another program's), made in
// `target` as `source` has them, with their indexes and all their rows.
// The program's own search tables of an earlier layout, which it kept
// beside their state or mark, are not among them; a table of such a name
// in a file without those is another program's, and is copied.
ErrorCodeString copyOtherTables(Connection& db, const QStringList& targetTables)
{
    ErrorCodeString error;
    const QStringList names = tablesOf(db, QStringLiteral("shared"), error);
    if (!error.isOk())
        return error;
    QStringList search = SearchTableNames::tablesIn(db.handle(), QStringLiteral("shared"), true);
    if (!search.contains(SearchTableNames::stateTable()) && !search.contains(SearchTableNames::pairTable()))
        search.clear();
    for (const QString& table : names) {
        // SQLite takes table names without regard to case: NOTES could not be created beside an
        // existing Notes.
        if (targetTables.contains(table, Qt::CaseInsensitive) || search.contains(table))
            continue;
        const QStringList made = db.column(QStringLiteral("SELECT sql FROM shared.sqlite_master WHERE type = 'table' "
                                                          "AND name = ?"),
                                           {table}, error);
        if (!error.isOk())
            return error;
        if (made.size() != 1 || !creates(made.first(), QStringLiteral("TABLE")))
            return ErrorCodeString(1000 + SQLITE_ERROR,
                                   QStringLiteral("The table %1 has no plain definition").arg(table));
        // The stored definition is run as it stands; a name without a schema makes the table in
        // main.
        error = db.run(made.first());
        if (!error.isOk())
            return error;
        // The name and the definition are separate columns of the source's schema table and need
        // not agree. If the row named A held CREATE TABLE B, no A would be found in main here, and
        // the copy fails before any row is inserted.
        const bool madeIt =
            db.column(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name = ?"), {table},
                      error)
                .size()
            == 1;
        if (!error.isOk())
            return error;
        if (!madeIt)
            return ErrorCodeString(1000 + SQLITE_ERROR,
                                   QStringLiteral("The definition of %1 made another table").arg(table));
        // Indexes without SQL are those SQLite makes itself for UNIQUE and PRIMARY KEY; the CREATE
        // TABLE above has already made them.
        const QStringList indexes =
            db.column(QStringLiteral("SELECT sql FROM shared.sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                     "AND sql IS NOT NULL ORDER BY name"),
                      {table}, error);
        if (!error.isOk())
            return error;
        for (const QString& index : indexes) {
            if (!creates(index, QStringLiteral("INDEX")))
                return ErrorCodeString(1000 + SQLITE_ERROR,
                                       QStringLiteral("An index of %1 has no plain definition").arg(table));
            error = db.run(index);
            if (!error.isOk())
                return error;
        }
        // SELECT * matches columns by position, which holds because both tables come from the same
        // definition.
        error = db.run(QStringLiteral("INSERT INTO main.%1 SELECT * FROM shared.%1").arg(quoted(table)));
        if (!error.isOk())
            return error;
    }
    return ErrorCodeString();
}

// Suppose the target has Ct c1, and the source has c1 with a new ratio r2, and c2 with ratio r3.
// CtRatio comes first: r2 stays out because c1 is in main, r3 goes because c2 is not. Then Ct
// receives c2. With Ct first, c2 would already be there and r3 would be left behind.
ErrorCodeString copyRows(Connection& db)
{
    ErrorCodeString error;
    const QStringList tables = tablesOf(db, QStringLiteral("main"), error);
    if (!error.isOk())
        return error;

    // The tables of kOwners in their listed order, then the target's other tables by name. Top
    // owners such as CtSequenceResult are not listed as parts, so they fall into the second group.
    QStringList order;
    for (const Owner& owner : kOwners)
        order.append(QString::fromLatin1(owner.table));
    for (const QString& table : tables) {
        if (!order.contains(table))
            order.append(table);
    }

    for (const QString& table : qAsConst(order)) {
        if (!tables.contains(table) || table == QLatin1String("Version"))
            continue;
        const QStringList targetColumns =
            db.column(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"), {table}, error);
        if (!error.isOk())
            return error;
        const QStringList sourceColumns =
            db.column(QStringLiteral("SELECT name FROM pragma_table_info(?, 'shared')"), {table}, error);
        if (!error.isOk())
            return error;
        // Only names spelled the same in both files are kept. A column that only the target has
        // gets its default; if it is NOT NULL without one, the insert fails and so does the copy.
        QStringList columns;
        for (const QString& name : targetColumns) {
            if (sourceColumns.contains(name))
                columns.append(quoted(name));
        }
        if (columns.isEmpty())
            continue;

        // A row must meet all of these. A NULL key equals nothing in SQL, so a row with a NULL
        // recordKey or owner key passes that condition.
        QStringList conditions;
        if (targetColumns.contains(QLatin1String("recordKey")) && sourceColumns.contains(QLatin1String("recordKey")))
            conditions.append(QStringLiteral("NOT EXISTS (SELECT 1 FROM main.%1 AS t WHERE t.\"recordKey\" = "
                                             "s.\"recordKey\")")
                                  .arg(quoted(table)));
        for (const Owner& owner : kOwners) {
            if (table != QLatin1String(owner.table))
                continue;
            const QString column = QString::fromLatin1(owner.column);
            // Without the owner column or the owner's table the rule cannot be tested, so the copy
            // fails rather than insert parts unjudged.
            if (!sourceColumns.contains(column) || !tables.contains(QLatin1String(owner.parent)))
                return ErrorCodeString(1000 + SQLITE_ERROR, QStringLiteral("No owner column in ") + table);
            conditions.append(QStringLiteral("NOT EXISTS (SELECT 1 FROM main.%1 AS p WHERE p.\"recordKey\" = s.%2)")
                                  .arg(quoted(QLatin1String(owner.parent)), quoted(column)));
        }
        // A table with no key to compare by is left as it is.
        if (conditions.isEmpty())
            continue;

        QStringList sourceList;
        for (const QString& name : qAsConst(columns))
            sourceList.append(QStringLiteral("s.") + name);
        // The two column lists share one order, as the insert pairs them by position. All four
        // texts are filled in by one arg call, so a %1 inside a column name is not replaced in
        // turn.
        const QString insert = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM shared.%1 AS s WHERE %4")
                                   .arg(quoted(table), columns.join(QStringLiteral(", ")),
                                        sourceList.join(QStringLiteral(", ")),
                                        conditions.join(QStringLiteral(" AND ")));
        error = db.run(insert);
        if (!error.isOk())
            return error;
    }
    return copyOtherTables(db, tables);
}

} // namespace

ErrorCodeString MissingRowsCopy::copy(const QString& target, const QString& source)
{
    sqlite3* raw = nullptr;
    SqliteFileGuard::install();
    // The URI flag is needed for the ATTACH below, which passes its mode=ro in a file: address.
    const int openRc =
        sqlite3_open_v2(target.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    // Owned before the result is looked at: a failed open usually still gives a handle, which
    // holds the message and has to be closed.
    DbPtr db(raw);
    if (openRc != SQLITE_OK)
        return sqliteError(raw, openRc);
    // Set before any SQL runs. These belong to the connection, so they hold for the attached
    // source as well.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    DefensiveLimits::apply(db.get());

    Connection connection(db.get());
    // Encoding keeps a ? or # in the file name from ending the path: a?b.db is passed as a%3Fb.db.
    QUrl uri = QUrl::fromLocalFile(source);
    uri.setQuery(QStringLiteral("mode=ro"));
    ErrorCodeString error =
        connection.run(QStringLiteral("ATTACH DATABASE ? AS shared"), {uri.toString(QUrl::FullyEncoded)});
    if (!error.isOk())
        return error;
    // Takes the target's write lock at once, so no other process can add a record between the NOT
    // EXISTS tests and the commit.
    error = connection.run(QStringLiteral("BEGIN IMMEDIATE"));
    if (error.isOk()) {
        // The rows come from outside: their copy ends within steps that
        // grow with the size of `source`.
        const qint64 sourceBytes = QFileInfo(source).size();
        bool overBudget = false;
        {
            // The inner block ends the budget's life before COMMIT or ROLLBACK runs; `spent` has
            // to be read while it still lives.
            const StepBudget budget(db.get(), DefensiveLimits::copySteps(sourceBytes));
            error = copyRows(connection);
            overBudget = budget.spent();
        }
        if (overBudget)
            error = ErrorCodeString(1000 + SQLITE_INTERRUPT,
                                    QStringLiteral("Copying its rows takes longer than a file of %1 bytes may take")
                                        .arg(sourceBytes));
        if (error.isOk())
            error = connection.run(QStringLiteral("COMMIT"));
        // This covers a failed COMMIT too, which can leave the transaction open. The result is
        // ignored so that `error` keeps the first cause.
        if (!error.isOk())
            connection.run(QStringLiteral("ROLLBACK"));
    }
    // Comes after the transaction has ended, because SQLite does not detach a database in the
    // middle of one.
    connection.run(QStringLiteral("DETACH DATABASE shared"));
    return error;
}
