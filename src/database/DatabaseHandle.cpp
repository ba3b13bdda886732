/*
 * Runs SQL on one database file over a connection that opens when first needed, and builds insert
 * statements for records. Query calls go through runLogged(), which takes the process-wide lock,
 * has runUnchecked() open the connection and do the work, and then looks at a failure for damage
 * of the file. runBatches() and getQueryFields() open and lock for themselves. The lock is
 * recursive, so these steps can nest. The introspection methods are plain queries on top, which
 * answer with a list or a count instead of an error code.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "database/DatabaseTemplateResource.h"
#include "database/FileDamage.h"
#include "database/RecordKeyGenerator.h"
#include "database/SqlTemplate.h"
#include "database/sqlite/SqliteConnection.h"
#include "records/DbText.h"
#include "records/I_DbMiniRecord.h"
#include "records/I_DbRecord.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace dbhandle_detail;

// Stays outside any namespace: Q_INIT_RESOURCE declares an external function, and inside a
// namespace that declaration would name a different symbol.
static void initDatabaseResources()
{
    Q_INIT_RESOURCE(database);
    initDatabaseTemplateResource();
}

namespace {

void ensureResources()
{
    // The initialiser of a local static runs once, and other threads that arrive meanwhile wait
    // for it, so no handle goes on with half-registered resources.
    static const bool done = [] {
        initDatabaseResources();
        return true;
    }();
    Q_UNUSED(done);
}

// Hands out a reference to a name shared by all handles and threads, so callers hold
// userNameMutex() for as long as they use it.
QString& currentUserName()
{
    static QString name = QStringLiteral("Orvane");
    return name;
}

// The per-user data folder (where the meter-code table keeps its custom
// file) can hold the program's files: one the program refuses gets none.
bool dataFolderSound()
{
    // Qt gives an empty path when it can determine no such folder; that counts as sound, since
    // there is no path to object to.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() || DatabaseHandle::folderPathProblem(folder).isEmpty();
}

// One generator serves the whole process, so keys made through different handles come from the
// same source.
RecordKeyGenerator& keyGenerator()
{
    static RecordKeyGenerator generator;
    return generator;
}

} // namespace

// --- Construction and connection ---------------------------------------

DatabaseHandle::DatabaseHandle(const QString& dbPath, bool readOnly)
    : codeTables(dataFolderSound())
    , dbPath_(dbPath)
    , readOnly_(readOnly)
{
    ensureResources();
}

// The connection stays behind with the original, and the count of held answers starts at 0.
DatabaseHandle::DatabaseHandle(const DatabaseHandle& other)
    : codeTables(other.codeTables)
    , dbPath_(other.dbPath_)
    , readOnly_(other.readOnly_)
    , defensive_(other.defensive_)
    , windowWaits_(other.windowWaits_)
{
}

DatabaseHandle& DatabaseHandle::operator=(const DatabaseHandle& other)
{
    // The open connection belongs to the old path and flags, so it is closed before they change;
    // the next query opens the new file. Without the self-check, assigning a handle to itself
    // would drop its connection for nothing.
    if (this != &other) {
        close();
        codeTables = other.codeTables;
        dbPath_ = other.dbPath_;
        readOnly_ = other.readOnly_;
        defensive_ = other.defensive_;
        windowWaits_ = other.windowWaits_;
    }
    return *this;
}

// Goes through close() instead of leaving the connection to the member's own destructor, which
// would run without the lock.
DatabaseHandle::~DatabaseHandle()
{
    close();
}

void DatabaseHandle::setDefensive(bool defensive)
{
    // The flag is read only while opening, so a change has to drop the connection to take effect;
    // setting the value it already has keeps the connection.
    if (defensive != defensive_) {
        close();
        defensive_ = defensive;
    }
}

void DatabaseHandle::setWindowWaits(bool windowWaits)
{
    // The wait cap is given to a connection before it opens, so a change drops the present one, as
    // in setDefensive().
    if (windowWaits != windowWaits_) {
        close();
        windowWaits_ = windowWaits;
    }
}

void DatabaseHandle::forgetHeldLately()
{
    if (connection_)
        connection_->forgetWaitRunOut();
}

// Applied where an answer arises (a lock not taken, an open, a run) and not where it is merely
// passed on, so that one held answer is counted once.
ErrorCodeString DatabaseHandle::noteHeld(const ErrorCodeString& answer)
{
    if (failedRead(answer) == FailedRead::Held)
        ++heldAnswers_;
    return answer;
}

void DatabaseHandle::close()
{
    if (connection_) {
        // Finalising cached statements and closing must not race a batch
        // that another handle runs on the same file.
        QMutexLocker lock(&dbMutex());
        connection_.reset();
    }
}

void DatabaseHandle::setKeepsLogOnClose(bool keeps)
{
    // Remembered for later opens as well; the connection that is open now has to be told
    // separately, because it took its copy of the setting in openDatabase().
    keepsLog_ = keeps;
    if (connection_) {
        QMutexLocker lock(&dbMutex());
        connection_->setKeepsLogOnClose(keeps);
    }
}

void DatabaseHandle::setDbPath(const QString& dbPath)
{
    // Closes even when the path is unchanged, so the next query opens the file afresh.
    close();
    dbPath_ = dbPath;
}

QRecursiveMutex& DatabaseHandle::dbMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

ErrorCodeString DatabaseHandle::takeHandles()
{
    if (!windowWaits_) {
        dbMutex().lock();
        return ErrorCodeString();
    }
    // A thread that already holds the lock gets it at once, so nested calls never run out of time
    // here. Code 0 means the lock is taken and the caller must unlock it.
    if (dbMutex().tryLock(kWindowWaitMs))
        return ErrorCodeString();
    return noteHeld(ErrorCodeString(1005, QStringLiteral("database is locked: other work of the program holds it")));
}

ErrorCodeString DatabaseHandle::openDatabase()
{
    // Tested before the lock is taken, so a missing file is reported without waiting for other
    // handles.
    if (!QFileInfo::exists(dbPath_))
        return ErrorCodeString(101, QStringLiteral("Database does not exist: ") + dbPath_);
    const ErrorCodeString taken = takeHandles();
    if (taken.errorCode != 0)
        return taken;
    // Created only after the lock was taken: unlocking a mutex that the thread does not hold is
    // undefined. The same pair of steps recurs in each method that calls takeHandles().
    const auto release = qScopeGuard([] { dbMutex().unlock(); });
    auto connection = std::make_unique<SqliteConnection>();
    if (windowWaits_)
        connection->setWaitCapMs(kWindowWaitMs);
    connection->setKeepsLogOnClose(keepsLog_);
    const ErrorCodeString result = connection->open(dbPath_, readOnly_, defensive_);
    // The member takes the connection only after a successful open. A failed attempt therefore
    // leaves the handle closed, and the next query tries again.
    if (result.errorCode == 0)
        connection_ = std::move(connection);
    return noteHeld(result);
}

// --- SQL execution -------------------------------------------------------

ErrorCodeString DatabaseHandle::querySqlite3(const QString& sql, KeyValueArray* result)
{
    if (sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    return querySqlite3(SqlBatch{SqlStatement(sql)}, result);
}

ErrorCodeString DatabaseHandle::querySqlite3(const SqlStatement& statement, KeyValueArray* result)
{
    if (statement.sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    return querySqlite3(SqlBatch{statement}, result);
}

ErrorCodeString DatabaseHandle::querySqlite3(const SqlBatch& batch, KeyValueArray* result)
{
    // Stays true for a batch without statements as well, so that gives 1111 too. One non-empty
    // text is enough to pass: an empty text followed by "SELECT 1" is handed on whole.
    bool empty = true;
    for (const SqlStatement& s : batch)
        empty = empty && s.sql.isEmpty();
    if (empty)
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    return runLogged([&](SqliteConnection& c) { return c.runBatch(batch, result); });
}

ErrorCodeString DatabaseHandle::runLogged(const std::function<ErrorCodeString(SqliteConnection&)>& run)
{
    const ErrorCodeString taken = takeHandles();
    if (taken.errorCode != 0)
        return taken;
    // The lock is held over both the run and the damage check, so no other handle's batch gets in
    // between. runUnchecked() takes it again, which works only because it is recursive.
    const auto release = qScopeGuard([] { dbMutex().unlock(); });
    return damageMet(runUnchecked(run));
}

ErrorCodeString DatabaseHandle::runUnchecked(const std::function<ErrorCodeString(SqliteConnection&)>& run)
{
    // A failed open returns from here without the query warning; only failures of `run` itself are
    // logged below.
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    const ErrorCodeString taken = takeHandles();
    if (taken.errorCode != 0)
        return taken;
    const auto release = qScopeGuard([] { dbMutex().unlock(); });
    const ErrorCodeString error = noteHeld(run(*connection_));
    if (error.errorCode != 0)
        logQueryError(error);
    return error;
}

ErrorCodeString DatabaseHandle::damageMet(const ErrorCodeString& failure)
{
    // Inside a transaction its end decides.
    if (failure.errorCode == 0 || !connection_ || connection_->inTransaction())
        return failure;
    // Reached only for a failure on an open connection outside a transaction. After a failed open
    // there is no connection to check the file with.
    return FileDamage::met(dbPath_, failure, *connection_);
}

ErrorCodeString DatabaseHandle::queryRows(const SqlStatement& statement,
                                          const std::function<void(const KeyValues&)>& sink)
{
    if (statement.sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    // The sink runs while the lock is held, so a slow one holds up the queries of other handles.
    return runLogged([&](SqliteConnection& c) { return c.runStreamed(statement, sink); });
}

ErrorCodeString DatabaseHandle::queryCells(const SqlStatement& statement,
                                           const std::function<void(const DbRow&)>& sink)
{
    if (statement.sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    // Differs from queryRows() only in the sink's parameter type, which selects the other
    // runStreamed() overload.
    return runLogged([&](SqliteConnection& c) { return c.runStreamed(statement, sink); });
}

void DatabaseHandle::logQueryError(const ErrorCodeString& error)
{
    // The prefix is a fixed text, the same for streamed queries as for batches, so it does not
    // tell which overload failed.
    qWarning().noquote() << "ErrorCodeString DatabaseHandle::querySqlite3(const QString&, KeyValueArray*)"
                         << "DB_ERR:" << error.toString();
}

ErrorCodeString DatabaseHandle::runBatches(const SqlBatchSource& next, KeyValueArray* result)
{
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    const ErrorCodeString taken = takeHandles();
    if (taken.errorCode != 0)
        return taken;
    const auto release = qScopeGuard([] { dbMutex().unlock(); });
    // noteHeld() comes first so that it counts the connection's own answer, before damageMet() may
    // put another in its place.
    return damageMet(noteHeld(connection_->runBatches(next, result)));
}

namespace {

// The name has a lock of its own: statement builders read it while a
// transaction holds the database lock.
QMutex& userNameMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

void DatabaseHandle::setCurrentUser(const QString& name)
{
    QMutexLocker lock(&userNameMutex());
    currentUserName() = name;
}

QString DatabaseHandle::getCurrentUser()
{
    // The returned copy is made before the locker is destroyed, so a simultaneous setCurrentUser()
    // cannot change the text halfway through the copying.
    QMutexLocker lock(&userNameMutex());
    return currentUserName();
}

QStringList DatabaseHandle::getQueryFields(const QString& sql)
{
    static const char* signature = "QStringList DatabaseHandle::getQueryFields(const QString&)";
    if (sql.trimmed().isEmpty())
        return QStringList();
    // A failed open gives the same empty list as an empty text, with no warning from this method.
    if (!connection_ && openDatabase().errorCode != 0)
        return QStringList();
    QMutexLocker lock(&dbMutex());
    QString message;
    bool prepared = false;
    const QStringList names = connection_->columnNames(sql, &message, &prepared);
    // The warnings tell three cases apart: an error with a message, a text that yielded no
    // prepared statement, and a statement that has no result columns.
    if (!message.isEmpty()) {
        qWarning().noquote() << signature << "Failed to prepare query (1): " << sql << "\n" << message;
    } else if (!prepared) {
        qWarning().noquote() << signature << "Failed to prepare query (2): " << sql;
    } else if (names.isEmpty()) {
        qWarning().noquote() << signature << "Failed to get no. of columns for query!";
    }
    return names;
}

// --- Introspection -------------------------------------------------------

QStringList DatabaseHandle::getTableNames()
{
    KeyValueArray rows;
    QStringList names;
    // The filter leaves out indexes, views and triggers, but SQLite's internal tables, such as
    // sqlite_sequence, are listed when the file has them.
    if (querySqlite3(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type='table'"), &rows).errorCode != 0)
        return names;
    for (const KeyValues& row : qAsConst(rows)) {
        if (!row.isEmpty())
            names.append(row.first());
    }
    return names;
}

QStringList DatabaseHandle::getColumnNames(const QString& table)
{
    QStringList names;
    const KeyValueArray rows = getTableSchema(table);
    for (const KeyValues& row : rows) {
        if (!row.isEmpty())
            names.append(row.value(QStringLiteral("name")));
    }
    return names;
}

KeyValueArray DatabaseHandle::getTableSchema(const QString& table)
{
    KeyValueArray rows;
    const ErrorCodeString error = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table}), &rows);
    if (error.errorCode != 0)
        warn("KeyValueArray DatabaseHandle::getTableSchema(const QString&)", error);
    return rows;
}

KeyValueArray DatabaseHandle::getTableRecords(const QString& table, int32_t limit, int32_t offset)
{
    KeyValueArray rows;
    // A table name cannot be bound, so it is quoted into the text, while the numbers are bound.
    // Limit 100 with offset 200 skips 200 rows and gives the next 100. SQLite takes a negative
    // limit as no limit, and without ORDER BY it promises no particular row order.
    const ErrorCodeString error = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM %1 LIMIT ? OFFSET ?").arg(SqlTemplate::quoteIdentifier(table)),
                     {qint64(limit), qint64(offset)}),
        &rows);
    if (error.errorCode != 0)
        warn("KeyValueArray DatabaseHandle::getTableRecords(const QString&, int32_t, int32_t)", error);
    return rows;
}

int32_t DatabaseHandle::getNumTableRecords(const QString& table)
{
    static const char* signature = "int32_t DatabaseHandle::getNumTableRecords(const QString&)";
    KeyValueArray rows;
    const ErrorCodeString error = querySqlite3(
        QStringLiteral("SELECT count(1) AS numRecords FROM %1").arg(SqlTemplate::quoteIdentifier(table)), &rows);
    // A failed count answers 0, as an empty table does; only the warning tells them apart.
    if (error.errorCode != 0) {
        warn(signature, error);
        return 0;
    }
    if (rows.isEmpty()) {
        qWarning().noquote() << signature << "Failed to get count(recordKeys) from " + table;
        return 0;
    }
    return rows.first().value(QStringLiteral("numRecords")).toInt();
}

namespace {

// The "recordKey" column of the statement's rows.
QVector<qint64> keysOf(DatabaseHandle& db, const SqlStatement& statement, const char* signature)
{
    QVector<qint64> keys;
    // The key is converted inside the call because the row's cells do not outlive it. Keys read
    // before a failure stay in the returned list.
    const ErrorCodeString error = db.queryCells(statement, [&keys](const DbRow& row) {
        keys.append(integerOf(row.cell(QStringLiteral("recordKey"))));
    });
    if (error.errorCode != 0)
        warn(signature, error);
    return keys;
}

} // namespace

QVector<qint64> DatabaseHandle::getAllKeys(const QString& table)
{
    return keysOf(*this, SqlStatement(QStringLiteral("SELECT recordKey FROM %1").arg(SqlTemplate::quoteIdentifier(table))),
                  "QVector<long long int> DatabaseHandle::getAllKeys(const QString&)");
}

QVector<qint64> DatabaseHandle::getAllKeys(const QString& table, const QString& column, const QString& value)
{
    // Both names go in through one arg() call, which fills the places in a single pass: a "%2"
    // inside the table name is left as it is.
    return keysOf(*this,
                  SqlStatement(QStringLiteral("SELECT recordKey FROM %1 WHERE %2 = ?")
                                   .arg(SqlTemplate::quoteIdentifier(table), SqlTemplate::quoteIdentifier(column)),
                               {value}),
                  "QVector<long long int> DatabaseHandle::getAllKeys(const QString&, const QString&, const QString&)");
}

// --- Record keys ---------------------------------------------------------

qint64 DatabaseHandle::generateRecordKey()
{
    return keyGenerator().next();
}

// --- Scripts and statement builders --------------------------------------

namespace {

// Whether the row's columns are `columns`, in order. A record's columns are
// the texts of its field tables, so most compare by address.
bool sameColumns(const QVector<QString>& row, const QStringList& columns)
{
    if (row.size() != columns.size())
        return false;
    for (int i = 0; i < row.size(); ++i) {
        const QString& a = row.at(i);
        const QString& b = columns.at(i);
        if (a.constData() != b.constData() && a != b)
            return false;
    }
    return true;
}

} // namespace

// Collects the row from the record, finds or builds the SQL text for its table and columns, then
// attaches the values and what is needed to compare a skipped insert with the stored row. It reads
// no database; the shared state it touches is the user name and the text cache, each behind its
// own mutex.
SqlStatement DatabaseHandle::genInsertQuery(const I_DbRecord& record)
{
    DbRowValues row;
    row.columns.reserve(64);
    row.values.reserve(64);
    record.writeValues(row);
    const QString byLayer = QStringLiteral("insertedBy");
    const QString timeByLayer = QStringLiteral("insertedDateTime");
    const bool fillUser = record.insertedBy.isEmpty();
    const bool fillTime = !record.insertedDateTime.isValid();
    // Overwrites the value when writeValues() already listed the column, and adds it otherwise: a
    // column named twice would spoil the insert.
    const auto fill = [&row](const QString& column, const QString& value) {
        const int at = row.indexOf(column);
        if (at < 0)
            row.add(column, QVariant(value));
        else
            row.values[at] = QVariant(value);
    };
    if (fillUser)
        fill(byLayer, getCurrentUser());
    if (fillTime)
        fill(timeByLayer, toDbText(QDateTime::currentDateTimeUtc()));

    SqlStatement out;
    out.numbersAsText = true;
    // The text depends only on the table and its columns; a save of many
    // rows of one table builds it once.
    const QString table = record.getTableName();
    static QMutex textMutex;
    static QHash<QString, QVector<QPair<QStringList, QString>>> texts;
    QStringList columns;
    {
        QMutexLocker lock(&textMutex);
        const auto known = texts.constFind(table);
        if (known != texts.constEnd()) {
            // One table can have several texts, since its rows may come with different sets or
            // orders of columns; the first exact match is used.
            for (const auto& text : known.value()) {
                if (sameColumns(row.columns, text.first)) {
                    columns = text.first;
                    out.sql = text.second;
                    break;
                }
            }
        }
    }
    // The script is read and filled with the mutex released. Two threads may then build the same
    // text and both store it, which costs only a spare entry, as the lookup stops at the first
    // match.
    if (out.sql.isEmpty()) {
        columns.reserve(row.columns.size());
        for (const QString& column : qAsConst(row.columns))
            columns.append(column);
        const SqlStatement built = SqlTemplate(SqlScripts::read(helperScriptPath() + QStringLiteral("genInsertRecord.sql")))
                                       .identifier(QStringLiteral("${TABLE_NAME}"), table)
                                       .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
                                       .values(QStringLiteral("${VALUES_LIST}"), row.values)
                                       .build();
        out.sql = built.sql;
        // Kept only when there are as many parameters as values, so that the text can serve other
        // rows with the same columns.
        if (!built.sql.isEmpty() && built.params.size() == row.values.size()) {
            QMutexLocker lock(&textMutex);
            texts[table].append(qMakePair(columns, built.sql));
        }
    }
    // Needed on both paths, because a cached text comes without values.
    out.params = row.values;
    // Columns filled here differ between two builds of one record: the check
    // of a skipped insert leaves them out.
    if (!fillUser && !fillTime) {
        out.checkColumns = columns;
        out.checkValues = row.values;
    } else {
        // For example, a record without a time gets the present one at each build. Building it
        // again a second later would give another time than the stored row has, and comparing that
        // column would report a conflict for an unchanged record.
        for (int i = 0; i < columns.size(); ++i) {
            const QString& column = columns.at(i);
            if ((fillUser && column == byLayer) || (fillTime && column == timeByLayer))
                continue;
            out.checkColumns.append(column);
            out.checkValues.append(row.values.at(i));
        }
    }
    out.checkTable = table;
    out.checkKey = record.recordKey;
    return out;
}

// Unlike genInsertQuery(), it sets no check fields and fills in neither user nor time.
SqlStatement DatabaseHandle::genPlainInsertQuery(const I_DbMiniRecord& row)
{
    const KeyValues values = row.toKeyValue();
    QStringList columns;
    QVector<QVariant> params;
    // Names and values are gathered in one walk over the map, so the nth parameter belongs to the
    // nth column.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        columns.append(it.key());
        params.append(it.value());
    }
    return SqlTemplate(QStringLiteral("INSERT INTO ${TABLE_NAME} ('${COLUMNS_LIST}') SELECT '${VALUES_LIST}';"))
        .identifier(QStringLiteral("${TABLE_NAME}"), row.getTableName())
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
        .values(QStringLiteral("${VALUES_LIST}"), params)
        .build();
}
