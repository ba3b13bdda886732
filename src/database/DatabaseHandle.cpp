#include "database/DatabaseHandle.h"

#include "database/DatabaseTemplateResource.h"

#include "database/RecordKeyGenerator.h"
#include "database/SqlTemplate.h"
#include "database/SqliteConnection.h"
#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/StdWaveform.h"
#include "records/DbText.h"
#include "records/I_DbMiniRecord.h"
#include "records/I_DbRecord.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <functional>

static void initDatabaseResources()
{
    Q_INIT_RESOURCE(database);
    initDatabaseTemplateResource();
}

namespace {

void ensureResources()
{
    static const bool done = [] {
        initDatabaseResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString& currentUserName()
{
    static QString name = QStringLiteral("Orvane");
    return name;
}

RecordKeyGenerator& keyGenerator()
{
    static RecordKeyGenerator generator;
    return generator;
}

void warn(const char* signature, const ErrorCodeString& error)
{
    qWarning().noquote() << signature << error.toString();
}

const QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadUser | QFileDevice::WriteUser;

QString unknownSchema(const QString& reason)
{
    return QStringLiteral("Unknown schema. Can't update: ") + reason;
}

} // namespace

const Version DatabaseHandle::CURRENT_SCHEMA_VERSION(4, 1, 12, 'r');
const Version DatabaseHandle::OLDEST_UPGRADABLE_VERSION(4, 1, 1, 'r');

// --- Construction and connection ---------------------------------------

DatabaseHandle::DatabaseHandle(const QString& dbPath, bool readOnly)
    : dbPath_(dbPath)
    , readOnly_(readOnly)
{
    ensureResources();
}

DatabaseHandle::DatabaseHandle(const DatabaseHandle& other)
    : codeTables(other.codeTables)
    , dbPath_(other.dbPath_)
    , readOnly_(other.readOnly_)
    , defensive_(other.defensive_)
{
}

DatabaseHandle& DatabaseHandle::operator=(const DatabaseHandle& other)
{
    if (this != &other) {
        close();
        codeTables = other.codeTables;
        dbPath_ = other.dbPath_;
        readOnly_ = other.readOnly_;
        defensive_ = other.defensive_;
    }
    return *this;
}

DatabaseHandle::~DatabaseHandle()
{
    close();
}

void DatabaseHandle::setDefensive(bool defensive)
{
    if (defensive != defensive_) {
        close();
        defensive_ = defensive;
    }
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

void DatabaseHandle::setDbPath(const QString& dbPath)
{
    close();
    dbPath_ = dbPath;
}

QMutex& DatabaseHandle::dbMutex()
{
    static QMutex mutex;
    return mutex;
}

ErrorCodeString DatabaseHandle::openDatabase()
{
    if (!QFileInfo::exists(dbPath_))
        return ErrorCodeString(101, QStringLiteral("Database does not exist: ") + dbPath_);
    QMutexLocker lock(&dbMutex());
    auto connection = std::make_unique<SqliteConnection>();
    const ErrorCodeString result = connection->open(dbPath_, readOnly_, defensive_);
    if (result.errorCode == 0)
        connection_ = std::move(connection);
    return result;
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
    bool empty = true;
    for (const SqlStatement& s : batch)
        empty = empty && s.sql.isEmpty();
    if (empty)
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    QMutexLocker lock(&dbMutex());
    const ErrorCodeString error = connection_->runBatch(batch, result);
    if (error.errorCode != 0)
        logQueryError(error);
    return error;
}

void DatabaseHandle::logQueryError(const ErrorCodeString& error)
{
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
    QMutexLocker lock(&dbMutex());
    return connection_->runBatches(next, result);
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
    QMutexLocker lock(&userNameMutex());
    return currentUserName();
}

QStringList DatabaseHandle::getQueryFields(const QString& sql)
{
    static const char* signature = "QStringList DatabaseHandle::getQueryFields(const QString&)";
    if (sql.trimmed().isEmpty())
        return QStringList();
    if (!connection_ && openDatabase().errorCode != 0)
        return QStringList();
    QMutexLocker lock(&dbMutex());
    QString message;
    bool prepared = false;
    const QStringList names = connection_->columnNames(sql, &message, &prepared);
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

QVector<qint64> DatabaseHandle::getAllKeys(const QString& table)
{
    KeyValueArray rows;
    QVector<qint64> keys;
    const ErrorCodeString error = querySqlite3(
        QStringLiteral("SELECT recordKey FROM %1").arg(SqlTemplate::quoteIdentifier(table)), &rows);
    if (error.errorCode != 0)
        warn("QVector<long long int> DatabaseHandle::getAllKeys(const QString&)", error);
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

QVector<qint64> DatabaseHandle::getAllKeys(const QString& table, const QString& column, const QString& value)
{
    KeyValueArray rows;
    QVector<qint64> keys;
    const ErrorCodeString error = querySqlite3(
        SqlStatement(QStringLiteral("SELECT recordKey FROM %1 WHERE %2 = ?")
                         .arg(SqlTemplate::quoteIdentifier(table), SqlTemplate::quoteIdentifier(column)),
                     {value}),
        &rows);
    if (error.errorCode != 0)
        warn("QVector<long long int> DatabaseHandle::getAllKeys(const QString&, const QString&, const QString&)",
             error);
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

QByteArray DatabaseHandle::readDatabaseBinary()
{
    QMutexLocker lock(&dbMutex());
    QFile file(dbPath_);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "QByteArray DatabaseHandle::readDatabaseBinary()" << "This should never happen!";
        return QByteArray();
    }
    return file.readAll();
}

// --- Record keys ---------------------------------------------------------

qint64 DatabaseHandle::generateRecordKey()
{
    return keyGenerator().next();
}

// --- Scripts and statement builders --------------------------------------

QString DatabaseHandle::readSqlScript(const QString& path)
{
    // Resource scripts never change while the program runs: each is read
    // once. Other paths are read every time.
    const bool resource = path.startsWith(QLatin1Char(':'));
    static QMutex cacheMutex;
    static QHash<QString, QString> cache;
    if (resource) {
        QMutexLocker lock(&cacheMutex);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd())
            return it.value();
    }
    ensureResources();
    QFile file(path);
    QByteArray bytes;
    const bool read = file.open(QIODevice::ReadOnly);
    if (read)
        bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = QString::fromUtf8(bytes);
    if (resource && read) {
        QMutexLocker lock(&cacheMutex);
        cache.insert(path, text);
    }
    return text;
}

SqlStatement DatabaseHandle::genInsertQuery(const I_DbRecord& record)
{
    KeyValues row = record.toKeyValue();
    const QString byLayer = QStringLiteral("insertedBy");
    const QString timeByLayer = QStringLiteral("insertedDateTime");
    const bool fillUser = record.insertedBy.isEmpty();
    const bool fillTime = !record.insertedDateTime.isValid();
    if (fillUser)
        row.insert(byLayer, getCurrentUser());
    if (fillTime)
        row.insert(timeByLayer, toDbText(QDateTime::currentDateTimeUtc()));

    QStringList columns;
    QVector<QVariant> values;
    columns.reserve(row.size());
    values.reserve(row.size());
    SqlStatement out;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        columns.append(it.key());
        values.append(it.value());
        // Columns filled here differ between two builds of one record.
        if ((it.key() == byLayer && fillUser) || (it.key() == timeByLayer && fillTime))
            continue;
        out.checkColumns.append(it.key());
        out.checkValues.append(it.value());
    }
    // The text depends only on the table and its columns; a save of many
    // rows of one table builds it once.
    const QString table = record.getTableName();
    static QMutex textMutex;
    static QHash<QString, QString> texts;
    const QString textKey = table + QLatin1Char('\x1f') + columns.join(QLatin1Char('\x1f'));
    {
        QMutexLocker lock(&textMutex);
        out.sql = texts.value(textKey);
    }
    out.params = values;
    out.params.append(record.recordKey);
    if (out.sql.isEmpty()) {
        const SqlStatement built = SqlTemplate(readSqlScript(helperScriptPath() + QStringLiteral("genInsertRecord.sql")))
                                       .identifier(QStringLiteral("${TABLE_NAME}"), table)
                                       .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
                                       .values(QStringLiteral("${VALUES_LIST}"), values)
                                       .value(QStringLiteral("${RECORD_KEY}"), record.recordKey)
                                       .build();
        out.sql = built.sql;
        out.params = built.params;
        if (!built.sql.isEmpty() && built.params.size() == values.size() + 1) {
            QMutexLocker lock(&textMutex);
            texts.insert(textKey, built.sql);
        }
    }
    out.checkTable = table;
    out.checkKey = record.recordKey;
    return out;
}

SqlStatement DatabaseHandle::genPlainInsertQuery(const I_DbMiniRecord& row)
{
    const KeyValues values = row.toKeyValue();
    QStringList columns;
    QVector<QVariant> params;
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

// --- Schema --------------------------------------------------------------

Version DatabaseHandle::getSchemaVersion()
{
    KeyValueArray rows;
    if (querySqlite3(QStringLiteral("SELECT * FROM Version"), &rows).errorCode == 0) {
        if (rows.isEmpty())
            return Version();
        return Version::fromString(rows.first().value(QStringLiteral("schemaVersion")));
    }
    rows.clear();
    if (querySqlite3(QStringLiteral("SELECT * FROM Versions"), &rows).errorCode != 0 || rows.isEmpty())
        return Version();
    return Version::fromString(rows.first().value(QStringLiteral("schemaVersion")) + QLatin1Char('r'));
}

QString DatabaseHandle::getDbName()
{
    KeyValueArray rows;
    if (querySqlite3(QStringLiteral("SELECT * FROM Version"), &rows).errorCode != 0 || rows.isEmpty())
        return QString();
    return rows.first().value(QStringLiteral("dbName"));
}

ErrorCodeString DatabaseHandle::checkSchema()
{
    return ErrorCodeString();
}

ErrorCodeString DatabaseHandle::runScript(const QString& path)
{
    return querySqlite3(readSqlScript(path), nullptr);
}

ErrorCodeString DatabaseHandle::initDatabase()
{
    const QFileInfo info(dbPath_);
    if (!info.exists() || info.size() == 0) {
        close();
        QFile::remove(dbPath_);
        QFile source(templateDatabasePath());
        QSaveFile target(dbPath_);
        if (source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly)) {
            target.write(source.readAll());
            if (target.commit())
                QFile::setPermissions(dbPath_, kPrivateFile);
        }
    }

    Version v = getSchemaVersion();
    if (v == Version())
        return ErrorCodeString(1114, unknownSchema(QStringLiteral("the file holds no schema version")));
    if (v > CURRENT_SCHEMA_VERSION)
        return ErrorCodeString(1114, unknownSchema(QStringLiteral("schema %1 is newer than %2")
                                                       .arg(v.toString(), CURRENT_SCHEMA_VERSION.toString())));

    ErrorCodeString result;
    if (v == Version(4, 1, 3, 'A'))
        result = runScript(migrateScriptPath() + QStringLiteral("UpdateFrom_4.1.3A_to_4.1.3r.sql"));
    else if (v == Version(4, 1, 3, 'B'))
        result = runScript(migrateScriptPath() + QStringLiteral("UpdateFrom_4.1.3B_to_4.1.3r.sql"));
    if (result.errorCode != 0)
        return result;
    v = getSchemaVersion();

    if (v < OLDEST_UPGRADABLE_VERSION)
        return ErrorCodeString(1114, unknownSchema(QStringLiteral("schema %1 is older than %2, the oldest one this "
                                                                  "program upgrades")
                                                       .arg(v.toString(), OLDEST_UPGRADABLE_VERSION.toString())));

    // The chain, by the from-version of each script's name.
    QMap<quint32, QString> chainByVersion;
    QDirIterator it(buildScriptPath(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!name.startsWith(QLatin1String("UpdateFrom_")))
            continue;
        const QString from = name.mid(11).section(QStringLiteral("_to_"), 0, 0);
        chainByVersion.insert(Version::fromString(from + QLatin1Char('r')).toUInt32(), name);
    }
    const QStringList chain = chainByVersion.values();

    while (v < CURRENT_SCHEMA_VERSION) {
        const QString prefix = QStringLiteral("UpdateFrom_") + v.toShortString() + QStringLiteral("_to_");
        QString script;
        for (const QString& name : chain) {
            if (name.startsWith(prefix)) {
                script = name;
                break;
            }
        }
        if (script.isEmpty())
            return ErrorCodeString(1114, unknownSchema(QStringLiteral("no upgrade from schema %1").arg(v.toString())));
        result = runScript(buildScriptPath() + script);
        if (result.errorCode != 0)
            return result;
        const Version next = getSchemaVersion();
        if (next <= v)
            return ErrorCodeString(1114, unknownSchema(QStringLiteral("%1 did not advance the schema").arg(script)));
        v = next;
    }

    result = checkSchema();
    if (result.errorCode != 0)
        return result;
    createDefaultSequences();
    return runScript(helperScriptPath() + QStringLiteral("CleanDB.sql"));
}

ErrorCodeString DatabaseHandle::verifySetDatabase(const QByteArray& bytes)
{
    QTemporaryFile temp(QDir(QDir::tempPath()).filePath(QStringLiteral("tempVerifySetDb-XXXXXX.db")));
    if (!temp.open())
        return ErrorCodeString(3, QStringLiteral("Could not create temporary database"));
    temp.write(bytes);
    temp.flush();
    ErrorCodeString result;
    {
        DatabaseHandle check(temp.fileName(), true);
        check.setDefensive(true);
        result = check.querySqlite3(QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr);
        if (result.errorCode == 0)
            result = check.checkSchema();
    }
    if (result.errorCode != 0)
        return result;
    close();
    QMutexLocker lock(&dbMutex());
    QSaveFile target(dbPath_);
    if (!target.open(QIODevice::WriteOnly))
        return ErrorCodeString(3, QStringLiteral("Could not overwrite database"));
    target.write(bytes);
    if (!target.commit())
        return ErrorCodeString(3, QStringLiteral("Could not overwrite database"));
    QFile::setPermissions(dbPath_, kPrivateFile);
    return ErrorCodeString();
}

ErrorCodeString DatabaseHandle::archiveDatabase(const QString& folder, QString* archivedPath)
{
    close();
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(
        QStringLiteral("archiveDb-%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
    QMutexLocker lock(&dbMutex());
    if (!QFile::copy(dbPath_, target))
        return ErrorCodeString(100, QStringLiteral("Could not archive database to ") + target);
    QFile::setPermissions(target, kPrivateFile);
    if (archivedPath)
        *archivedPath = target;
    return ErrorCodeString();
}

// --- Sequences, test setups and waveforms ----------------------------------

namespace {

// The latest revision of every item of `table` (a name or a sub-query) that
// satisfies `conditions`.
SqlStatement searchFromLatest(const SqlStatement& table, const QString& idColumn, const SqlStatement& conditions,
                              const QStringList& columns, const QString& orderBy, const QString& ascDesc)
{
    return SqlTemplate(DatabaseHandle::readSqlScript(DatabaseHandle::helperScriptPath()
                                                     + QStringLiteral("searchFromLatest.sql")))
        .fragment(QStringLiteral("${TABLE_NAME}"), table)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .fragment(QStringLiteral("${CONDITIONS}"), conditions)
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), orderBy)
        .direction(QStringLiteral("${ASC_DESC}"), ascDesc)
        .value(QStringLiteral("${LIMIT_NUM}"), -1)
        .value(QStringLiteral("${OFFSET_NUM}"), 0)
        .build();
}

SqlStatement table(const QString& name)
{
    return SqlStatement(SqlTemplate::quoteIdentifier(name));
}

SqlStatement noConditions()
{
    return SqlStatement(QStringLiteral("1 = 1"));
}

SqlStatement equals(const QString& column, const QVariant& value)
{
    return SqlStatement(SqlTemplate::quoteIdentifier(column) + QStringLiteral(" = ?"), {value});
}

QStringList column(const KeyValueArray& rows, const QString& name)
{
    QStringList out;
    out.reserve(rows.size());
    for (const KeyValues& row : rows)
        out.append(row.value(name));
    return out;
}

bool isAdvMeterTest(const TestSetup& test)
{
    return TestSetup::isMeterTest(test.testType) && test.wfgSetupName == QLatin1String("ADV");
}

QString channelName(int channel)
{
    return QLatin1String(channel < 3 ? "V" : "I") + QString(QChar(QLatin1Char('A').unicode() + channel % 3));
}

void appendSequenceRows(const Sequence& sequence, SqlBatch& batch)
{
    batch.append(DatabaseHandle::genInsertQuery(sequence));
    for (const TestSetup& test : sequence.setups) {
        batch.append(DatabaseHandle::genInsertQuery(test));
        if (isAdvMeterTest(test) && test.wfgSetup.recordKey != 0)
            batch.append(DatabaseHandle::genInsertQuery(test.wfgSetup));
    }
}

} // namespace

QStringList DatabaseHandle::getAllSequenceNames(Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT sequenceName FROM Sequence WHERE deviceType = ? GROUP BY sequenceName "
                                    "HAVING MAX(Sequence.insertedDateTime) AND Sequence.dirty = 0 "
                                    "ORDER BY sequenceName ASC LIMIT -1 OFFSET 0;"),
                     {sequenceDeviceTypeToDbText(deviceType)}),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSequenceNames(Sequence::SEQUENCE_DEVICE_TYPE)", r);
        return QStringList();
    }
    return column(rows, QStringLiteral("sequenceName"));
}

QStringList DatabaseHandle::getAllSequenceNames(const QString& service, Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlTemplate(readSqlScript(helperScriptPath() + QStringLiteral("getAllSequenceNamesByDevTypeAndService.sql")))
            .value(QStringLiteral("${SEQ_DEV_TYPE}"), sequenceDeviceTypeToDbText(deviceType))
            .value(QStringLiteral("${SERVICE_NAME}"), service)
            .build(),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSequenceNames(const QString&, Sequence::SEQUENCE_DEVICE_TYPE)", r);
        return QStringList();
    }
    return column(rows, QStringLiteral("Sequence Name"));
}

QStringList DatabaseHandle::getAllSequenceNamesByPassComp(const QString& service,
                                                          Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    if (deviceType != Sequence::VorelSeriesParallel && deviceType != Sequence::VorelThreePhase)
        return QStringList();
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlTemplate(readSqlScript(helperScriptPath()
                                  + QStringLiteral("getAllSequenceNamesByDevTypeAndServiceByPassComp.sql")))
            .value(QStringLiteral("${SEQ_DEV_TYPE}"), sequenceDeviceTypeToDbText(deviceType))
            .value(QStringLiteral("${SERVICE_NAME}"), service)
            .build(),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSequenceNamesByPassComp(const QString&, "
             "Sequence::SEQUENCE_DEVICE_TYPE)",
             r);
        return QStringList();
    }
    return column(rows, QStringLiteral("Sequence Name"));
}

Sequence DatabaseHandle::getSequence(int64_t recordKey)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM Sequence WHERE recordKey = ?"), {qint64(recordKey)}), &rows);
    if (r.errorCode != 0) {
        warn("Sequence DatabaseHandle::getSequence(int64_t)", r);
        return Sequence();
    }
    if (rows.isEmpty())
        return Sequence();
    Sequence sequence(rows.first());
    sequence.setups = getTestSetupsBySequenceKey(sequence.recordKey);
    return sequence;
}

Sequence DatabaseHandle::getSequence(const QString& sequenceName, Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(SqlStatement(QStringLiteral("( SELECT * FROM \"Sequence\" WHERE \"deviceType\" = ?)"),
                                      {sequenceDeviceTypeToDbText(deviceType)}),
                         QStringLiteral("sequenceName"), equals(QStringLiteral("sequenceName"), sequenceName),
                         {QStringLiteral("*")}, QStringLiteral("insertedDateTime"), QStringLiteral("DESC")),
        &rows);
    if (r.errorCode != 0) {
        warn("Sequence DatabaseHandle::getSequence(const QString&, Sequence::SEQUENCE_DEVICE_TYPE)", r);
        return Sequence();
    }
    if (rows.isEmpty())
        return Sequence();
    Sequence sequence(rows.first());
    sequence.setups = getTestSetupsBySequenceKey(sequence.recordKey);
    return sequence;
}

QVector<qint64> DatabaseHandle::getRecordKeysOfLatestSequences(Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(SqlStatement(QStringLiteral("\"Sequence\" WHERE \"deviceType\" = ?"),
                                      {sequenceDeviceTypeToDbText(deviceType)}),
                         QStringLiteral("sequenceName"), noConditions(),
                         {QStringLiteral("sequenceName"), QStringLiteral("recordKey")},
                         QStringLiteral("insertedDateTime"), QStringLiteral("ASC")),
        &rows);
    QVector<qint64> keys;
    if (r.errorCode != 0) {
        warn("QVector<long long int> DatabaseHandle::getRecordKeysOfLatestSequences(Sequence::SEQUENCE_DEVICE_TYPE)",
             r);
        return keys;
    }
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

QVector<TestSetup> DatabaseHandle::getTestSetupsBySequenceKey(int64_t sequenceKey)
{
    static const char* signature = "QVector<TestSetup> DatabaseHandle::getTestSetupsBySequenceKey(int64_t)";
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM TestSetup WHERE sequenceKey = ?"), {qint64(sequenceKey)}), &rows);
    QVector<TestSetup> tests;
    if (r.errorCode != 0) {
        warn(signature, r);
        return tests;
    }
    tests.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        TestSetup test(row);
        if (isAdvMeterTest(test) && test.wfgSetup.recordKey != 0) {
            const WfgSetup setup = getWaveformSetup(test.wfgSetup.recordKey);
            if (setup.recordKey == 0) {
                qWarning().noquote() << signature << "Found bad MeterTestSetup";
                return QVector<TestSetup>();
            }
            test.wfgSetup = setup;
        }
        tests.append(test);
    }
    std::stable_sort(tests.begin(), tests.end(),
                     [](const TestSetup& a, const TestSetup& b) { return a.testIndex < b.testIndex; });
    return tests;
}

WfgSetup DatabaseHandle::getWaveformSetup(int64_t recordKey)
{
    static const char* signature = "WfgSetup DatabaseHandle::getWaveformSetup(int64_t)";
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM WfgSetup WHERE recordKey = ?"), {qint64(recordKey)}), &rows);
    if (r.errorCode != 0) {
        warn(signature, r);
        return WfgSetup();
    }
    if (rows.isEmpty())
        return WfgSetup();
    WfgSetup setup(rows.first());
    for (int i = 0; i < 6; ++i) {
        WfgChannelRef channel = setup.getChannel(i);
        const QString name = channel.waveform.waveformName;
        const bool voltage = i < 3;
        if (channel.rms == 0.0 || name.isEmpty()) {
            channel.waveform = SynthWaveform();
            continue;
        }
        const StdWaveform builtIn = getStdWaveform(name);
        if (!builtIn.name.isEmpty()) {
            if (builtIn.isVoltage != voltage) {
                qWarning().noquote() << signature
                                     << QStringLiteral("Channel %1 ANSI waveform is not for %2")
                                            .arg(channelName(i), voltage ? QStringLiteral("Voltage")
                                                                         : QStringLiteral("Current"));
                return WfgSetup();
            }
            channel.waveform = SynthWaveform(builtIn);
            continue;
        }
        const SynthWaveform user = getSynthWaveform(name);
        if (user.waveformChannelType == SynthWaveform::ChannelTypeUnknown) {
            qWarning().noquote() << signature
                                 << QStringLiteral("Failed to find in data SynthWaveform named '%1'").arg(name);
            return WfgSetup();
        }
        if (!voltage && user.waveformChannelType != SynthWaveform::Current) {
            qWarning().noquote() << signature
                                 << QStringLiteral("Waveform data from DB for Channel %1 is for Current").arg(channelName(i));
            return WfgSetup();
        }
        if (voltage && user.waveformChannelType != SynthWaveform::Voltage) {
            qWarning().noquote() << signature
                                 << QStringLiteral("Waveform data from DB for Channel %1 is for Voltage").arg(channelName(i));
            return WfgSetup();
        }
        channel.waveform = user;
    }
    return setup;
}

SynthWaveform DatabaseHandle::getSynthWaveform(int64_t recordKey, bool latest)
{
    static const char* signature = "SynthWaveform DatabaseHandle::getSynthWaveform(int64_t, bool)";
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        latest ? searchFromLatest(SqlStatement(QStringLiteral("\"SynthWaveform\" WHERE \"waveformName\" IN (SELECT "
                                                              "\"waveformName\" FROM \"SynthWaveform\" WHERE "
                                                              "\"recordKey\" = ?)"),
                                               {qint64(recordKey)}),
                                  QStringLiteral("waveformName"), noConditions(), {QStringLiteral("*")},
                                  QStringLiteral("insertedDateTime"), QStringLiteral("DESC"))
               : SqlStatement(QStringLiteral("SELECT * FROM SynthWaveform WHERE recordKey = ?"), {qint64(recordKey)}),
        &rows);
    if (r.errorCode != 0) {
        warn(signature, r);
        return SynthWaveform();
    }
    return rows.isEmpty() ? SynthWaveform() : SynthWaveform(rows.first());
}

SynthWaveform DatabaseHandle::getSynthWaveform(const QString& waveformName)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(table(QStringLiteral("SynthWaveform")), QStringLiteral("waveformName"),
                         equals(QStringLiteral("waveformName"), waveformName), {QStringLiteral("*")},
                         QStringLiteral("insertedDateTime"), QStringLiteral("DESC")),
        &rows);
    if (r.errorCode != 0) {
        warn("SynthWaveform DatabaseHandle::getSynthWaveform(const QString&)", r);
        return SynthWaveform();
    }
    return rows.isEmpty() ? SynthWaveform() : SynthWaveform(rows.first());
}

QStringList DatabaseHandle::getAllSynthWaveformNames()
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(table(QStringLiteral("SynthWaveform")), QStringLiteral("waveformName"), noConditions(),
                         {QStringLiteral("waveformName")}, QStringLiteral("insertedDateTime"), QStringLiteral("ASC")),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSynthWaveformNames()", r);
        return QStringList();
    }
    return column(rows, QStringLiteral("waveformName"));
}

ErrorCodeString DatabaseHandle::saveSequence(const Sequence& sequence)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSequence(const Sequence&)";
    const ErrorCodeString valid = sequence.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    SqlBatch batch;
    appendSequenceRows(sequence, batch);
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::saveSequence(const QVector<Sequence>& sequences)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSequence(const QVector<Sequence>&)";
    SqlBatch batch;
    for (const Sequence& sequence : sequences) {
        const ErrorCodeString valid = sequence.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        appendSequenceRows(sequence, batch);
    }
    const ErrorCodeString r = querySqlite3(batch, nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
    return r;
}

ErrorCodeString DatabaseHandle::saveSynthWaveform(const SynthWaveform& waveform)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSynthWaveform(const SynthWaveform&)";
    ErrorCodeString r = waveform.validate(true);
    if (r.errorCode == 0)
        r = querySqlite3(genInsertQuery(waveform), nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
    return r;
}

// --- Built-in sequences ------------------------------------------------------

namespace {

struct BuiltInTest
{
    TestSetup::TestType type;
    QString load;     // meter load, or the EVSE simulation test name
    double value;     // pulses (accuracy), seconds (drive) or EVSE current
    double seconds;   // EVSE duration
};

struct BuiltInSequence
{
    qint64 key;
    const char* name; // null: the key is only deleted
    Sequence::SEQUENCE_DEVICE_TYPE type;
    const char* service;
    double tolerance;
    const char* label;
    QVector<BuiltInTest> tests;
};

// Set A: the series-parallel sequences and the Trennic one; set B the
// three-phase and Quibex ones.
QVector<BuiltInTest> accuracy(const QStringList& loads, bool setA)
{
    QVector<BuiltInTest> tests;
    for (const QString& load : loads) {
        int pulses = 1;
        if (load == QLatin1String("CL") || (load == QLatin1String("PF") && setA))
            pulses = 3;
        else if (load == QLatin1String("FL") || load == QLatin1String("RFL"))
            pulses = 5;
        tests.append(BuiltInTest{TestSetup::MeterAccuracy, load, double(pulses), 0});
    }
    return tests;
}

QVector<BuiltInTest> drive(const QStringList& loads)
{
    QVector<BuiltInTest> tests;
    for (const QString& load : loads)
        tests.append(BuiltInTest{TestSetup::MeterDrive, load, 120.0, 0});
    return tests;
}

const QVector<BuiltInSequence>& builtInSequences()
{
    using S = Sequence;
    const QStringList three{"FL", "LL", "PF"};
    const QStringList five{"FL", "LL", "PF", "RFL", "RLL"};
    const BuiltInTest fl{TestSetup::EvseSimulation, QStringLiteral("FL"), -100.0, 120.0};
    const BuiltInTest ll10{TestSetup::EvseSimulation, QStringLiteral("LL"), -10.0, 900.0};
    const BuiltInTest ll60{TestSetup::EvseSimulation, QStringLiteral("LL"), -60.0, 900.0};
    const BuiltInTest adv{TestSetup::EvseSimulation, QStringLiteral("ADV"), 10.0, 900.0};
    QVector<BuiltInTest> siteScan{{TestSetup::SiteScanSimple, QString(), 0, 0},
                                  {TestSetup::CtRatioAndBurden, QString(), 0, 0}};
    siteScan += accuracy({"CL", "FL", "LL", "PF"}, true);
    static const QVector<BuiltInSequence> list{
        {-1, "DEFAULT SEQ FL, LL, PF ACCURACY - SP", S::VorelSeriesParallel, "Universal", 0.5,
         "Vorel Series Parallel - Accuracy", accuracy(three, true)},
        {-10, "DEFAULT SEQ FL, LL, PF, RFL, RLL ACCURACY - SP", S::VorelSeriesParallel, "SP 3-Wire, Residential", 0.5,
         "Vorel Series Parallel - Accuracy", accuracy(five, true)},
        {-2, "DEFAULT SEQ FL, LL, PF DRIVE - SP", S::VorelSeriesParallel, "Universal", 0.5,
         "Vorel Series Parallel - Drive", drive(three)},
        {-11, "DEFAULT SEQ FL, LL, PF, RFL, RLL DRIVE - SP", S::VorelSeriesParallel, "SP 3-Wire, Residential", 0.5,
         "Vorel Series Parallel - Drive", drive(five)},
        {-3, "DEFAULT SEQ FL, LL, PF ACCURACY - 3P", S::VorelThreePhase, "Universal", 0.5,
         "Vorel Three Phase - Accuracy", accuracy(three, false)},
        {-12, "DEFAULT SEQ FL, LL, PF, RFL, RLL ACCURACY - 3P", S::VorelThreePhase, "3-Wire, 1 Ph", 0.5,
         "Vorel Three Phase - Accuracy", accuracy(five, false)},
        {-4, "DEFAULT SEQ FL, LL, PF DRIVE - 3P", S::VorelThreePhase, "Universal", 0.5, "Vorel Three Phase - Drive",
         drive(three)},
        {-13, "DEFAULT SEQ FL, LL, PF, RFL, RLL DRIVE - 3P", S::VorelThreePhase, "3-Wire, 1 Ph", 0.5,
         "Vorel Three Phase - Drive", drive(five)},
        {-5, "DEFAULT SEQ SS, CL, RwB, FL, LL, PF", S::Cat7281, "Universal", 0.5, "CAT7281", siteScan},
        {-14, nullptr, S::Cat7281, "", 0, "", {}},
        {-19, "DEFAULT SEQ FL, LL, PF, RFL, RLL ACCURACY", S::Quibex, "3-Wire, 1 Ph", 0.5, "Quibex - Accuracy",
         accuracy(five, false)},
        {-6, "DEFAULT SEQ FL, LL - AC ACCEPTANCE", S::W7180, "AC", 1.0, "EVSE AC ACCEPTANCE", {fl, ll10}},
        {-7, "DEFAULT SEQ FL, LL - AC MAINTENANCE", S::W7180, "AC", 2.0, "EVSE AC MAINTENANCE", {fl, ll10}},
        {-8, "DEFAULT SEQ FL, LL - DC ACCEPTANCE", S::W7180, "DC", 1.0, "EVSE DC ACCEPTANCE", {fl, ll10}},
        {-9, "DEFAULT SEQ FL, LL - DC MAINTENANCE", S::W7180, "DC", 2.0, "EVSE DC MAINTENANCE", {fl, ll10}},
        {-15, "2024 NIST HB 44 AC ACCEPTANCE", S::W7180, "AC", 1.0, "2024 NIST HB 44 AC ACCEPTANCE", {ll10, fl}},
        {-16, "2024 NIST HB 44 AC MAINTENANCE", S::W7180, "AC", 2.0, "2024 NIST HB 44 AC MAINTENANCE", {ll10, fl}},
        {-17, "2025 NIST HB 44 AC ACCEPTANCE", S::W7180, "AC", 1.0, "2025 NIST HB 44 AC ACCEPTANCE", {adv, ll60, fl}},
        {-18, "2025 NIST HB 44 AC MAINTENANCE", S::W7180, "AC", 2.0, "2025 NIST HB 44 AC MAINTENANCE", {adv, ll60, fl}},
    };
    return list;
}

Sequence buildBuiltIn(const BuiltInSequence& b, const QDateTime& inserted)
{
    Sequence s;
    s.recordKey = b.key;
    s.sequenceName = QString::fromLatin1(b.name);
    s.deviceType = b.type;
    s.service = QString::fromLatin1(b.service);
    s.tolerance = b.tolerance;
    s.insertedDateTime = inserted;
    for (int i = 0; i < b.tests.size(); ++i) {
        const BuiltInTest& t = b.tests.at(i);
        TestSetup test;
        test.recordKey = b.key * 10 - i;
        test.sequenceKey = b.key;
        test.testIndex = i;
        test.testIterations = 1;
        test.testType = t.type;
        switch (t.type) {
        case TestSetup::MeterAccuracy:
            test.wfgSetupName = t.load;
            test.mtWeight = t.load == QLatin1String("FL") || t.load == QLatin1String("RFL") ? 3.0 : 1.0;
            test.mtTolerance = 0.5;
            test.mtMeasureType = TestSetup::Wh;
            test.mtTargetPulses = static_cast<int>(t.value);
            test.mtTag = test.getDefaultTag();
            break;
        case TestSetup::MeterDrive:
            test.wfgSetupName = t.load;
            test.mtTargetSeconds = t.value;
            test.mtTag = test.getDefaultTag();
            break;
        case TestSetup::EvseSimulation:
            test.evseTolerance = b.tolerance;
            test.evseSimTestName = t.load;
            test.evseSimTargetCurrent = t.value;
            test.evseSimTargetSeconds = t.seconds;
            test.evseSimTargetEnergy = 100.0;
            break;
        default:
            break;
        }
        test.insertedDateTime = inserted;
        s.setups.append(test);
    }
    return s;
}

} // namespace

void DatabaseHandle::createDefaultSequences()
{
    static const char* signature = "void DatabaseHandle::createDefaultSequences()";
    // Local midnight of 1 January 1970: older than every revision a user saves.
    static const QDateTime inserted(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    for (const BuiltInSequence& b : builtInSequences()) {
        if (deleteSequence(b.key).errorCode != 0 || !b.name)
            continue;
        if (getSequence(b.key).recordKey != 0)
            continue;
        const ErrorCodeString r = saveSequence(buildBuiltIn(b, inserted));
        if (r.errorCode != 0)
            qWarning().noquote() << signature
                                 << QStringLiteral("Failed to save default sequence for %1: %2")
                                        .arg(QString::fromLatin1(b.label), r.errorString);
    }
}

// --- Hard deletes ----------------------------------------------------------

SqlStatement DatabaseHandle::genDeleteQuery(const QString& table, const QString& column, const QVariant& value)
{
    const QString t = SqlTemplate::quoteIdentifier(table);
    const QString c = SqlTemplate::quoteIdentifier(column);
    return SqlStatement(QStringLiteral("DELETE FROM %1 WHERE %2 IN ( SELECT %2 FROM %1 WHERE %2 = ? );").arg(t, c),
                        {value});
}

SqlStatement DatabaseHandle::genDeleteOrphansQuery(const QString& table, const QString& column,
                                                   const QStringList& referencingColumns,
                                                   const QStringList& referencingTables)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (")
                      .arg(SqlTemplate::quoteIdentifier(table), SqlTemplate::quoteIdentifier(column));
    const int n = qMin(referencingColumns.size(), referencingTables.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            sql += QStringLiteral("\r\n\tUNION");
        sql += QStringLiteral("\r\n\tSELECT %1 FROM %2")
                   .arg(SqlTemplate::quoteIdentifier(referencingColumns.at(i)),
                        SqlTemplate::quoteIdentifier(referencingTables.at(i)));
    }
    sql += QStringLiteral("\r\n);\r\n");
    return SqlStatement(sql);
}

ErrorCodeString DatabaseHandle::runHardDelete(const char* signature, const SqlBatch& batch)
{
    const ErrorCodeString result = querySqlite3(batch, nullptr);
    if (result.errorCode != 0)
        warn(signature, result);
    return result;
}

ErrorCodeString DatabaseHandle::deleteSequence(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteSequence(int64_t)",
                         {genDeleteQuery(QStringLiteral("Sequence"), QStringLiteral("recordKey"), qint64(recordKey)),
                          genDeleteQuery(QStringLiteral("TestSetup"), QStringLiteral("sequenceKey"), qint64(recordKey)),
                          genDeleteOrphansQuery(QStringLiteral("WfgSetup"), QStringLiteral("recordKey"),
                                                {QStringLiteral("wfgSetupKey")}, {QStringLiteral("TestSetup")})});
}

namespace {

// A statement whose every "?" stands for the same key.
SqlStatement withKey(const QString& sql, qint64 key)
{
    return SqlStatement(sql, QVector<QVariant>(sql.count(QLatin1Char('?')), key));
}

// Keys of the station's own parts of one kind, and of the same kind of parts
// that other rows use (column prefix "ctKey" or "vtKey", phases A to C).
QString stationParts(const QString& prefix, bool own)
{
    QStringList parts;
    for (const char* phase : {"A", "B", "C"}) {
        const QString column = QLatin1Char('"') + prefix + QLatin1String(phase) + QLatin1Char('"');
        parts.append(own ? QStringLiteral("SELECT %1 FROM \"MeterStation\" WHERE \"recordKey\" = ?").arg(column)
                         : QStringLiteral("SELECT %1 FROM \"MeterStation\" WHERE \"recordKey\" != ? AND %1 IS NOT NULL")
                               .arg(column));
    }
    return parts.join(QStringLiteral(" UNION "));
}

} // namespace

// Only the station's own site, meter, CTs and VTs go, and each only when no
// other meter station (or charger, for the site) uses it; inventory that
// nothing links to a station, such as meters tested on their own, stays.
ErrorCodeString DatabaseHandle::deleteMeterStation(int64_t recordKey)
{
    const qint64 key = recordKey;
    SqlBatch batch;
    batch.append(withKey(QStringLiteral(
        "DELETE FROM \"Site\" WHERE \"recordKey\" IN (SELECT \"siteKey\" FROM \"MeterStation\" WHERE \"recordKey\" = ?)\r\n"
        "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"MeterStation\" WHERE \"recordKey\" != ? AND \"siteKey\" IS NOT NULL)\r\n"
        "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"EvseCharger\" WHERE \"siteKey\" IS NOT NULL);"), key));
    batch.append(withKey(QStringLiteral(
        "DELETE FROM \"Meter\" WHERE \"recordKey\" IN (SELECT \"meterKey\" FROM \"MeterStation\" WHERE \"recordKey\" = ?)\r\n"
        "\tAND \"recordKey\" NOT IN (SELECT \"meterKey\" FROM \"MeterStation\" WHERE \"recordKey\" != ? AND \"meterKey\" IS NOT NULL);"),
        key));
    for (const auto& kind : {std::make_pair(QStringLiteral("Ct"), QStringLiteral("ctKey")),
                             std::make_pair(QStringLiteral("Vt"), QStringLiteral("vtKey"))}) {
        const QString ownUnused = QStringLiteral("SELECT \"recordKey\" FROM \"%1\" WHERE \"recordKey\" IN (%2)\r\n"
                                                 "\tAND \"recordKey\" NOT IN (%3)")
                                      .arg(kind.first, stationParts(kind.second, true), stationParts(kind.second, false));
        // The ratios first, while their CT or VT rows still tell which go.
        batch.append(withKey(QStringLiteral("DELETE FROM \"%1Ratio\" WHERE \"%2\" IN (%3);")
                                 .arg(kind.first, kind.second, ownUnused),
                             key));
        batch.append(withKey(QStringLiteral("DELETE FROM \"%1\" WHERE \"recordKey\" IN (%2);").arg(kind.first, ownUnused),
                             key));
    }
    batch.append(genDeleteQuery(QStringLiteral("MeterStation"), QStringLiteral("recordKey"), key));
    return runHardDelete("void DatabaseHandle::deleteMeterStation(int64_t)", batch);
}

// The charger's own site goes only when no other charger or meter station uses it.
ErrorCodeString DatabaseHandle::deleteEvseCharger(int64_t recordKey)
{
    const qint64 key = recordKey;
    return runHardDelete(
        "void DatabaseHandle::deleteEvseCharger(int64_t)",
        {withKey(QStringLiteral(
             "DELETE FROM \"Site\" WHERE \"recordKey\" IN (SELECT \"siteKey\" FROM \"EvseCharger\" WHERE \"recordKey\" = ?)\r\n"
             "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"EvseCharger\" WHERE \"recordKey\" != ? AND \"siteKey\" IS NOT NULL)\r\n"
             "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"MeterStation\" WHERE \"siteKey\" IS NOT NULL);"),
             key),
         genDeleteQuery(QStringLiteral("EvseCharger"), QStringLiteral("recordKey"), key),
         genDeleteOrphansQuery(QStringLiteral("EvsePort"), QStringLiteral("evseChargerKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("EvseCharger")})});
}

ErrorCodeString DatabaseHandle::deleteMeter(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteMeter(int64_t)",
                         {genDeleteQuery(QStringLiteral("Meter"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteCt(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteCt(int64_t)",
                         {genDeleteQuery(QStringLiteral("Ct"), QStringLiteral("recordKey"), qint64(recordKey)),
                          genDeleteOrphansQuery(QStringLiteral("CtRatio"), QStringLiteral("ctKey"),
                                                {QStringLiteral("recordKey")}, {QStringLiteral("Ct")})});
}

ErrorCodeString DatabaseHandle::deleteVt(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteVt(int64_t)",
                         {genDeleteQuery(QStringLiteral("Vt"), QStringLiteral("recordKey"), qint64(recordKey)),
                          genDeleteOrphansQuery(QStringLiteral("VtRatio"), QStringLiteral("vtKey"),
                                                {QStringLiteral("recordKey")}, {QStringLiteral("Vt")})});
}

ErrorCodeString DatabaseHandle::deleteLocationCodeLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteLocationCodeLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("LocationCodeLibrary"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteMeterLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteMeterLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("MeterLibrary"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteCtLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteCtLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("CtLibrary"), QStringLiteral("recordKey"), qint64(recordKey)),
         genDeleteOrphansQuery(QStringLiteral("CtLibraryRatio"), QStringLiteral("ctLibraryKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("CtLibrary")})});
}

ErrorCodeString DatabaseHandle::deleteVtLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteVtLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("VtLibrary"), QStringLiteral("recordKey"), qint64(recordKey)),
         genDeleteOrphansQuery(QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("VtLibrary")})});
}

ErrorCodeString DatabaseHandle::deleteEvseLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteEvseLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("EvseChargerLibrary"), QStringLiteral("recordKey"), qint64(recordKey)),
         genDeleteOrphansQuery(QStringLiteral("EvseChargerLibraryPort"), QStringLiteral("evseChargerLibraryKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("EvseChargerLibrary")})});
}

ErrorCodeString DatabaseHandle::deleteCompanyVehicleLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteCompanyVehicleLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteSynthWaveform(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteSynthWaveform(int64_t)",
        {genDeleteQuery(QStringLiteral("SynthWaveform"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteTag(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteTag(int64_t)",
                         {genDeleteQuery(QStringLiteral("Tag"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteItemTag(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteItemTag(int64_t)",
                         {genDeleteQuery(QStringLiteral("ItemTag"), QStringLiteral("recordKey"), qint64(recordKey))});
}

// --- Meters, sites and meter stations --------------------------------------

namespace {

const QString kAll = QStringLiteral("*");
const QString kInserted = QStringLiteral("insertedDateTime");

SqlStatement latestSearch(const QString& tableName, const QString& idColumn, const SqlStatement& conditions,
                          const QStringList& columns, const QString& orderBy, const QString& ascDesc)
{
    if (conditions.sql == noConditions().sql)
        return searchFromLatest(table(tableName), idColumn, conditions, columns, orderBy, ascDesc);
    // Only an item with some row meeting the conditions can have a latest
    // row that meets them. Keeping just those items' rows (all of them, so
    // the latest row is the same) gives the same result, and the grouping
    // then sorts those rows instead of the whole table.
    const QString name = SqlTemplate::quoteIdentifier(tableName);
    const QString id = SqlTemplate::quoteIdentifier(idColumn);
    const SqlStatement items(QStringLiteral("(SELECT * FROM %1 WHERE %2 IN (SELECT %2 FROM %1 WHERE %3) OR %2 IS NULL)")
                                 .arg(name, id, conditions.sql),
                             conditions.params);
    return searchFromLatest(items, idColumn, conditions, columns, orderBy, ascDesc);
}

// The newest row with the identity and modificationNum of the keyed row.
SqlStatement latestUnderSameModNum(const QString& tableName, const QString& idColumn, qint64 key)
{
    return SqlTemplate(DatabaseHandle::readSqlScript(DatabaseHandle::helperScriptPath()
                                                     + QStringLiteral("getLatestItemUnderSameModNum.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .value(QStringLiteral("${RECORD_KEY}"), key)
        .fragment(QStringLiteral("${CONDITIONS}"), noConditions())
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), {kAll})
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), kInserted)
        .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("DESC"))
        .value(QStringLiteral("${LIMIT_NUM}"), -1)
        .value(QStringLiteral("${OFFSET_NUM}"), 0)
        .build();
}

SqlStatement byKey(const QString& tableName, qint64 key)
{
    return SqlStatement(QStringLiteral("SELECT * FROM %1 WHERE \"recordKey\" = ?").arg(SqlTemplate::quoteIdentifier(tableName)),
                        {key});
}

SqlStatement keyedRead(const QString& tableName, const QString& idColumn, qint64 key, bool latest)
{
    return latest ? latestUnderSameModNum(tableName, idColumn, key) : byKey(tableName, key);
}

// Every revision of one item, newest first, dirty ones included.
SqlStatement allRevisions(const QString& tableName, const QString& idColumn, const QString& id)
{
    return SqlStatement(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY \"insertedDateTime\" DESC")
                            .arg(SqlTemplate::quoteIdentifier(tableName), SqlTemplate::quoteIdentifier(idColumn)),
                        {id});
}

// "%" and "_" of `text` match themselves in a LIKE with ESCAPE '\'.
QString likeContaining(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool query(DatabaseHandle& db, const char* signature, const SqlStatement& statement, KeyValueArray& rows)
{
    const ErrorCodeString r = db.querySqlite3(statement, &rows);
    if (r.errorCode != 0) {
        warn(signature, r);
        return false;
    }
    return true;
}

template <class Rec>
Rec readFirst(DatabaseHandle& db, const char* signature, const SqlStatement& statement)
{
    KeyValueArray rows;
    if (!query(db, signature, statement, rows) || rows.isEmpty())
        return Rec();
    return Rec(rows.first());
}

QStringList readColumn(DatabaseHandle& db, const char* signature, const SqlStatement& statement, const QString& name)
{
    KeyValueArray rows;
    if (!query(db, signature, statement, rows))
        return QStringList();
    return column(rows, name);
}

QVector<long long int> readKeys(DatabaseHandle& db, const char* signature, const SqlStatement& statement)
{
    KeyValueArray rows;
    QVector<long long int> keys;
    if (!query(db, signature, statement, rows))
        return keys;
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

bool readUsedCount(DatabaseHandle& db, const char* signature, const QString& script, const QString& serial)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(DatabaseHandle::readSqlScript(DatabaseHandle::helperScriptPath() + script))
            .value(QStringLiteral("${SEARCH_STR}"), serial)
            .build();
    if (!query(db, signature, statement, rows) || rows.isEmpty())
        return false;
    return rows.first().value(QStringLiteral("total")).toLongLong() != 0;
}

// The child rows linked to `key`, in stored order; false on error or none.
template <class Child>
bool readChildren(DatabaseHandle& db, const char* signature, const QString& childTable, const QString& link,
                  qint64 key, QVector<Child>& out)
{
    KeyValueArray rows;
    const SqlStatement statement(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                     .arg(SqlTemplate::quoteIdentifier(childTable), SqlTemplate::quoteIdentifier(link)),
                                 {key});
    if (!query(db, signature, statement, rows) || rows.isEmpty())
        return false;
    out.clear();
    out.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        out.append(Child(row));
    return true;
}

Ct readCt(DatabaseHandle& db, const char* signature, const SqlStatement& parent)
{
    Ct ct = readFirst<Ct>(db, signature, parent);
    if (ct.recordKey == 0)
        return Ct();
    if (!readChildren(db, signature, QStringLiteral("CtRatio"), QStringLiteral("ctKey"), ct.recordKey, ct.ctRatios))
        return Ct();
    std::stable_sort(ct.ctRatios.begin(), ct.ctRatios.end(),
                     [](const CtRatio& a, const CtRatio& b) { return a.ctRatioIndex < b.ctRatioIndex; });
    return ct;
}

Vt readVt(DatabaseHandle& db, const char* signature, const SqlStatement& parent)
{
    Vt vt = readFirst<Vt>(db, signature, parent);
    if (vt.recordKey == 0)
        return Vt();
    if (!readChildren(db, signature, QStringLiteral("VtRatio"), QStringLiteral("vtKey"), vt.recordKey, vt.vtRatios))
        return Vt();
    std::stable_sort(vt.vtRatios.begin(), vt.vtRatios.end(),
                     [](const VtRatio& a, const VtRatio& b) { return a.vtRatioIndex < b.vtRatioIndex; });
    return vt;
}

// Site and ports of a charger built from its row; false when either is missing.
bool completeCharger(DatabaseHandle& db, const char* signature, EvseCharger& charger, bool siteLatest)
{
    if (charger.site.recordKey != 0) {
        charger.site = db.getSite(charger.site.recordKey, siteLatest);
        if (charger.site.recordKey == 0)
            return false;
    }
    return readChildren(db, signature, QStringLiteral("EvsePort"), QStringLiteral("evseChargerKey"),
                        charger.recordKey, charger.ports);
}

EvseCharger readCharger(DatabaseHandle& db, const char* signature, const SqlStatement& parent, bool siteLatest)
{
    EvseCharger charger = readFirst<EvseCharger>(db, signature, parent);
    if (charger.recordKey == 0 || !completeCharger(db, signature, charger, siteLatest))
        return EvseCharger();
    return charger;
}

bool isSelfContained(const Meter& meter)
{
    return meter.meterForm >= 0 && meter.meterForm <= 255
           && getMeterFormPreset(static_cast<quint8>(meter.meterForm)).selfContained;
}

bool isMeterColumn(const QString& name)
{
    static const KeyValues columns = Meter().toKeyValue();
    return columns.contains(name);
}

} // namespace

Meter DatabaseHandle::getMeter(int64_t recordKey, bool latest)
{
    return readFirst<Meter>(*this, "Meter DatabaseHandle::getMeter(int64_t, bool)",
                            keyedRead(QStringLiteral("Meter"), QStringLiteral("meterSerial"), recordKey, latest));
}

Meter DatabaseHandle::getMeter(const QString& serial)
{
    return readFirst<Meter>(*this, "Meter DatabaseHandle::getMeter(const QString&)",
                            latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"),
                                         equals(QStringLiteral("meterSerial"), serial), {kAll}, kInserted,
                                         QStringLiteral("DESC")));
}

Meter DatabaseHandle::findMeter(const QString& columnName, const QString& value)
{
    static const char* signature = "Meter DatabaseHandle::findMeter(const QString&, const QString&)";
    if (!isMeterColumn(columnName)) {
        qWarning().noquote() << signature << columnName << "is not part of Meter table";
        return Meter();
    }
    return readFirst<Meter>(*this, signature,
                            latestSearch(QStringLiteral("Meter"), columnName, equals(columnName, value), {kAll},
                                         kInserted, QStringLiteral("DESC")));
}

QVector<Meter> DatabaseHandle::getAllRevisionsOfMeter(const QString& serial)
{
    KeyValueArray rows;
    QVector<Meter> meters;
    if (!query(*this, "QVector<Meter> DatabaseHandle::getAllRevisionsOfMeter(const QString&)",
               allRevisions(QStringLiteral("Meter"), QStringLiteral("meterSerial"), serial), rows))
        return meters;
    meters.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        meters.append(Meter(row));
    return meters;
}

QStringList DatabaseHandle::getAllMeterSerials()
{
    const QString id = QStringLiteral("meterSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllMeterSerials()",
                      latestSearch(QStringLiteral("Meter"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

QStringList DatabaseHandle::getMeterFieldList(const QString& field, const QMap<QString, QString>& conditions)
{
    static const char* signature =
        "QStringList DatabaseHandle::getMeterFieldList(const QString&, const QMap<QString, QString>&)";
    if (!isMeterColumn(field)) {
        qWarning().noquote() << signature << field << "is not part of Meter table";
        return QStringList();
    }
    SqlStatement where = noConditions();
    for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it) {
        if (!isMeterColumn(it.key())) {
            qWarning().noquote() << signature << "Search field " << it.key() << "is not part of Meter table";
            return QStringList();
        }
        const SqlStatement one = equals(it.key(), it.value());
        where.sql += QStringLiteral(" AND ") + one.sql;
        where.params += one.params;
    }
    return readColumn(*this, signature,
                      latestSearch(QStringLiteral("Meter"), field, where, {field}, field, QStringLiteral("ASC")), field);
}

QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeters()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeters()",
                    latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"), noConditions(),
                                 {QStringLiteral("meterSerial"), QStringLiteral("recordKey")}, kInserted,
                                 QStringLiteral("ASC")));
}

bool DatabaseHandle::isMeterUsedAtAnyMeterStation(const QString& serial)
{
    return readUsedCount(*this, "bool DatabaseHandle::isMeterUsedAtAnyMeterStation(const QString&)",
                         QStringLiteral("isMeterUsedAtAnyMeterStation.sql"), serial);
}

QStringList DatabaseHandle::getAllMeterSerialsThatBelongsToAStation()
{
    const QStringList all = readColumn(
        *this, "QStringList DatabaseHandle::getAllMeterSerialsThatBelongsToAStation()",
        latestSearch(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), noConditions(),
                     {QStringLiteral("meterStationId"), QStringLiteral("meterSerial")}, kInserted, QStringLiteral("ASC")),
        QStringLiteral("meterSerial"));
    QStringList out;
    QSet<QString> seen;
    for (const QString& serial : all) {
        if (!seen.contains(serial)) {
            seen.insert(serial);
            out.append(serial);
        }
    }
    return out;
}

Site DatabaseHandle::getSite(int64_t recordKey, bool latest)
{
    return readFirst<Site>(*this, "Site DatabaseHandle::getSite(int64_t, bool)",
                           keyedRead(QStringLiteral("Site"), QStringLiteral("siteName"), recordKey, latest));
}

Site DatabaseHandle::getSite(const QString& siteName)
{
    return readFirst<Site>(*this, "Site DatabaseHandle::getSite(const QString&)",
                           latestSearch(QStringLiteral("Site"), QStringLiteral("siteName"),
                                        equals(QStringLiteral("siteName"), siteName), {kAll}, kInserted,
                                        QStringLiteral("DESC")));
}

QStringList DatabaseHandle::getAllSiteNames()
{
    const QString id = QStringLiteral("siteName");
    return readColumn(*this, "QStringList DatabaseHandle::getAllSiteNames()",
                      latestSearch(QStringLiteral("Site"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

QStringList DatabaseHandle::getAllSiteNamesLike(const QString& text)
{
    const QString id = QStringLiteral("siteName");
    const SqlStatement like(QStringLiteral("\"siteName\" LIKE ? ESCAPE '\\'"), {likeContaining(text)});
    return readColumn(*this, "QStringList DatabaseHandle::getAllSiteNamesLike(const QString&)",
                      latestSearch(QStringLiteral("Site"), id, like, {id}, id, QStringLiteral("ASC")), id);
}

namespace {

// Replaces the part references of a station built from its row by the
// stored parts; false when one of them is missing.
bool readStationParts(DatabaseHandle& db, MeterStation& station, bool latest, bool skipTransformersOfSelfContained)
{
    station.site = db.getSite(station.site.recordKey, latest);
    if (station.site.recordKey == 0)
        return false;
    station.meter = db.getMeter(station.meter.recordKey, latest);
    if (station.meter.recordKey == 0)
        return false;
    if (skipTransformersOfSelfContained && isSelfContained(station.meter))
        return true;
    for (int phase = 0; phase < 3; ++phase) {
        if (station.ct[phase].recordKey != 0) {
            station.ct[phase] = db.getCt(station.ct[phase].recordKey, latest);
            if (station.ct[phase].recordKey == 0)
                return false;
        }
    }
    for (int phase = 0; phase < 3; ++phase) {
        if (station.vt[phase].recordKey != 0) {
            station.vt[phase] = db.getVt(station.vt[phase].recordKey, latest);
            if (station.vt[phase].recordKey == 0)
                return false;
        }
    }
    return true;
}

} // namespace

MeterStation DatabaseHandle::getMeterStation(int64_t recordKey, bool latest)
{
    MeterStation station = readFirst<MeterStation>(
        *this, "MeterStation DatabaseHandle::getMeterStation(int64_t, bool)",
        keyedRead(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), recordKey, latest));
    if (station.recordKey == 0 || !readStationParts(*this, station, latest, true))
        return MeterStation();
    return station;
}

MeterStation DatabaseHandle::getMeterStation(const QString& meterStationId, bool withDirty)
{
    QString script = readSqlScript(helperScriptPath() + QStringLiteral("searchFromLatest.sql"));
    if (withDirty)
        script.remove(QStringLiteral("AND dirty = 0"));
    const QString id = QStringLiteral("meterStationId");
    const SqlStatement statement = SqlTemplate(script)
                                       .fragment(QStringLiteral("${TABLE_NAME}"), table(QStringLiteral("MeterStation")))
                                       .identifier(QStringLiteral("${COL_ID}"), id)
                                       .fragment(QStringLiteral("${CONDITIONS}"), equals(id, meterStationId))
                                       .identifiers(QStringLiteral("${COLUMNS_LIST}"), {kAll})
                                       .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), kInserted)
                                       .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("DESC"))
                                       .value(QStringLiteral("${LIMIT_NUM}"), -1)
                                       .value(QStringLiteral("${OFFSET_NUM}"), 0)
                                       .build();
    MeterStation station =
        readFirst<MeterStation>(*this, "MeterStation DatabaseHandle::getMeterStation(const QString&, bool)", statement);
    if (station.recordKey == 0 || !readStationParts(*this, station, true, true))
        return MeterStation();
    return station;
}

QVector<MeterStation> DatabaseHandle::getAllRevisionsOfMeterStation(const QString& meterStationId)
{
    KeyValueArray rows;
    QVector<MeterStation> stations;
    if (!query(*this, "QVector<MeterStation> DatabaseHandle::getAllRevisionsOfMeterStation(const QString&)",
               allRevisions(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), meterStationId), rows))
        return stations;
    stations.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        MeterStation station(row);
        if (!readStationParts(*this, station, false, false))
            return QVector<MeterStation>();
        stations.append(station);
    }
    return stations;
}

QString DatabaseHandle::getMeterStationIdByMeterSerial(const QString& serial)
{
    const QString id = QStringLiteral("meterStationId");
    const QStringList ids =
        readColumn(*this, "QString DatabaseHandle::getMeterStationIdByMeterSerial(const QString&)",
                   latestSearch(QStringLiteral("MeterStation"), id, equals(QStringLiteral("meterSerial"), serial), {id},
                                kInserted, QStringLiteral("DESC")),
                   id);
    return ids.isEmpty() ? QString() : ids.first();
}

QStringList DatabaseHandle::getAllMeterStationIds()
{
    const QString id = QStringLiteral("meterStationId");
    return readColumn(*this, "QStringList DatabaseHandle::getAllMeterStationIds()",
                      latestSearch(QStringLiteral("MeterStation"), id, noConditions(), {id}, kInserted,
                                   QStringLiteral("ASC")),
                      id);
}

QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeterStations()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeterStations()",
                    latestSearch(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), noConditions(),
                                 {QStringLiteral("recordKey")}, kInserted, QStringLiteral("ASC")));
}

QStringList DatabaseHandle::getAllEvseChargerSerials()
{
    const QString id = QStringLiteral("chargerSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllEvseChargerSerials()",
                      latestSearch(QStringLiteral("EvseCharger"), id, noConditions(), {id}, id, QStringLiteral("ASC")),
                      id);
}

SqlStatement DatabaseHandle::genCoordinateQuery(const QString& tableName, const QString& idColumn, double latitude,
                                                double longitude, double distance)
{
    const double pi = 3.14159265358979323846;
    const double latitudeHalf = distance / 110.574;
    const double longitudeHalf = distance / (111.32 * std::fabs(std::cos(latitude * pi / 180.0)));
    return SqlTemplate(readSqlScript(helperScriptPath() + QStringLiteral("getItemIdsBySiteCoordinates.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .value(QStringLiteral("${MIN_LATITUDE}"), latitude - latitudeHalf)
        .value(QStringLiteral("${MAX_LATITUDE}"), latitude + latitudeHalf)
        .value(QStringLiteral("${MIN_LONGITUDE}"), longitude - longitudeHalf)
        .value(QStringLiteral("${MAX_LONGITUDE}"), longitude + longitudeHalf)
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), idColumn)
        .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("ASC"))
        .value(QStringLiteral("${LIMIT_NUM}"), -1)
        .value(QStringLiteral("${OFFSET_NUM}"), 0)
        .build();
}

QStringList DatabaseHandle::getAllMeterStationIdsByCoordinates(double latitude, double longitude, double distance)
{
    const QString id = QStringLiteral("meterStationId");
    return readColumn(*this, "QStringList DatabaseHandle::getAllMeterStationIdsByCoordinates(double, double, double)",
                      genCoordinateQuery(QStringLiteral("MeterStation"), id, latitude, longitude, distance), id);
}

QStringList DatabaseHandle::getAllEvseChargerIdsByCoordinates(double latitude, double longitude, double distance)
{
    const QString id = QStringLiteral("chargerSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllEvseChargerIdsByCoordinates(double, double, double)",
                      genCoordinateQuery(QStringLiteral("EvseCharger"), id, latitude, longitude, distance), id);
}

// --- CTs, VTs and EVSE chargers --------------------------------------------

Ct DatabaseHandle::getCt(int64_t recordKey, bool latest)
{
    return readCt(*this, "Ct DatabaseHandle::getCt(int64_t, bool)",
                  keyedRead(QStringLiteral("Ct"), QStringLiteral("ctSerial"), recordKey, latest));
}

Ct DatabaseHandle::getCt(const QString& serial)
{
    return readCt(*this, "Ct DatabaseHandle::getCt(const QString&)",
                  latestSearch(QStringLiteral("Ct"), QStringLiteral("ctSerial"),
                               equals(QStringLiteral("ctSerial"), serial), {kAll}, kInserted, QStringLiteral("DESC")));
}

QStringList DatabaseHandle::getAllCtSerials()
{
    const QString id = QStringLiteral("ctSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllCtSerials()",
                      latestSearch(QStringLiteral("Ct"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

bool DatabaseHandle::isCtUsedAtAnyMeterStation(const QString& serial)
{
    return readUsedCount(*this, "bool DatabaseHandle::isCtUsedAtAnyMeterStation(const QString&)",
                         QStringLiteral("isCtUsedAtAnyMeterStation.sql"), serial);
}

Vt DatabaseHandle::getVt(int64_t recordKey, bool latest)
{
    return readVt(*this, "Vt DatabaseHandle::getVt(int64_t, bool)",
                  keyedRead(QStringLiteral("Vt"), QStringLiteral("vtSerial"), recordKey, latest));
}

Vt DatabaseHandle::getVt(const QString& serial)
{
    return readVt(*this, "Vt DatabaseHandle::getVt(const QString&)",
                  latestSearch(QStringLiteral("Vt"), QStringLiteral("vtSerial"),
                               equals(QStringLiteral("vtSerial"), serial), {kAll}, kInserted, QStringLiteral("DESC")));
}

QStringList DatabaseHandle::getAllVtSerials()
{
    const QString id = QStringLiteral("vtSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllVtSerials()",
                      latestSearch(QStringLiteral("Vt"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

bool DatabaseHandle::isVtUsedAtAnyMeterStation(const QString& serial)
{
    return readUsedCount(*this, "bool DatabaseHandle::isVtUsedAtAnyMeterStation(const QString&)",
                         QStringLiteral("isPtUsedAtAnyMeterStation.sql"), serial);
}

EvseCharger DatabaseHandle::getEvseCharger(int64_t recordKey, bool latest)
{
    return readCharger(*this, "EvseCharger DatabaseHandle::getEvseCharger(int64_t, bool)",
                       keyedRead(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), recordKey, latest),
                       latest);
}

EvseCharger DatabaseHandle::getEvseCharger(const QString& serial)
{
    return readCharger(*this, "EvseCharger DatabaseHandle::getEvseCharger(const QString&)",
                       latestSearch(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"),
                                    equals(QStringLiteral("chargerSerial"), serial), {kAll}, kInserted,
                                    QStringLiteral("DESC")),
                       true);
}

QVector<EvseCharger> DatabaseHandle::getAllRevisionsOfEvseCharger(const QString& serial)
{
    static const char* signature = "QVector<EvseCharger> DatabaseHandle::getAllRevisionsOfEvseCharger(const QString&)";
    KeyValueArray rows;
    QVector<EvseCharger> chargers;
    if (!query(*this, signature, allRevisions(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), serial),
               rows))
        return chargers;
    chargers.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        EvseCharger charger(row);
        if (!completeCharger(*this, signature, charger, false))
            return QVector<EvseCharger>();
        chargers.append(charger);
    }
    return chargers;
}

QVector<long long int> DatabaseHandle::getRecordKeysOfLatestEvseChargers()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestEvseChargers()",
                    latestSearch(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), noConditions(),
                                 {QStringLiteral("chargerSerial"), QStringLiteral("recordKey")}, kInserted,
                                 QStringLiteral("ASC")));
}

QVector<long long int> DatabaseHandle::getRecordKeysOfLatestCts()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestCts()",
                    latestSearch(QStringLiteral("Ct"), QStringLiteral("ctSerial"), noConditions(),
                                 {QStringLiteral("recordKey")}, kInserted, QStringLiteral("ASC")));
}

// --- Inventory saves -------------------------------------------------------

namespace {

// A child row that is written only when its parent row is not stored yet.
// It goes before the parent's own insert in the batch, so the parent found
// here is one stored before this save.
SqlStatement genChildOfNewParentInsert(const I_DbMiniRecord& row, const QString& parentTable, qint64 parentKey)
{
    SqlStatement statement = DatabaseHandle::genPlainInsertQuery(row);
    QString sql = statement.sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    statement.sql = sql
                    + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE \"recordKey\" = ?);")
                          .arg(SqlTemplate::quoteIdentifier(parentTable));
    statement.params.append(parentKey);
    return statement;
}

template <class Parent, class Child>
SqlBatch genParentWithChildren(const Parent& parent, const QVector<Child>& children)
{
    SqlBatch batch;
    batch.reserve(children.size() + 1);
    for (const Child& child : children)
        batch.append(genChildOfNewParentInsert(child, parent.getTableName(), parent.recordKey));
    batch.append(DatabaseHandle::genInsertQuery(parent));
    return batch;
}

ErrorCodeString runSave(DatabaseHandle& db, const char* signature, const SqlBatch& batch)
{
    const ErrorCodeString r = db.querySqlite3(batch, nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
    return r;
}

template <class Rec>
ErrorCodeString saveOne(DatabaseHandle& db, const char* signature, const Rec& record, const SqlBatch& batch)
{
    const ErrorCodeString valid = record.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    return runSave(db, signature, batch);
}

struct BatchTexts
{
    const char* prefix;
    const char* conflict;
    const char* empty;
};

// Saves the records whose key is not stored yet; a stored key with other
// values, or an invalid new record, refuses the whole list.
template <class Rec, class Read, class Build>
ErrorCodeString saveChecked(DatabaseHandle& db, const char* signature, const QVector<Rec>& records,
                            const QString Rec::*serial, const BatchTexts& texts, Read read, Build build)
{
    SqlBatch batch;
    for (const Rec& record : records) {
        if ((record.*serial).isEmpty() || record.recordKey == 0)
            continue;
        const Rec stored = read(record.recordKey);
        if (stored.recordKey != 0) {
            if (stored == record)
                continue;
            const ErrorCodeString conflict(3, QLatin1String(texts.prefix) + record.*serial
                                                  + QLatin1String(texts.conflict));
            warn(signature, conflict);
            return conflict;
        }
        const ErrorCodeString valid = record.validate(true);
        if (valid.errorCode != 0) {
            const ErrorCodeString invalid(3, QLatin1String(texts.prefix) + record.*serial + QStringLiteral(" : ")
                                                 + valid.errorString);
            warn(signature, invalid);
            return invalid;
        }
        batch += build(record);
    }
    if (batch.isEmpty())
        return ErrorCodeString(1111, QLatin1String(texts.empty));
    return runSave(db, signature, batch);
}

} // namespace

SqlBatch DatabaseHandle::genItemInsertQueries(const Ct& ct)
{
    return genParentWithChildren(ct, ct.ctRatios);
}

SqlBatch DatabaseHandle::genItemInsertQueries(const Vt& vt)
{
    return genParentWithChildren(vt, vt.vtRatios);
}

SqlBatch DatabaseHandle::genItemInsertQueries(const EvseCharger& charger)
{
    SqlBatch batch = genParentWithChildren(charger, charger.ports);
    if (charger.site.recordKey != 0)
        batch.append(genInsertQuery(charger.site));
    return batch;
}

SqlBatch DatabaseHandle::genItemInsertQueries(const MeterStation& station)
{
    SqlBatch batch;
    batch.append(genInsertQuery(station));
    batch.append(genInsertQuery(station.site));
    if (getMeter(station.meter.recordKey, false).recordKey == 0)
        batch.append(genInsertQuery(station.meter));
    if (isSelfContained(station.meter))
        return batch;
    for (int phase = 0; phase < 3; ++phase) {
        const Ct& ct = station.ct[phase];
        if ((phase == 0 || !ct.ctSerial.isEmpty()) && getCt(ct.recordKey, false).recordKey == 0)
            batch += genItemInsertQueries(ct);
    }
    for (int phase = 0; phase < 3; ++phase) {
        const Vt& vt = station.vt[phase];
        if (!vt.vtSerial.isEmpty() && getVt(vt.recordKey, false).recordKey == 0)
            batch += genItemInsertQueries(vt);
    }
    return batch;
}

ErrorCodeString DatabaseHandle::saveMeter(const Meter& meter)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveMeter(const Meter&)", meter,
                   SqlBatch{genInsertQuery(meter)});
}

ErrorCodeString DatabaseHandle::saveMeters(const QVector<Meter>& meters)
{
    return saveChecked(*this, "ErrorCodeString DatabaseHandle::saveMeters(const QVector<Meter>&)", meters,
                       &Meter::meterSerial,
                       BatchTexts{"Meter SN ", " : Meter with the same recordKey exists", "No new Meters to save"},
                       [this](qint64 key) { return getMeter(key, false); },
                       [](const Meter& m) { return SqlBatch{genInsertQuery(m)}; });
}

ErrorCodeString DatabaseHandle::saveCt(const Ct& ct)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveCt(const Ct&)", ct, genItemInsertQueries(ct));
}

ErrorCodeString DatabaseHandle::saveCt(const QVector<Ct>& cts)
{
    return saveChecked(*this, "ErrorCodeString DatabaseHandle::saveCt(const QVector<Ct>&)", cts, &Ct::ctSerial,
                       BatchTexts{"CT Serial ", " : Ct with the same recordKey exists", "No new Cts to save"},
                       [this](qint64 key) { return getCt(key, false); },
                       [](const Ct& c) { return genItemInsertQueries(c); });
}

ErrorCodeString DatabaseHandle::saveVt(const Vt& vt)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveVt(const Vt&)", vt, genItemInsertQueries(vt));
}

ErrorCodeString DatabaseHandle::saveVt(const QVector<Vt>& vts)
{
    return saveChecked(*this, "ErrorCodeString DatabaseHandle::saveVt(const QVector<Vt>&)", vts, &Vt::vtSerial,
                       BatchTexts{"VT Serial ", " : Vt with the same recordKey exists", "No new Vts to save"},
                       [this](qint64 key) { return getVt(key, false); },
                       [](const Vt& v) { return genItemInsertQueries(v); });
}

ErrorCodeString DatabaseHandle::saveMeterStation(const MeterStation& station)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveMeterStation(const MeterStation&)";
    const ErrorCodeString valid = station.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    return runSave(*this, signature, genItemInsertQueries(station));
}

ErrorCodeString DatabaseHandle::saveMeterStation(const QVector<MeterStation>& stations)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveMeterStation(const QVector<MeterStation>&)";
    SqlBatch batch;
    for (const MeterStation& station : stations) {
        const ErrorCodeString valid = station.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        batch += genItemInsertQueries(station);
    }
    return runSave(*this, signature, batch);
}

ErrorCodeString DatabaseHandle::saveEvseCharger(const EvseCharger& charger)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveEvseCharger(const EvseCharger&)", charger,
                   genItemInsertQueries(charger));
}

ErrorCodeString DatabaseHandle::saveEvseCharger(const QVector<EvseCharger>& chargers)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveEvseCharger(const QVector<EvseCharger>&)";
    SqlBatch batch;
    for (const EvseCharger& charger : chargers) {
        const ErrorCodeString valid = charger.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        batch += genItemInsertQueries(charger);
    }
    return runSave(*this, signature, batch);
}

// --- Libraries -------------------------------------------------------------

namespace {

// The current entry of the identity that the keyed row belongs to, or
// exactly the keyed row.
SqlStatement libraryByKey(const QString& tableName, const QString& idColumn, qint64 key, bool latest)
{
    if (!latest)
        return byKey(tableName, key);
    const QString t = SqlTemplate::quoteIdentifier(tableName);
    const QString id = SqlTemplate::quoteIdentifier(idColumn);
    return searchFromLatest(
        SqlStatement(QStringLiteral("%1 WHERE %2 IN (SELECT %2 FROM %1 WHERE \"recordKey\" = ?)").arg(t, id), {key}),
        idColumn, noConditions(), {kAll}, kInserted, QStringLiteral("DESC"));
}

SqlStatement libraryByIdentity(const QString& tableName, const QString& idColumn, const QString& value)
{
    return latestSearch(tableName, idColumn, equals(idColumn, value), {kAll}, kInserted, QStringLiteral("DESC"));
}

QStringList libraryIdentities(DatabaseHandle& db, const char* signature, const QString& tableName,
                              const QString& idColumn)
{
    return readColumn(db, signature,
                      latestSearch(tableName, idColumn, noConditions(), {idColumn}, idColumn, QStringLiteral("ASC")),
                      idColumn);
}

// An entry with its child rows in stored order; empty without them.
template <class Entry, class Child>
Entry readLibrary(DatabaseHandle& db, const char* signature, const SqlStatement& parent, const QString& childTable,
                  const QString& link, QVector<Child> Entry::*children)
{
    Entry entry = readFirst<Entry>(db, signature, parent);
    if (entry.recordKey == 0 || !readChildren(db, signature, childTable, link, entry.recordKey, entry.*children))
        return Entry();
    return entry;
}

template <class Entry>
SqlBatch genEntryInsert(const Entry& entry)
{
    return SqlBatch{DatabaseHandle::genInsertQuery(entry)};
}

template <class Entry, class Child>
SqlBatch genEntryInsert(const Entry& entry, QVector<Child> Entry::*children)
{
    return genParentWithChildren(entry, entry.*children);
}

template <class Entry, class Build>
ErrorCodeString saveList(DatabaseHandle& db, const char* signature, const QVector<Entry>& entries, Build build)
{
    SqlBatch batch;
    for (const Entry& entry : entries) {
        const ErrorCodeString valid = entry.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        batch += build(entry);
    }
    return runSave(db, signature, batch);
}

} // namespace

LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(int64_t recordKey, bool latest)
{
    return readFirst<LocationCodeLibrary>(
        *this, "LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(int64_t, bool)",
        libraryByKey(QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"), recordKey, latest));
}

LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(const QString& locationCode)
{
    return readFirst<LocationCodeLibrary>(
        *this, "LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(const QString&)",
        libraryByIdentity(QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"), locationCode));
}

QStringList DatabaseHandle::getAllLocationCodeLibraries()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllLocationCodeLibraries()",
                             QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"));
}

MeterLibrary DatabaseHandle::getMeterLibrary(int64_t recordKey, bool latest)
{
    return readFirst<MeterLibrary>(*this, "MeterLibrary DatabaseHandle::getMeterLibrary(int64_t, bool)",
                                   libraryByKey(QStringLiteral("MeterLibrary"), QStringLiteral("meterModel"),
                                                recordKey, latest));
}

MeterLibrary DatabaseHandle::getMeterLibraryModel(const QString& meterModel)
{
    return readFirst<MeterLibrary>(
        *this, "MeterLibrary DatabaseHandle::getMeterLibraryModel(const QString&)",
        libraryByIdentity(QStringLiteral("MeterLibrary"), QStringLiteral("meterModel"), meterModel));
}

MeterLibrary DatabaseHandle::getMeterLibraryForm(const QString& meterForm)
{
    return readFirst<MeterLibrary>(*this, "MeterLibrary DatabaseHandle::getMeterLibraryForm(const QString&)",
                                   libraryByIdentity(QStringLiteral("MeterLibrary"), QStringLiteral("meterForm"),
                                                     meterForm));
}

QStringList DatabaseHandle::getAllMeterLibraryByForm()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllMeterLibraryByForm()",
                             QStringLiteral("MeterLibrary"), QStringLiteral("meterForm"));
}

CtLibrary DatabaseHandle::getCtLibrary(int64_t recordKey, bool latest)
{
    return readLibrary(*this, "CtLibrary DatabaseHandle::getCtLibrary(int64_t, bool)",
                       libraryByKey(QStringLiteral("CtLibrary"), QStringLiteral("ctModel"), recordKey, latest),
                       QStringLiteral("CtLibraryRatio"), QStringLiteral("ctLibraryKey"), &CtLibrary::ctRatios);
}

CtLibrary DatabaseHandle::getCtLibrary(const QString& ctModel)
{
    return readLibrary(*this, "CtLibrary DatabaseHandle::getCtLibrary(const QString&)",
                       libraryByIdentity(QStringLiteral("CtLibrary"), QStringLiteral("ctModel"), ctModel),
                       QStringLiteral("CtLibraryRatio"), QStringLiteral("ctLibraryKey"), &CtLibrary::ctRatios);
}

VtLibrary DatabaseHandle::getVtLibrary(int64_t recordKey, bool latest)
{
    return readLibrary(*this, "VtLibrary DatabaseHandle::getVtLibrary(int64_t, bool)",
                       libraryByKey(QStringLiteral("VtLibrary"), QStringLiteral("vtModel"), recordKey, latest),
                       QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"), &VtLibrary::vtRatios);
}

VtLibrary DatabaseHandle::getVtLibrary(const QString& vtModel)
{
    return readLibrary(*this, "VtLibrary DatabaseHandle::getVtLibrary(const QString&)",
                       libraryByIdentity(QStringLiteral("VtLibrary"), QStringLiteral("vtModel"), vtModel),
                       QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"), &VtLibrary::vtRatios);
}

EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(int64_t recordKey, bool latest)
{
    return readLibrary(*this, "EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(int64_t, bool)",
                       libraryByKey(QStringLiteral("EvseChargerLibrary"), QStringLiteral("chargerModel"), recordKey,
                                    latest),
                       QStringLiteral("EvseChargerLibraryPort"), QStringLiteral("evseChargerLibraryKey"),
                       &EvseChargerLibrary::ports);
}

EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(const QString& chargerModel)
{
    return readLibrary(*this, "EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(const QString&)",
                       libraryByIdentity(QStringLiteral("EvseChargerLibrary"), QStringLiteral("chargerModel"),
                                         chargerModel),
                       QStringLiteral("EvseChargerLibraryPort"), QStringLiteral("evseChargerLibraryKey"),
                       &EvseChargerLibrary::ports);
}

QStringList DatabaseHandle::getAllEvseChargerLibraryModels()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllEvseChargerLibraryModels()",
                             QStringLiteral("EvseChargerLibrary"), QStringLiteral("chargerModel"));
}

CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(int64_t recordKey, bool latest)
{
    return readFirst<CompanyVehicleLibrary>(
        *this, "CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(int64_t, bool)",
        libraryByKey(QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("vehicleVin"), recordKey, latest));
}

CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(const QString& vehicleVin)
{
    return readFirst<CompanyVehicleLibrary>(
        *this, "CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(const QString&)",
        libraryByIdentity(QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("vehicleVin"), vehicleVin));
}

QStringList DatabaseHandle::getAllCompanyVehicleLibraryVins()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllCompanyVehicleLibraryVins()",
                             QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("vehicleVin"));
}

ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const LocationCodeLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const LocationCodeLibrary&)",
                   entry, genEntryInsert(entry));
}

ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const QVector<LocationCodeLibrary>& entries)
{
    return saveList(*this,
                    "ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const QVector<LocationCodeLibrary>&)",
                    entries, [](const LocationCodeLibrary& e) { return genEntryInsert(e); });
}

ErrorCodeString DatabaseHandle::saveMeterLibrary(const MeterLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveMeterLibrary(const MeterLibrary&)", entry,
                   genEntryInsert(entry));
}

ErrorCodeString DatabaseHandle::saveMeterLibrary(const QVector<MeterLibrary>& entries)
{
    return saveList(*this, "ErrorCodeString DatabaseHandle::saveMeterLibrary(const QVector<MeterLibrary>&)",
                    entries, [](const MeterLibrary& e) { return genEntryInsert(e); });
}

ErrorCodeString DatabaseHandle::saveMeterLibraryForm(const MeterLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveMeterLibraryForm(const MeterLibrary&)", entry,
                   genEntryInsert(entry));
}

ErrorCodeString DatabaseHandle::saveCtLibrary(const CtLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveCtLibrary(const CtLibrary&)", entry,
                   genEntryInsert(entry, &CtLibrary::ctRatios));
}

ErrorCodeString DatabaseHandle::saveCtLibrary(const QVector<CtLibrary>& entries)
{
    return saveList(*this, "ErrorCodeString DatabaseHandle::saveCtLibrary(const QVector<CtLibrary>&)", entries,
                    [](const CtLibrary& e) { return genEntryInsert(e, &CtLibrary::ctRatios); });
}

ErrorCodeString DatabaseHandle::saveVtLibrary(const VtLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveVtLibrary(const VtLibrary&)", entry,
                   genEntryInsert(entry, &VtLibrary::vtRatios));
}

ErrorCodeString DatabaseHandle::saveVtLibrary(const QVector<VtLibrary>& entries)
{
    return saveList(*this, "ErrorCodeString DatabaseHandle::saveVtLibrary(const QVector<VtLibrary>&)", entries,
                    [](const VtLibrary& e) { return genEntryInsert(e, &VtLibrary::vtRatios); });
}

ErrorCodeString DatabaseHandle::saveEvseLibrary(const EvseChargerLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveEvseLibrary(const EvseChargerLibrary&)", entry,
                   genEntryInsert(entry, &EvseChargerLibrary::ports));
}

ErrorCodeString DatabaseHandle::saveCompanyVehicleLibrary(const CompanyVehicleLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveCompanyVehicleLibrary(const CompanyVehicleLibrary&)",
                   entry, genEntryInsert(entry));
}

// --- Revisions -------------------------------------------------------------

namespace {

QDateTime nowStamp()
{
    // Stored at millisecond resolution.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC);
}

QDateTime laterOf(const QDateTime& stamp, const QDateTime& stored)
{
    if (stored.isValid() && stored.toMSecsSinceEpoch() >= stamp.toMSecsSinceEpoch())
        return QDateTime::fromMSecsSinceEpoch(stored.toMSecsSinceEpoch() + 1, Qt::UTC);
    return stamp;
}

bool rowStored(DatabaseHandle& db, const I_DbRecord& record)
{
    KeyValueArray rows;
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT 1 FROM \"") + record.getTableName()
                                     + QStringLiteral("\" WHERE \"recordKey\" = ? LIMIT 1"),
                                 {record.recordKey}),
                    &rows);
    return !rows.isEmpty();
}

// A stamp later than the newest insertedDateTime that `newest` reads (one
// row, one column), and not earlier than `stamp`.
QDateTime stampAfterStored(DatabaseHandle& db, const QDateTime& stamp, const SqlStatement& newest)
{
    KeyValueArray rows;
    if (db.querySqlite3(newest, &rows).errorCode != 0 || rows.isEmpty() || rows.first().isEmpty())
        return stamp;
    QDateTime stored;
    fromDbText(rows.first().first(), stored);
    return laterOf(stamp, stored);
}

SqlStatement genRowInsert(const QString& tableName, const KeyValues& row, qint64 key)
{
    QStringList columns;
    QVector<QVariant> values;
    columns.reserve(row.size());
    values.reserve(row.size());
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        columns.append(it.key());
        values.append(it.value());
    }
    return SqlTemplate(DatabaseHandle::readSqlScript(DatabaseHandle::helperScriptPath()
                                                     + QStringLiteral("genInsertRecord.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
        .values(QStringLiteral("${VALUES_LIST}"), values)
        .value(QStringLiteral("${RECORD_KEY}"), key)
        .build();
}

} // namespace

SqlStatement DatabaseHandle::genMarkDirtyQuery(const I_DbRecord& record)
{
    return genMarkDirtyQuery(record, nowStamp());
}

SqlStatement DatabaseHandle::genMarkDirtyQuery(const I_DbRecord& record, const QDateTime& stamp)
{
    KeyValues row = record.toKeyValue();
    const qint64 key = generateRecordKey();
    row.insert(QStringLiteral("recordKey"), QString::number(key));
    row.insert(QStringLiteral("insertedBy"), getCurrentUser());
    row.insert(QStringLiteral("insertedDateTime"), toDbText(laterOf(stamp, record.insertedDateTime)));
    row.insert(QStringLiteral("dirty"), QStringLiteral("1"));
    return genRowInsert(record.getTableName(), row, key);
}

ErrorCodeString DatabaseHandle::markAsDirty(const I_DbRecord& record)
{
    if (record.recordKey == 0)
        return ErrorCodeString(1115, QStringLiteral("recordKey must not be 0"));
    return querySqlite3(genMarkDirtyQuery(record), nullptr);
}

// --- Tags ------------------------------------------------------------------

namespace {

const char* kGetTagsSignature = "QStringList DatabaseHandle::getTags(ItemTag::TagType, const QString&)";
const char* kGetItemIdsSignature = "QStringList DatabaseHandle::getAllItemIds(ItemTag::TagType, const QString&)";

bool isKnownTagType(ItemTag::TagType type)
{
    return type != ItemTag::NoTagType;
}

// The current links of a type (any for NoTagType) whose item id and tag name
// are the given ones (any when empty); compared exactly.
SqlStatement currentLinks(ItemTag::TagType type, const QString& itemId, const QString& tagName)
{
    SqlStatement statement(QStringLiteral(
        "WITH LatestNonDirtyTag AS (SELECT \"tagName\" FROM \"Tag\" GROUP BY \"tagName\" "
        "HAVING MAX(\"insertedDateTime\") AND \"dirty\" = 0)\n"
        "SELECT \"ItemTag\".* FROM \"ItemTag\" INNER JOIN LatestNonDirtyTag "
        "ON \"ItemTag\".\"tagName\" = LatestNonDirtyTag.\"tagName\" WHERE 1 = 1"));
    if (type != ItemTag::NoTagType) {
        statement.sql += QStringLiteral(" AND \"ItemTag\".\"itemType\" = ?");
        statement.params.append(itemTypeToDbText(type));
    }
    if (!itemId.isEmpty()) {
        statement.sql += QStringLiteral(" AND \"ItemTag\".\"itemId\" = ?");
        statement.params.append(itemId);
    }
    if (!tagName.isEmpty()) {
        statement.sql += QStringLiteral(" AND \"ItemTag\".\"tagName\" = ?");
        statement.params.append(tagName);
    }
    statement.sql += QStringLiteral(" GROUP BY \"ItemTag\".\"tagName\", \"ItemTag\".\"itemId\" "
                                    "HAVING MAX(\"ItemTag\".\"insertedDateTime\") AND \"ItemTag\".\"dirty\" = 0");
    return statement;
}

// The current links of one tag name of every type, read by name alone.
SqlStatement currentLinksOfName(const QString& tagName)
{
    return SqlStatement(QStringLiteral("SELECT * FROM \"ItemTag\" WHERE \"tagName\" = ? GROUP BY \"tagName\", "
                                       "\"itemId\" HAVING MAX(\"insertedDateTime\") AND \"dirty\" = 0"),
                        {tagName});
}

Tag newTag(const QString& name, const QDateTime& stamp)
{
    Tag tag;
    tag.recordKey = DatabaseHandle::generateRecordKey();
    tag.tagName = name;
    tag.insertedBy = DatabaseHandle::getCurrentUser();
    tag.insertedDateTime = stamp;
    return tag;
}

ItemTag newLink(const QString& name, ItemTag::TagType type, const QString& itemId, const QDateTime& stamp, bool dirty)
{
    ItemTag link;
    link.recordKey = DatabaseHandle::generateRecordKey();
    link.tagName = name;
    link.itemType = type;
    link.itemId = itemId;
    link.insertedBy = DatabaseHandle::getCurrentUser();
    link.insertedDateTime = stamp;
    link.dirty = dirty;
    return link;
}

SqlStatement newestLinkTime(const QString& where, const QVector<QVariant>& params)
{
    return SqlStatement(QStringLiteral("SELECT MAX(\"insertedDateTime\") FROM \"ItemTag\"") + where, params);
}

ErrorCodeString checkLinkArguments(ItemTag::TagType type, const QString& itemId, const QString& tagName)
{
    if (!isKnownTagType(type))
        return ErrorCodeString(1111, QStringLiteral("Unknown tag type"));
    if (itemId.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Item ID is empty"));
    if (tagName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Tag Name is empty"));
    return ErrorCodeString();
}

} // namespace

Tag DatabaseHandle::getTag(int64_t recordKey)
{
    return readFirst<Tag>(*this, "Tag DatabaseHandle::getTag(int64_t)", byKey(QStringLiteral("Tag"), recordKey));
}

ItemTag DatabaseHandle::getItemTag(int64_t recordKey)
{
    return readFirst<ItemTag>(*this, "ItemTag DatabaseHandle::getItemTag(int64_t)",
                              byKey(QStringLiteral("ItemTag"), recordKey));
}

QStringList DatabaseHandle::getAllTags()
{
    return readColumn(*this, "QStringList DatabaseHandle::getAllTags()",
                      SqlStatement(QStringLiteral("SELECT tagName FROM Tag GROUP BY tagName HAVING "
                                                  "MAX(insertedDateTime) AND dirty = 0")),
                      QStringLiteral("tagName"));
}

QStringList DatabaseHandle::getTags(ItemTag::TagType type, const QString& itemId)
{
    return readColumn(*this, kGetTagsSignature, currentLinks(type, itemId, QString()), QStringLiteral("tagName"));
}

QStringList DatabaseHandle::getAllItemIds(ItemTag::TagType type, const QString& tagName)
{
    return readColumn(*this, kGetItemIdsSignature, currentLinks(type, QString(), tagName), QStringLiteral("itemId"));
}

ErrorCodeString DatabaseHandle::createTag(const QString& tagName)
{
    if (tagName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Tag Name is empty"));
    if (getAllTags().contains(tagName))
        return ErrorCodeString();
    const QDateTime stamp = stampAfterStored(
        *this, nowStamp(), SqlStatement(QStringLiteral("SELECT MAX(insertedDateTime) FROM Tag WHERE tagName = ?"),
                                        {tagName}));
    return querySqlite3(genInsertQuery(newTag(tagName, stamp)), nullptr);
}

ErrorCodeString DatabaseHandle::renameTag(const QString& oldName, const QString& newName)
{
    if (oldName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Old Tag Name is empty"));
    if (newName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("New Tag Name is empty"));
    // Marking and writing again under one name would only hide the tag.
    if (oldName == newName)
        return ErrorCodeString();
    KeyValueArray rows;
    const ErrorCodeString read = querySqlite3(currentLinksOfName(oldName), &rows);
    if (read.errorCode != 0)
        return read;
    QDateTime stamp = stampAfterStored(
        *this, nowStamp(),
        SqlStatement(QStringLiteral("SELECT MAX(t) FROM (SELECT MAX(insertedDateTime) AS t FROM Tag WHERE tagName "
                                    "IN (?, ?) UNION ALL SELECT MAX(insertedDateTime) FROM ItemTag WHERE tagName IN "
                                    "(?, ?))"),
                     {oldName, newName, oldName, newName}));
    SqlBatch batch;
    Tag oldTag = newTag(oldName, stamp);
    oldTag.dirty = true;
    batch.append(genInsertQuery(oldTag));
    batch.append(genInsertQuery(newTag(newName, stamp)));
    for (const KeyValues& row : qAsConst(rows)) {
        const ItemTag link(row);
        batch.append(genInsertQuery(newLink(oldName, link.itemType, link.itemId, stamp, true)));
        batch.append(genInsertQuery(newLink(newName, link.itemType, link.itemId, stamp, false)));
    }
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::deleteTagByName(const QString& tagName)
{
    KeyValueArray rows;
    ErrorCodeString read = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM Tag WHERE tagName = ? GROUP BY tagName HAVING "
                                    "MAX(insertedDateTime) AND dirty = 0"),
                     {tagName}),
        &rows);
    if (read.errorCode != 0)
        return read;
    SqlBatch batch;
    if (!rows.isEmpty()) {
        const Tag tag(rows.first());
        if (!tag.tagName.isEmpty())
            batch.append(genMarkDirtyQuery(tag));
        rows.clear();
        read = querySqlite3(currentLinksOfName(tagName), &rows);
        if (read.errorCode != 0)
            return read;
        for (const KeyValues& row : qAsConst(rows))
            batch.append(genMarkDirtyQuery(ItemTag(row)));
    }
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::addTagToItem(ItemTag::TagType type, const QString& itemId, const QString& tagName)
{
    const ErrorCodeString check = checkLinkArguments(type, itemId, tagName);
    if (check.errorCode != 0)
        return check;
    const QDateTime stamp = stampAfterStored(
        *this, nowStamp(),
        SqlStatement(QStringLiteral("SELECT MAX(t) FROM (SELECT MAX(insertedDateTime) AS t FROM Tag WHERE tagName = ? "
                                    "UNION ALL SELECT MAX(insertedDateTime) FROM ItemTag WHERE tagName = ? AND itemId "
                                    "= ?)"),
                     {tagName, tagName, itemId}));
    SqlBatch batch;
    if (!getAllTags().contains(tagName))
        batch.append(genInsertQuery(newTag(tagName, stamp)));
    batch.append(genInsertQuery(newLink(tagName, type, itemId, stamp, false)));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::removeTagFromItem(ItemTag::TagType type, const QString& itemId,
                                                  const QString& tagName)
{
    const ErrorCodeString check = checkLinkArguments(type, itemId, tagName);
    if (check.errorCode != 0)
        return check;
    const QDateTime stamp = stampAfterStored(
        *this, nowStamp(),
        newestLinkTime(QStringLiteral(" WHERE \"tagName\" = ? AND \"itemId\" = ?"), {tagName, itemId}));
    return querySqlite3(genInsertQuery(newLink(tagName, type, itemId, stamp, true)), nullptr);
}

ErrorCodeString DatabaseHandle::setTagsOfItems(const QVector<ItemTag>& links)
{
    if (links.isEmpty())
        return ErrorCodeString();
    const QDateTime stamp = stampAfterStored(*this, nowStamp(), newestLinkTime(QString(), {}));
    QStringList names = getAllTags();
    SqlBatch batch;
    for (const ItemTag& given : links) {
        ItemTag link = given;
        link.recordKey = generateRecordKey();
        link.insertedBy = getCurrentUser();
        link.insertedDateTime = stamp;
        link.dirty = false;
        const ErrorCodeString valid = link.validate(true);
        if (valid.errorCode != 0)
            return valid;
        if (!names.contains(link.tagName)) {
            batch.append(genInsertQuery(newTag(link.tagName, stamp)));
            names.append(link.tagName);
        }
        if (!getTags(link.itemType, link.itemId).contains(link.tagName))
            batch.append(genInsertQuery(link));
    }
    if (batch.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("No queries were generated for the given items"));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::removeAllTagsFromItem(ItemTag::TagType type, const QString& itemId)
{
    const QStringList names = getTags(type, itemId);
    if (names.isEmpty())
        return ErrorCodeString();
    const QDateTime stamp =
        stampAfterStored(*this, nowStamp(), newestLinkTime(QStringLiteral(" WHERE \"itemId\" = ?"), {itemId}));
    SqlBatch batch;
    for (const QString& name : names)
        batch.append(genInsertQuery(newLink(name, type, itemId, stamp, true)));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::removeTagFromAllItems(ItemTag::TagType type, const QString& tagName)
{
    const QStringList ids = getAllItemIds(type, tagName);
    if (ids.isEmpty())
        return ErrorCodeString();
    const QDateTime stamp =
        stampAfterStored(*this, nowStamp(), newestLinkTime(QStringLiteral(" WHERE \"tagName\" = ?"), {tagName}));
    SqlBatch batch;
    for (const QString& id : ids)
        batch.append(genInsertQuery(newLink(tagName, type, id, stamp, true)));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::clearTags(ItemTag::TagType type)
{
    const QDateTime stamp = stampAfterStored(*this, nowStamp(), newestLinkTime(QString(), {}));
    QVector<ItemTag::TagType> types;
    if (type == ItemTag::NoTagType) {
        for (int t = ItemTag::Meter; t <= ItemTag::W7180; ++t)
            types.append(static_cast<ItemTag::TagType>(t));
    } else {
        types.append(type);
    }
    SqlBatch batch;
    for (ItemTag::TagType t : qAsConst(types)) {
        // Every current link of the type, name and id together.
        KeyValueArray rows;
        if (!query(*this, kGetTagsSignature, currentLinks(t, QString(), QString()), rows))
            continue;
        for (const KeyValues& row : qAsConst(rows))
            batch.append(genInsertQuery(
                newLink(row.value(QStringLiteral("tagName")), t, row.value(QStringLiteral("itemId")), stamp, true)));
    }
    if (batch.isEmpty())
        return ErrorCodeString();
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::saveTag(const Tag& tag)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveTag(const Tag&)", tag, SqlBatch{genInsertQuery(tag)});
}

ErrorCodeString DatabaseHandle::saveItemTag(const ItemTag& link)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveItemTag(const ItemTag&)", link,
                   SqlBatch{genInsertQuery(link)});
}

// --- Meter completion ------------------------------------------------------

namespace {

template <class T>
void mergeValue(T& target, const T& source, const T& defaultValue, bool force, bool& changed)
{
    if (!(source == target) && (force || !(source == defaultValue))) {
        target = source;
        changed = true;
    }
}

// NaN is unequal to everything, so a NaN source is copied.
void mergeReal(double& target, double source, double defaultValue, bool force, bool& changed)
{
    if (source != target && (force || source != defaultValue)) {
        target = source;
        changed = true;
    }
}

void mergeText(QString& target, const QString& source, const QString& defaultValue, bool force, bool& changed)
{
    const QString trimmed = source.trimmed();
    if (trimmed != target && (force || (!trimmed.isEmpty() && trimmed != defaultValue))) {
        target = trimmed;
        changed = true;
    }
}

} // namespace

bool mergeMeterFields(Meter& target, const Meter& source, bool force, bool resetIdentity)
{
    const Meter d;
    bool changed = false;
    mergeValue(target.meterForm, source.meterForm, d.meterForm, force, changed);
    mergeText(target.meterBase, source.meterBase, d.meterBase, force, changed);
    mergeReal(target.meterVoltage, source.meterVoltage, d.meterVoltage, force, changed);
    mergeReal(target.meterKh, source.meterKh, d.meterKh, force, changed);
    mergeReal(target.meterKt, source.meterKt, d.meterKt, force, changed);
    mergeValue(target.meterClass, source.meterClass, d.meterClass, force, changed);
    mergeReal(target.meterTA, source.meterTA, d.meterTA, force, changed);
    mergeReal(target.meterAccuracyClass, source.meterAccuracyClass, d.meterAccuracyClass, force, changed);
    mergeReal(target.multiplier, source.multiplier, d.multiplier, force, changed);
    mergeText(target.meterModel, source.meterModel, d.meterModel, force, changed);
    mergeText(target.meterManufacturer, source.meterManufacturer, d.meterManufacturer, force, changed);
    mergeText(target.meterCatalogNum, source.meterCatalogNum, d.meterCatalogNum, force, changed);
    mergeText(target.meterUtilitySerial, source.meterUtilitySerial, d.meterUtilitySerial, force, changed);
    mergeText(target.meterComSerial, source.meterComSerial, d.meterComSerial, force, changed);
    mergeValue(target.isBidirectional, source.isBidirectional, d.isBidirectional, force, changed);
    mergeValue(target.hasKYZ, source.hasKYZ, d.hasKYZ, force, changed);
    mergeValue(target.hasDemand, source.hasDemand, d.hasDemand, force, changed);
    mergeValue(target.vectorialArithmatic, source.vectorialArithmatic, d.vectorialArithmatic, force, changed);
    mergeValue(target.meterImage, source.meterImage, d.meterImage, force, changed);
    mergeText(target.meterNotes, source.meterNotes, d.meterNotes, force, changed);
    mergeValue(target.meterRetired, source.meterRetired, d.meterRetired, force, changed);
    mergeText(target.meterFunctionalityCode, source.meterFunctionalityCode, d.meterFunctionalityCode, force, changed);
    mergeText(target.defaultSequence, source.defaultSequence, d.defaultSequence, force, changed);
    mergeValue(target.modificationNum, source.modificationNum, d.modificationNum, force, changed);
    mergeText(target.revReason, source.revReason, d.revReason, force, changed);
    mergeValue(target.previousKey, source.previousKey, d.previousKey, force, changed);

    if (source.meterClass != d.meterClass) {
        if (target.meterClass != source.meterClass) {
            target.meterClass = source.meterClass;
            changed = true;
        }
    } else if (target.meterTA != 0.0) {
        const int byAmps = classAmpsForTestAmps(target.meterTA);
        if (target.meterClass != byAmps) {
            target.meterClass = byAmps;
            changed = true;
        }
    }

    if (resetIdentity) {
        if (target.recordKey != 0 || !target.insertedBy.isEmpty() || !target.insertedDateTime.isNull()
            || target.dirty)
            changed = true;
        target.recordKey = 0;
        target.insertedBy.clear();
        target.insertedDateTime = QDateTime();
        target.dirty = false;
    }
    return changed;
}

bool DatabaseHandle::fillMeterFromDb(Meter& meter, bool useCodeTables)
{
    const QString serial = meter.meterSerial.trimmed();
    const QString utilitySerial = meter.meterUtilitySerial.trimmed();
    const bool byUtility = serial.isEmpty() && !utilitySerial.isEmpty();
    const QString key = byUtility ? utilitySerial : serial;
    if (key.isEmpty())
        return false;
    QString& searched = byUtility ? meter.meterUtilitySerial : meter.meterSerial;
    bool changed = searched != key;
    searched = key;

    Meter found;
    if (byUtility) {
        const Meter holder = findMeter(QStringLiteral("meterUtilitySerial"), key);
        if (holder.recordKey != 0)
            found = getMeter(holder.meterSerial);
    } else {
        found = getMeter(key);
    }
    if (found.recordKey != 0) {
        if (meter == found)
            return changed;
        meter = found;
        (byUtility ? meter.meterUtilitySerial : meter.meterSerial) = key;
        return true;
    }

    mergeMeterFields(meter, Meter(), false, true);
    if (!useCodeTables)
        return changed;

    codeTables.reloadCustomCodes(QString());
    QString code;
    if (codeTables.findCustomCode(key)) {
        code = key;
    } else {
        for (int n = key.size(); n >= 1 && code.isEmpty(); --n) {
            if (codeTables.findCustomCode(key.left(n)))
                code = key.left(n);
        }
        if (code.isEmpty())
            codeTables.matchCustomCode(key, nullptr, &code);
    }
    const Meter fromCodes = codeTables.applyCodeToMeter(Meter(), code.isEmpty() ? key : code);
    changed = mergeMeterFields(meter, fromCodes, false, false) || changed;
    (byUtility ? meter.meterUtilitySerial : meter.meterSerial) = key;
    return changed;
}

Meter DatabaseHandle::findMeterByScan(const QString& text)
{
    const QString t = text.trimmed();
    Meter found = getMeter(t);
    if (found.recordKey != 0)
        return found;
    if (t.size() > 3) {
        found = getMeter(t.mid(3));
        if (found.recordKey != 0)
            return found;
    }

    HlnCodeRecord record;
    const bool matched = codeTables.matchCustomCode(t, &record);
    const bool prefix = codeTables.isCustomCodePrefix(t);
    const bool exact = codeTables.findCustomCode(t, &record);
    if (exact || matched) {
        const MeterLibrary formDefault = getMeterLibraryForm(QString::number(record.form));
        Meter meter = formDefault.recordKey != 0 ? Meter(formDefault) : Meter();
        meter.meterSerial = t;
        meter.meterForm = record.form;
        meter.meterBase = record.base;
        meter.meterVoltage = record.voltage;
        meter.meterClass = record.meterClass;
        meter.meterKh = record.kh;
        meter.meterKt = record.kt;
        meter.meterTA = record.testAmps;
        meter.meterAccuracyClass = record.accuracyClass;
        meter.multiplier = record.multiplier;
        meter.meterModel = record.model;
        meter.meterManufacturer = record.manufacturer;
        meter.meterFunctionalityCode = record.functionalityCode;
        meter.isBidirectional = record.bidirectional;
        meter.hasKYZ = record.kyzCapable;
        meter.hasDemand = record.demandCapable;
        meter.vectorialArithmatic = record.vectorialArithmetic;
        return meter;
    }
    Meter plain;
    plain.meterSerial = t;
    if (prefix)
        return plain;
    return codeTables.applyCodeToMeter(plain, t);
}

// --- Test result reads -----------------------------------------------------

namespace {

template <class Rec>
QVector<Rec> readList(DatabaseHandle& db, const char* signature, const QString& sql, qint64 key)
{
    KeyValueArray rows;
    QVector<Rec> out;
    if (!query(db, signature, SqlStatement(sql, {key}), rows))
        return out;
    out.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        out.append(Rec(row));
    return out;
}

// `sql` with "%1" replaced by the marks of the keys from `from` on, at most
// kKeysPerStatement of them, bound to those keys.
constexpr int kKeysPerStatement = 500;

SqlStatement withKeyList(const QString& sql, const QVector<qint64>& keys, int from)
{
    const int count = qMin(kKeysPerStatement, keys.size() - from);
    QVector<QVariant> params;
    params.reserve(count);
    for (int i = from; i < from + count; ++i)
        params.append(keys.at(i));
    QString marks = QStringLiteral("?");
    for (int i = 1; i < count; ++i)
        marks += QStringLiteral(",?");
    return SqlStatement(sql.arg(marks), params);
}

// The rows of `sql` for many parent keys at once, grouped by the parent key
// in `linkColumn`: `sql` holds "%1" where the list of marks goes. One scan
// of the child table serves many parents.
template <class Rec>
QHash<qint64, QVector<Rec>> readLists(DatabaseHandle& db, const char* signature, const QString& sql,
                                      const QString& linkColumn, const QVector<qint64>& keys)
{
    QHash<qint64, QVector<Rec>> out;
    for (int from = 0; from < keys.size(); from += kKeysPerStatement) {
        KeyValueArray rows;
        if (!query(db, signature, withKeyList(sql, keys, from), rows))
            return QHash<qint64, QVector<Rec>>();
        for (const KeyValues& row : qAsConst(rows))
            out[row.value(linkColumn).toLongLong()].append(Rec(row));
    }
    return out;
}

template <class Rec>
Rec readByKey(DatabaseHandle& db, const char* signature, const QString& tableName, qint64 key)
{
    return readFirst<Rec>(db, signature, byKey(tableName, key));
}

template <class Rec>
void sortTests(QVector<Rec>& list)
{
    std::sort(list.begin(), list.end(), [](const Rec& a, const Rec& b) { return testResultOrder(a, b); });
}

template <class Rec>
void sortByBurden(QVector<Rec>& list)
{
    std::sort(list.begin(), list.end(), [](const Rec& a, const Rec& b) { return a.targetBurden < b.targetBurden; });
}

bool hasNoMeasurements(TestSetup::TestType type)
{
    return type == TestSetup::CtAdmittance || type == TestSetup::CtDemagnetization
           || type == TestSetup::Ombrel3Demagnetization;
}

// Test results of many sequence results, each list sorted, by parent key.
QHash<qint64, QVector<EvseTestResult>> evseTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    QHash<qint64, QVector<EvseTestResult>> lists = readLists<EvseTestResult>(
        db, "QVector<EvseTestResult> DatabaseHandle::getEvseTestResultsByEvseSequenceResultKey(int64_t)",
        QStringLiteral("SELECT * FROM EvseTestResult WHERE evseSequenceResultKey IN (%1)"),
        QStringLiteral("evseSequenceResultKey"), keys);
    for (QVector<EvseTestResult>& list : lists)
        sortTests(list);
    return lists;
}

QHash<qint64, QVector<MeterTestResult>> meterTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    QHash<qint64, QVector<MeterTestResult>> lists = readLists<MeterTestResult>(
        db, "QVector<MeterTestResult> DatabaseHandle::getMeterTestResultsByMeterSequenceResultKey(int64_t)",
        QStringLiteral("SELECT * FROM MeterTestResult WHERE meterSequenceResultKey IN (%1) AND dirty = 0 "
                       "ORDER by testIndex ASC, testIteration ASC"),
        QStringLiteral("meterSequenceResultKey"), keys);
    for (QVector<MeterTestResult>& list : lists) {
        for (MeterTestResult& test : list) {
            test.wfgTarget = db.getWaveformTarget(test.wfgTarget.recordKey);
            if (test.metrologyResult.recordKey != 0)
                test.metrologyResult = db.getMetrologyResult(test.metrologyResult.recordKey);
        }
        sortTests(list);
    }
    return lists;
}

// CT or VT test results with their measurements; `measured` tells which
// tests have measurement rows.
template <class Test, class Measurement, class Measured>
QHash<qint64, QVector<Test>> transformerTestResultsOf(DatabaseHandle& db, const char* signature,
                                                      const char* measurementSignature, const QString& table,
                                                      const QString& link, const QString& measurementTable,
                                                      const QString& measurementLink, const QVector<qint64>& keys,
                                                      Measured measured)
{
    QHash<qint64, QVector<Test>> lists = readLists<Test>(
        db, signature,
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) AND dirty = 0 ORDER by testIndex ASC, testIteration ASC")
            .arg(table, link, QStringLiteral("%1")),
        link, keys);
    QVector<qint64> testKeys;
    for (const QVector<Test>& list : qAsConst(lists)) {
        for (const Test& test : list) {
            if (measured(test))
                testKeys.append(test.recordKey);
        }
    }
    QHash<qint64, QVector<Measurement>> measurements = readLists<Measurement>(
        db, measurementSignature,
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)").arg(measurementTable, measurementLink, QStringLiteral("%1")),
        measurementLink, testKeys);
    for (QVector<Test>& list : lists) {
        for (Test& test : list) {
            if (!measured(test))
                continue;
            QVector<Measurement> rows = measurements.value(test.recordKey);
            sortByBurden(rows);
            test.burdenAndRatioMeasurements = rows;
        }
        sortTests(list);
    }
    return lists;
}

QHash<qint64, QVector<CtTestResult>> ctTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    return transformerTestResultsOf<CtTestResult, CtBurdenAndRatioMeasurement>(
        db, "QVector<CtTestResult> DatabaseHandle::getCtTestResultsByCtSequenceResultKey(int64_t)",
        "QVector<CtBurdenAndRatioMeasurement> DatabaseHandle::getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t)",
        QStringLiteral("CtTestResult"), QStringLiteral("ctSequenceResultKey"),
        QStringLiteral("CtBurdenAndRatioMeasurement"), QStringLiteral("ctTestResultKey"), keys,
        [](const CtTestResult& test) { return !hasNoMeasurements(test.testType); });
}

QHash<qint64, QVector<VtTestResult>> vtTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    return transformerTestResultsOf<VtTestResult, VtBurdenAndRatioMeasurement>(
        db, "QVector<VtTestResult> DatabaseHandle::getVtTestResultsByVtSequenceResultKey(int64_t)",
        "QVector<VtBurdenAndRatioMeasurement> DatabaseHandle::getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t)",
        QStringLiteral("VtTestResult"), QStringLiteral("vtSequenceResultKey"),
        QStringLiteral("VtBurdenAndRatioMeasurement"), QStringLiteral("vtTestResultKey"), keys,
        [](const VtTestResult&) { return true; });
}

} // namespace

EvseSequenceResult DatabaseHandle::getEvseSequenceResult(int64_t recordKey)
{
    EvseSequenceResult result = readByKey<EvseSequenceResult>(
        *this, "EvseSequenceResult DatabaseHandle::getEvseSequenceResult(int64_t)", QStringLiteral("EvseSequenceResult"),
        recordKey);
    if (result.recordKey != 0)
        result.results = getEvseTestResultsByEvseSequenceResultKey(result.recordKey);
    return result;
}

QVector<EvseTestResult> DatabaseHandle::getEvseTestResultsByEvseSequenceResultKey(int64_t key)
{
    return evseTestResultsOf(*this, {qint64(key)}).value(key);
}

WfgTarget DatabaseHandle::getWaveformTarget(int64_t recordKey)
{
    return readByKey<WfgTarget>(*this, "WfgTarget DatabaseHandle::getWaveformTarget(int64_t)",
                                QStringLiteral("WfgTarget"), recordKey);
}

MetrologyResult DatabaseHandle::getMetrologyResult(int64_t recordKey)
{
    return readByKey<MetrologyResult>(*this, "MetrologyResult DatabaseHandle::getMetrologyResult(int64_t)",
                                      QStringLiteral("MetrologyResult"), recordKey);
}

MeterSequenceResult DatabaseHandle::getMeterSequenceResult(int64_t recordKey)
{
    MeterSequenceResult result = readByKey<MeterSequenceResult>(
        *this, "MeterSequenceResult DatabaseHandle::getMeterSequenceResult(int64_t)",
        QStringLiteral("MeterSequenceResult"), recordKey);
    if (result.recordKey != 0)
        result.results = getMeterTestResultsByMeterSequenceResultKey(result.recordKey);
    return result;
}

QVector<MeterTestResult> DatabaseHandle::getMeterTestResultsByMeterSequenceResultKey(int64_t key)
{
    return meterTestResultsOf(*this, {qint64(key)}).value(key);
}

CtSequenceResult DatabaseHandle::getCtSequenceResult(int64_t recordKey)
{
    CtSequenceResult result = readByKey<CtSequenceResult>(
        *this, "CtSequenceResult DatabaseHandle::getCtSequenceResult(int64_t)", QStringLiteral("CtSequenceResult"),
        recordKey);
    if (result.recordKey != 0)
        result.results = getCtTestResultsByCtSequenceResultKey(result.recordKey);
    return result;
}

QVector<CtTestResult> DatabaseHandle::getCtTestResultsByCtSequenceResultKey(int64_t key)
{
    return ctTestResultsOf(*this, {qint64(key)}).value(key);
}

QVector<CtBurdenAndRatioMeasurement> DatabaseHandle::getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t key)
{
    QVector<CtBurdenAndRatioMeasurement> list = readList<CtBurdenAndRatioMeasurement>(
        *this,
        "QVector<CtBurdenAndRatioMeasurement> DatabaseHandle::getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t)",
        QStringLiteral("SELECT * FROM CtBurdenAndRatioMeasurement WHERE ctTestResultKey = ?"), key);
    sortByBurden(list);
    return list;
}

CtBurdenAndRatioMeasurement DatabaseHandle::getCtBurdenAndRatioMeasurement(int64_t recordKey)
{
    return readFirst<CtBurdenAndRatioMeasurement>(
        *this, "CtBurdenAndRatioMeasurement DatabaseHandle::getCtBurdenAndRatioMeasurement(int64_t)",
        SqlStatement(QStringLiteral("SELECT * FROM CtBurdenAndRatioMeasurement WHERE dirty = 0 AND recordKey = ?"),
                     {qint64(recordKey)}));
}

VtSequenceResult DatabaseHandle::getVtSequenceResult(int64_t recordKey)
{
    VtSequenceResult result = readByKey<VtSequenceResult>(
        *this, "VtSequenceResult DatabaseHandle::getVtSequenceResult(int64_t)", QStringLiteral("VtSequenceResult"),
        recordKey);
    if (result.recordKey != 0)
        result.results = getVtTestResultsByVtSequenceResultKey(result.recordKey);
    return result;
}

QVector<VtTestResult> DatabaseHandle::getVtTestResultsByVtSequenceResultKey(int64_t key)
{
    return vtTestResultsOf(*this, {qint64(key)}).value(key);
}

QVector<VtBurdenAndRatioMeasurement> DatabaseHandle::getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t key)
{
    QVector<VtBurdenAndRatioMeasurement> list = readList<VtBurdenAndRatioMeasurement>(
        *this,
        "QVector<VtBurdenAndRatioMeasurement> DatabaseHandle::getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t)",
        QStringLiteral("SELECT * FROM VtBurdenAndRatioMeasurement WHERE vtTestResultKey = ?"), key);
    sortByBurden(list);
    return list;
}

VtBurdenAndRatioMeasurement DatabaseHandle::getVtBurdenAndRatioMeasurement(int64_t recordKey)
{
    return readFirst<VtBurdenAndRatioMeasurement>(
        *this, "VtBurdenAndRatioMeasurement DatabaseHandle::getVtBurdenAndRatioMeasurement(int64_t)",
        SqlStatement(QStringLiteral("SELECT * FROM VtBurdenAndRatioMeasurement WHERE dirty = 0 AND recordKey = ?"),
                     {qint64(recordKey)}));
}

QVector<SiteScanChanResult> DatabaseHandle::getSiteScanChanResultsBySiteScanTestResultKey(int64_t key)
{
    QVector<SiteScanChanResult> list = readList<SiteScanChanResult>(
        *this, "QVector<SiteScanChanResult> DatabaseHandle::getSiteScanChanResultsBySiteScanTestResultKey(int64_t)",
        QStringLiteral("SELECT * FROM SiteScanChanResult WHERE siteScanTestResultKey = ?"), key);
    std::sort(list.begin(), list.end(), [](const SiteScanChanResult& a, const SiteScanChanResult& b) {
        return a.channelNumber < b.channelNumber;
    });
    return list;
}

QVector<SiteScanTestResult> DatabaseHandle::getSiteScanTestResultsByMeterStationSequenceResultKey(int64_t key)
{
    QVector<SiteScanTestResult> list = readList<SiteScanTestResult>(
        *this,
        "QVector<SiteScanTestResult> DatabaseHandle::getSiteScanTestResultsByMeterStationSequenceResultKey(int64_t)",
        QStringLiteral("SELECT * FROM SiteScanTestResult WHERE meterStationSequenceResultKey = ? AND dirty = 0 "
                       "ORDER by testIndex ASC, testIteration ASC"),
        key);
    for (SiteScanTestResult& test : list) {
        test.chanResults = getSiteScanChanResultsBySiteScanTestResultKey(test.recordKey);
        test.metrologyResult = getMetrologyResult(test.metrologyResult.recordKey);
    }
    sortTests(list);
    return list;
}

MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(int64_t recordKey)
{
    MeterStationSequenceResult result = readByKey<MeterStationSequenceResult>(
        *this, "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(int64_t)",
        QStringLiteral("MeterStationSequenceResult"), recordKey);
    if (result.recordKey == 0)
        return result;
    result.meterSequenceResult = getMeterSequenceResult(result.meterSequenceResult.recordKey);
    result.ssResults = getSiteScanTestResultsByMeterStationSequenceResultKey(result.recordKey);
    if (result.deviceModel.contains(QStringLiteral("Quibex")))
        return result;
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        result.ctSequenceResult[phase] = getCtSequenceResult(result.ctSequenceResult[phase].recordKey);
        for (CtTestResult& test : result.ctSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
        result.vtSequenceResult[phase] = getVtSequenceResult(result.vtSequenceResult[phase].recordKey);
        for (VtTestResult& test : result.vtSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
    }
    return result;
}

// --- Result saves and deletes ------------------------------------------------

namespace {

qint64 freshKeyIfZero(qint64& key)
{
    if (key == 0)
        key = DatabaseHandle::generateRecordKey();
    return key;
}

// Rows under a test result that carry key 0 would share one row between
// results; they get keys of their own.
void giveKeys(MeterTestResult& test)
{
    freshKeyIfZero(test.recordKey);
    freshKeyIfZero(test.wfgTarget.recordKey);
    freshKeyIfZero(test.metrologyResult.recordKey);
}

void giveKeys(CtTestResult& test)
{
    const qint64 before = test.recordKey;
    freshKeyIfZero(test.recordKey);
    for (CtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
        freshKeyIfZero(m.recordKey);
        if (before == 0)
            m.ctTestResultKey = test.recordKey;
    }
}

void giveKeys(VtTestResult& test)
{
    const qint64 before = test.recordKey;
    freshKeyIfZero(test.recordKey);
    for (VtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
        freshKeyIfZero(m.recordKey);
        if (before == 0)
            m.vtTestResultKey = test.recordKey;
    }
}

void giveKeys(SiteScanTestResult& test)
{
    const qint64 before = test.recordKey;
    freshKeyIfZero(test.recordKey);
    freshKeyIfZero(test.metrologyResult.recordKey);
    for (SiteScanChanResult& c : test.chanResults) {
        freshKeyIfZero(c.recordKey);
        if (before == 0)
            c.siteScanTestResultKey = test.recordKey;
    }
}

void giveKeys(EvseTestResult& test)
{
    freshKeyIfZero(test.recordKey);
}

template <class Seq>
void giveSequenceKeys(Seq& sequence)
{
    for (auto& test : sequence.results)
        giveKeys(test);
}

void giveKeys(EvseSequenceResult& r) { giveSequenceKeys(r); }
void giveKeys(MeterSequenceResult& r) { giveSequenceKeys(r); }
void giveKeys(CtSequenceResult& r) { giveSequenceKeys(r); }
void giveKeys(VtSequenceResult& r) { giveSequenceKeys(r); }

void giveKeys(MeterStationSequenceResult& r)
{
    giveSequenceKeys(r.meterSequenceResult);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        giveSequenceKeys(r.ctSequenceResult[phase]);
        giveSequenceKeys(r.vtSequenceResult[phase]);
    }
    for (SiteScanTestResult& scan : r.ssResults)
        giveKeys(scan);
}

struct ResultFamily
{
    const char* single;
    const char* list;
    const char* script;
};

// The keys of `keys` that rows of `table` hold.
QSet<qint64> storedKeys(DatabaseHandle& db, const QString& table, const QVector<qint64>& keys)
{
    QSet<qint64> stored;
    const QString sql = QStringLiteral("SELECT \"recordKey\" FROM %1 WHERE \"recordKey\" IN (%2)")
                            .arg(SqlTemplate::quoteIdentifier(table), QStringLiteral("%1"));
    for (int from = 0; from < keys.size(); from += kKeysPerStatement) {
        KeyValueArray rows;
        db.querySqlite3(withKeyList(sql, keys, from), &rows);
        for (const KeyValues& row : qAsConst(rows))
            stored.insert(row.value(QStringLiteral("recordKey")).toLongLong());
    }
    return stored;
}

// Saves the results in one transaction, each replacing a stored tree of its
// key. The statements are built result by result while the transaction
// runs; an invalid result rolls everything back.
template <class Result>
ErrorCodeString saveResults(DatabaseHandle& db, const char* signature, const char* script,
                            const QVector<Result>& results)
{
    if (results.isEmpty())
        return runSave(db, signature, SqlBatch());
    QVector<qint64> keys;
    keys.reserve(results.size());
    for (const Result& result : results)
        keys.append(result.recordKey);
    const QSet<qint64> stored = storedKeys(db, results.first().getTableName(), keys);

    int next = 0;
    bool invalid = false;
    const ErrorCodeString r = db.runBatches(
        [&](SqlBatch& batch, ErrorCodeString& error) {
            if (next >= results.size())
                return false;
            Result result = results.at(next++);
            giveKeys(result);
            error = result.validate(true);
            if (error.errorCode != 0) {
                invalid = true;
                return false;
            }
            if (stored.contains(result.recordKey))
                batch.append(DatabaseHandle::genCascadeDeleteQuery(QLatin1String(script), result.recordKey));
            batch += DatabaseHandle::genResultInsertQueries(result);
            return true;
        },
        nullptr);
    if (r.errorCode != 0) {
        if (!invalid)
            DatabaseHandle::logQueryError(r);
        warn(signature, r);
    }
    return r;
}

template <class Result>
ErrorCodeString saveResult(DatabaseHandle& db, const ResultFamily& family, const Result& result)
{
    return saveResults(db, family.single, family.script, QVector<Result>{result});
}

template <class Result>
ErrorCodeString saveResults(DatabaseHandle& db, const ResultFamily& family, const QVector<Result>& results)
{
    return saveResults(db, family.list, family.script, results);
}

void runDelete(DatabaseHandle& db, const char* signature, const char* script, qint64 key)
{
    const ErrorCodeString r = db.querySqlite3(DatabaseHandle::genCascadeDeleteQuery(QLatin1String(script), key), nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
}

const ResultFamily kEvseFamily{
    "ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const EvseSequenceResult&)",
    "ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const QVector<EvseSequenceResult>&)",
    "deleteEvseSequenceResult.sql"};
const ResultFamily kMeterFamily{
    "ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const MeterSequenceResult&)",
    "ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const QVector<MeterSequenceResult>&)",
    "deleteMeterSequenceResult.sql"};
const ResultFamily kCtFamily{"ErrorCodeString DatabaseHandle::saveCtSequenceResult(const CtSequenceResult&)",
                             "ErrorCodeString DatabaseHandle::saveCtSequenceResult(const QVector<CtSequenceResult>&)",
                             "deleteCtSequenceResult.sql"};
const ResultFamily kVtFamily{"ErrorCodeString DatabaseHandle::saveVtSequenceResult(const VtSequenceResult&)",
                             "ErrorCodeString DatabaseHandle::saveVtSequenceResult(const QVector<VtSequenceResult>&)",
                             "deletePtSequenceResult.sql"};
const ResultFamily kStationFamily{
    "ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const MeterStationSequenceResult&)",
    "ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const QVector<MeterStationSequenceResult>&)",
    "deleteMeterStationSequenceResult.sql"};

} // namespace

SqlStatement DatabaseHandle::genCascadeDeleteQuery(const QString& script, int64_t recordKey)
{
    return SqlTemplate(readSqlScript(helperScriptPath() + script))
        .value(QStringLiteral("${RECORD_KEY}"), qint64(recordKey))
        .build();
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const MeterTestResult& result)
{
    return SqlBatch{genInsertQuery(result), genInsertQuery(result.wfgTarget), genInsertQuery(result.metrologyResult)};
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const CtTestResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const CtBurdenAndRatioMeasurement& m : result.burdenAndRatioMeasurements)
        batch.append(genInsertQuery(m));
    return batch;
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const VtTestResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const VtBurdenAndRatioMeasurement& m : result.burdenAndRatioMeasurements)
        batch.append(genInsertQuery(m));
    return batch;
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const SiteScanTestResult& result)
{
    SqlBatch batch{genInsertQuery(result), genInsertQuery(result.metrologyResult)};
    for (const SiteScanChanResult& c : result.chanResults)
        batch.append(genInsertQuery(c));
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const EvseSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const EvseTestResult& test : result.results)
        batch.append(genInsertQuery(test));
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const MeterSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const MeterTestResult& test : result.results)
        batch += genTestResultInsertQueries(test);
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const CtSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const CtTestResult& test : result.results)
        batch += genTestResultInsertQueries(test);
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const VtSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const VtTestResult& test : result.results)
        batch += genTestResultInsertQueries(test);
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const MeterStationSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    if (!result.meterSequenceResult.results.isEmpty())
        batch += genResultInsertQueries(result.meterSequenceResult);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        if (!result.ctSequenceResult[phase].results.isEmpty())
            batch += genResultInsertQueries(result.ctSequenceResult[phase]);
    }
    for (const SiteScanTestResult& scan : result.ssResults)
        batch += genTestResultInsertQueries(scan);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        if (!result.vtSequenceResult[phase].results.isEmpty())
            batch += genResultInsertQueries(result.vtSequenceResult[phase]);
    }
    return batch;
}

ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const EvseSequenceResult& result)
{
    return saveResult(*this, kEvseFamily, result);
}

ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const QVector<EvseSequenceResult>& results)
{
    return saveResults(*this, kEvseFamily, results);
}

ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const MeterSequenceResult& result)
{
    return saveResult(*this, kMeterFamily, result);
}

ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const QVector<MeterSequenceResult>& results)
{
    return saveResults(*this, kMeterFamily, results);
}

ErrorCodeString DatabaseHandle::saveCtSequenceResult(const CtSequenceResult& result)
{
    return saveResult(*this, kCtFamily, result);
}

ErrorCodeString DatabaseHandle::saveCtSequenceResult(const QVector<CtSequenceResult>& results)
{
    return saveResults(*this, kCtFamily, results);
}

ErrorCodeString DatabaseHandle::saveVtSequenceResult(const VtSequenceResult& result)
{
    return saveResult(*this, kVtFamily, result);
}

ErrorCodeString DatabaseHandle::saveVtSequenceResult(const QVector<VtSequenceResult>& results)
{
    return saveResults(*this, kVtFamily, results);
}

ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const MeterStationSequenceResult& result)
{
    return saveResult(*this, kStationFamily, result);
}

ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const QVector<MeterStationSequenceResult>& results)
{
    return saveResults(*this, kStationFamily, results);
}

void DatabaseHandle::deleteEvseSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteEvseSequenceResult(int64_t)", kEvseFamily.script, recordKey);
}

void DatabaseHandle::deleteMeterSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteMeterSequenceResult(int64_t)", kMeterFamily.script, recordKey);
}

void DatabaseHandle::deleteCtSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteCtSequenceResult(int64_t)", kCtFamily.script, recordKey);
}

void DatabaseHandle::deleteVtSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteVtSequenceResult(int64_t)", kVtFamily.script, recordKey);
}

void DatabaseHandle::deleteMeterStationSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteMeterStationSequenceResult(int64_t)", kStationFamily.script,
              recordKey);
}

// --- Result searches by item -------------------------------------------------

namespace {

SqlStatement currentResults(const QString& tableName, const SqlStatement& conditions, const QStringList& columns)
{
    return latestSearch(tableName, QStringLiteral("sequenceResultId"), conditions, columns, kInserted,
                        QStringLiteral("DESC"));
}

// Three columns, any of which may hold the value.
SqlStatement anyOfPhases(const QString& prefix, const QString& value)
{
    return SqlStatement(QStringLiteral("(%1 = ? OR %2 = ? OR %3 = ?)")
                            .arg(SqlTemplate::quoteIdentifier(prefix + QLatin1Char('A')),
                                 SqlTemplate::quoteIdentifier(prefix + QLatin1Char('B')),
                                 SqlTemplate::quoteIdentifier(prefix + QLatin1Char('C'))),
                        {value, value, value});
}

// The parts of a meter-site result built from its row, for every device model.
void readStationResultParts(DatabaseHandle& db, MeterStationSequenceResult& result)
{
    result.meterSequenceResult = db.getMeterSequenceResult(result.meterSequenceResult.recordKey);
    result.ssResults = db.getSiteScanTestResultsByMeterStationSequenceResultKey(result.recordKey);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        result.ctSequenceResult[phase] = db.getCtSequenceResult(result.ctSequenceResult[phase].recordKey);
        for (CtTestResult& test : result.ctSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
        result.vtSequenceResult[phase] = db.getVtSequenceResult(result.vtSequenceResult[phase].recordKey);
        for (VtTestResult& test : result.vtSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
    }
}

template <class Seq, class Children>
QVector<Seq> readSequences(DatabaseHandle& db, const char* signature, const QString& tableName,
                           const QString& serialColumn, const QString& serial, Children children)
{
    KeyValueArray rows;
    QVector<Seq> out;
    if (!query(db, signature, currentResults(tableName, equals(serialColumn, serial), {kAll}), rows))
        return out;
    out.reserve(rows.size());
    QVector<qint64> keys;
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        out.append(Seq(row));
        keys.append(out.last().recordKey);
    }
    const auto lists = children(db, keys);
    for (Seq& sequence : out)
        sequence.results = lists.value(sequence.recordKey);
    return out;
}

} // namespace

MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(const QString& sequenceResultId)
{
    MeterStationSequenceResult result = readFirst<MeterStationSequenceResult>(
        *this, "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(const QString&)",
        currentResults(QStringLiteral("MeterStationSequenceResult"),
                       equals(QStringLiteral("sequenceResultId"), sequenceResultId), {kAll}));
    if (result.recordKey != 0)
        readStationResultParts(*this, result);
    return result;
}

QVector<MeterStationSequenceResult>
DatabaseHandle::getMeterStationSequenceResultsByMeterStationId(const QString& meterStationId)
{
    KeyValueArray rows;
    QVector<MeterStationSequenceResult> out;
    if (!query(*this,
               "QVector<MeterStationSequenceResult> "
               "DatabaseHandle::getMeterStationSequenceResultsByMeterStationId(const QString&)",
               currentResults(QStringLiteral("MeterStationSequenceResult"),
                              equals(QStringLiteral("meterStationId"), meterStationId), {kAll}),
               rows))
        return out;
    out.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        MeterStationSequenceResult result(row);
        readStationResultParts(*this, result);
        out.append(result);
    }
    return out;
}

namespace {

MeterStationSequenceResult stationResultByKeyRow(DatabaseHandle& db, const char* signature,
                                                 const SqlStatement& conditions)
{
    const QVector<long long int> keys = readKeys(
        db, signature,
        currentResults(QStringLiteral("MeterStationSequenceResult"), conditions, {QStringLiteral("recordKey")}));
    return keys.isEmpty() ? MeterStationSequenceResult() : db.getMeterStationSequenceResult(keys.first());
}

} // namespace

MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithMeterSequenceResultId(const QString& id)
{
    return stationResultByKeyRow(
        *this,
        "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithMeterSequenceResultId(const "
        "QString&)",
        equals(QStringLiteral("meterSequenceResultId"), id));
}

MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithCtSequenceResultId(const QString& id)
{
    return stationResultByKeyRow(
        *this,
        "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithCtSequenceResultId(const "
        "QString&)",
        anyOfPhases(QStringLiteral("ctSequenceResultId"), id));
}

MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithVtSequenceResultId(const QString& id)
{
    return stationResultByKeyRow(
        *this,
        "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithVtSequenceResultId(const "
        "QString&)",
        anyOfPhases(QStringLiteral("vtSequenceResultId"), id));
}

QVector<EvseSequenceResult> DatabaseHandle::getEvseSequenceResultByChargerSerial(const QString& serial)
{
    return readSequences<EvseSequenceResult>(
        *this, "QVector<EvseSequenceResult> DatabaseHandle::getEvseSequenceResultByChargerSerial(const QString&)",
        QStringLiteral("EvseSequenceResult"), QStringLiteral("evseChargerSerial"), serial,
        &evseTestResultsOf);
}

QVector<MeterSequenceResult> DatabaseHandle::getMeterSequenceResultsByMeterSerial(const QString& serial)
{
    return readSequences<MeterSequenceResult>(
        *this, "QVector<MeterSequenceResult> DatabaseHandle::getMeterSequenceResultsByMeterSerial(const QString&)",
        QStringLiteral("MeterSequenceResult"), QStringLiteral("meterSerial"), serial,
        &meterTestResultsOf);
}

QVector<CtSequenceResult> DatabaseHandle::getCtSequenceResultsByCtSerial(const QString& serial)
{
    return readSequences<CtSequenceResult>(
        *this, "QVector<CtSequenceResult> DatabaseHandle::getCtSequenceResultsByCtSerial(const QString&)",
        QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"), serial,
        &ctTestResultsOf);
}

QVector<VtSequenceResult> DatabaseHandle::getVtSequenceResultsByVtSerial(const QString& serial)
{
    return readSequences<VtSequenceResult>(
        *this, "QVector<VtSequenceResult> DatabaseHandle::getVtSequenceResultsByVtSerial(const QString&)",
        QStringLiteral("VtSequenceResult"), QStringLiteral("vtSerial"), serial,
        &vtTestResultsOf);
}

bool DatabaseHandle::isMeterSequenceResultPartOfMeterStationSequenceResult(int64_t key)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(readSqlScript(helperScriptPath()
                                  + QStringLiteral("isMeterSequenceResultPartOfMeterStationSequenceResult.sql")))
            .value(QStringLiteral("${SEARCH_STR}"), qint64(key))
            .build();
    if (!query(*this, "bool DatabaseHandle::isMeterSequenceResultPartOfMeterStationSequenceResult(int64_t)",
               statement, rows)
        || rows.isEmpty())
        return false;
    return rows.first().value(QStringLiteral("total")).toLongLong() != 0;
}

bool DatabaseHandle::isCtSequenceResultPartOfMeterStationSequenceResult(const int64_t& key)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(readSqlScript(helperScriptPath()
                                  + QStringLiteral("isCtSequenceResultPartOfMeterStationSequenceResult.sql")))
            .value(QStringLiteral("${SEARCH_STR}"), qint64(key))
            .build();
    if (!query(*this, "bool DatabaseHandle::isCtSequenceResultPartOfMeterStationSequenceResult(int64_t&)", statement,
               rows)
        || rows.isEmpty())
        return false;
    return rows.first().value(QStringLiteral("total")).toLongLong() != 0;
}

// --- Replacement by a new revision -------------------------------------------

namespace {

struct Restamp
{
    QString user;
    QDateTime stamp;

    template <class Rec>
    void fresh(Rec& record) const
    {
        record.recordKey = DatabaseHandle::generateRecordKey();
        record.insertedBy = user;
        record.insertedDateTime = stamp;
    }
    template <class Rec>
    void freshIfKeyed(Rec& record) const
    {
        if (record.recordKey != 0)
            fresh(record);
    }
};

Restamp restamp(const QDateTime& stamp)
{
    return Restamp{DatabaseHandle::getCurrentUser(), stamp.isValid() ? stamp : nowStamp()};
}

void relinkTests(MeterSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (MeterTestResult& test : r.results) {
        s.fresh(test);
        test.meterSequenceResultKey = r.recordKey;
        s.freshIfKeyed(test.wfgTarget);
        s.freshIfKeyed(test.metrologyResult);
    }
}

void relinkTests(CtSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (CtTestResult& test : r.results) {
        s.fresh(test);
        test.ctSequenceResultKey = r.recordKey;
        for (CtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
            s.fresh(m);
            m.ctTestResultKey = test.recordKey;
        }
    }
}

void relinkTests(VtSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (VtTestResult& test : r.results) {
        s.fresh(test);
        test.vtSequenceResultKey = r.recordKey;
        for (VtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
            s.fresh(m);
            m.vtTestResultKey = test.recordKey;
        }
    }
}

void relinkTests(EvseSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (EvseTestResult& test : r.results) {
        s.fresh(test);
        test.evseSequenceResultKey = r.recordKey;
    }
}

void pointAt(MeterSequenceResult& r, const Meter& m)
{
    r.meterKey = m.recordKey;
    r.meterSerial = m.meterSerial;
    r.meterModificationNum = m.modificationNum;
}

void pointAt(CtSequenceResult& r, const Ct& c)
{
    r.ctKey = c.recordKey;
    r.ctSerial = c.ctSerial;
    r.ctModificationNum = c.modificationNum;
}

void pointAt(VtSequenceResult& r, const Vt& v)
{
    r.vtKey = v.recordKey;
    r.vtSerial = v.vtSerial;
    r.vtModificationNum = v.modificationNum;
}

template <class Result, class Item>
SqlBatch relinkAll(const QVector<Result>& results, const Item& item, const QDateTime& stamp)
{
    const Restamp s = restamp(stamp);
    SqlBatch batch;
    for (Result copy : results) {
        pointAt(copy, item);
        relinkTests(copy, s);
        batch += DatabaseHandle::genResultInsertQueries(copy);
    }
    return batch;
}

// The latest of the marks' times, which are `stamp` or later.
QDateTime latestMark(const QDateTime& stamp, const QVector<const I_DbRecord*>& marked)
{
    QDateTime latest = stamp;
    for (const I_DbRecord* record : marked)
        latest = std::max(latest, laterOf(stamp, record->insertedDateTime));
    return latest;
}

// A row the replacement writes new is stamped no earlier than the copies,
// so an identity it keeps (the same id or serial as a marked record) never
// reads as deleted. Rows already stored are left as they are.
void afterMarks(DatabaseHandle& db, I_DbRecord& record, const QDateTime& copyStamp)
{
    if (record.recordKey == 0 || rowStored(db, record))
        return;
    if (!record.insertedDateTime.isValid() || record.insertedDateTime < copyStamp)
        record.insertedDateTime = copyStamp;
}

template <class Item>
Item writtenAfterMarks(DatabaseHandle& db, const Item& item, const QDateTime& copyStamp)
{
    Item written = item;
    afterMarks(db, written, copyStamp);
    return written;
}

template <class Item, class Result>
ErrorCodeString replaceItem(DatabaseHandle& db, const Item& oldItem, const Item& newItem,
                            const QVector<Result>& results, QVector<const I_DbRecord*> marked,
                            const std::function<SqlBatch(const QDateTime&)>& relink,
                            const std::function<SqlBatch(const QDateTime&)>& insertItem)
{
    ErrorCodeString valid = oldItem.validate(true);
    if (valid.errorCode != 0)
        return valid;
    valid = newItem.validate(true);
    if (valid.errorCode != 0)
        return valid;
    for (const Result& result : results) {
        valid = result.validate(true);
        if (valid.errorCode != 0)
            return valid;
        marked.append(&result);
    }
    const QDateTime stamp = nowStamp();
    SqlBatch marks;
    for (const I_DbRecord* record : qAsConst(marked))
        marks.append(DatabaseHandle::genMarkDirtyQuery(*record, stamp));
    if (marks.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Failed to generate queries to mark old records as dirty"));
    // Strictly later than every mark: a copy never ties with the mark of
    // the result it replaces.
    const QDateTime copyStamp = latestMark(stamp, marked).addMSecs(1);
    SqlBatch inserts = insertItem(copyStamp);
    inserts += relink(copyStamp);
    if (inserts.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Failed to generate queries to link results to the new record"));
    return db.querySqlite3(marks + inserts, nullptr);
}

} // namespace

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<MeterSequenceResult>& results, const Meter& meter,
                                                const QDateTime& stamp)
{
    return relinkAll(results, meter, stamp);
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<CtSequenceResult>& results, const Ct& ct,
                                                const QDateTime& stamp)
{
    return relinkAll(results, ct, stamp);
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<VtSequenceResult>& results, const Vt& vt,
                                                const QDateTime& stamp)
{
    return relinkAll(results, vt, stamp);
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<EvseSequenceResult>& results,
                                                const EvseCharger& oldCharger, const EvseCharger& newCharger,
                                                const QDateTime& stamp)
{
    const Restamp s = restamp(stamp);
    SqlBatch batch;
    for (EvseSequenceResult copy : results) {
        int index = 0;
        for (const EvsePort& port : oldCharger.ports) {
            if (port.portName == copy.evsePortName) {
                index = port.portIndex;
                break;
            }
        }
        copy.evsePortName.clear();
        for (const EvsePort& port : newCharger.ports) {
            if (port.portIndex == index) {
                copy.evsePortName = port.portName;
                break;
            }
        }
        copy.evseChargerKey = newCharger.recordKey;
        copy.evseChargerSerial = newCharger.chargerSerial;
        copy.evseChargerModificationNum = newCharger.modificationNum;
        relinkTests(copy, s);
        batch += genResultInsertQueries(copy);
    }
    return batch;
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<MeterStationSequenceResult>& results,
                                                const MeterStation& station, const QDateTime& stamp)
{
    const Restamp s = restamp(stamp);
    SqlBatch batch;
    for (MeterStationSequenceResult copy : results) {
        copy.meterStationKey = station.recordKey;
        copy.meterStationId = station.meterStationId;
        copy.meterStationModificationNum = station.modificationNum;
        s.fresh(copy);
        pointAt(copy.meterSequenceResult, station.meter);
        relinkTests(copy.meterSequenceResult, s);
        for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
            if (copy.ctSequenceResult[phase].recordKey != 0) {
                pointAt(copy.ctSequenceResult[phase], station.ct[phase]);
                relinkTests(copy.ctSequenceResult[phase], s);
            }
            if (copy.vtSequenceResult[phase].recordKey != 0) {
                pointAt(copy.vtSequenceResult[phase], station.vt[phase]);
                relinkTests(copy.vtSequenceResult[phase], s);
            }
        }
        for (SiteScanTestResult& scan : copy.ssResults) {
            s.fresh(scan);
            scan.meterStationSequenceResultKey = copy.recordKey;
            for (SiteScanChanResult& channel : scan.chanResults) {
                s.fresh(channel);
                channel.siteScanTestResultKey = scan.recordKey;
            }
            s.freshIfKeyed(scan.metrologyResult);
        }
        batch += genResultInsertQueries(copy);
    }
    return batch;
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const MeterStation& oldStation, const MeterStation& newStation)
{
    const QVector<MeterStationSequenceResult> results =
        getMeterStationSequenceResultsByMeterStationId(oldStation.meterStationId);
    // Parts that the new station keeps stay current.
    QSet<qint64> kept{newStation.meter.recordKey};
    for (int phase = 0; phase < 3; ++phase) {
        kept.insert(newStation.ct[phase].recordKey);
        kept.insert(newStation.vt[phase].recordKey);
    }
    QVector<const I_DbRecord*> marked{&oldStation};
    if (!kept.contains(oldStation.meter.recordKey))
        marked.append(&oldStation.meter);
    for (int phase = 0; phase < 3; ++phase) {
        const Ct& ct = oldStation.ct[phase];
        if ((phase == 0 || !ct.ctSerial.isEmpty()) && !kept.contains(ct.recordKey))
            marked.append(&ct);
    }
    for (int phase = 0; phase < 3; ++phase) {
        const Vt& vt = oldStation.vt[phase];
        if (!vt.vtSerial.isEmpty() && !kept.contains(vt.recordKey))
            marked.append(&vt);
    }
    return replaceItem(
        *this, oldStation, newStation, results, marked,
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newStation, stamp); },
        [&](const QDateTime& stamp) {
            MeterStation written = newStation;
            afterMarks(*this, written, stamp);
            afterMarks(*this, written.site, stamp);
            afterMarks(*this, written.meter, stamp);
            for (int phase = 0; phase < 3; ++phase) {
                afterMarks(*this, written.ct[phase], stamp);
                afterMarks(*this, written.vt[phase], stamp);
            }
            return genItemInsertQueries(written);
        });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const Meter& oldMeter, const Meter& newMeter)
{
    const QVector<MeterSequenceResult> results = getMeterSequenceResultsByMeterSerial(oldMeter.meterSerial);
    return replaceItem(
        *this, oldMeter, newMeter, results, {&oldMeter},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newMeter, stamp); },
        [&](const QDateTime& stamp) { return SqlBatch{genInsertQuery(writtenAfterMarks(*this, newMeter, stamp))}; });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const Ct& oldCt, const Ct& newCt)
{
    const QVector<CtSequenceResult> results = getCtSequenceResultsByCtSerial(oldCt.ctSerial);
    return replaceItem(
        *this, oldCt, newCt, results, {&oldCt},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newCt, stamp); },
        [&](const QDateTime& stamp) { return genItemInsertQueries(writtenAfterMarks(*this, newCt, stamp)); });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const Vt& oldVt, const Vt& newVt)
{
    const QVector<VtSequenceResult> results = getVtSequenceResultsByVtSerial(oldVt.vtSerial);
    return replaceItem(
        *this, oldVt, newVt, results, {&oldVt},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newVt, stamp); },
        [&](const QDateTime& stamp) { return genItemInsertQueries(writtenAfterMarks(*this, newVt, stamp)); });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const EvseCharger& oldCharger, const EvseCharger& newCharger)
{
    const QVector<EvseSequenceResult> results = getEvseSequenceResultByChargerSerial(oldCharger.chargerSerial);
    return replaceItem(
        *this, oldCharger, newCharger, results, {&oldCharger},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, oldCharger, newCharger, stamp); },
        [&](const QDateTime& stamp) {
            EvseCharger written = writtenAfterMarks(*this, newCharger, stamp);
            afterMarks(*this, written.site, stamp);
            return genItemInsertQueries(written);
        });
}

// --- Distinct-value lists and text searches ----------------------------------

namespace {

QStringList distinctValues(DatabaseHandle& db, const char* signature, const QString& tableName,
                           const QString& columnName)
{
    const QString c = SqlTemplate::quoteIdentifier(columnName);
    return readColumn(db, signature,
                      SqlStatement(QStringLiteral("SELECT DISTINCT(%1) AS %1 FROM %2 ORDER BY %1 ASC;")
                                       .arg(c, SqlTemplate::quoteIdentifier(tableName))),
                      columnName);
}

SqlStatement containing(const QString& columnName, const QString& text)
{
    return SqlStatement(SqlTemplate::quoteIdentifier(columnName) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                        {likeContaining(text)});
}

// Adds the values not seen yet, in order.
void addUnique(QStringList& out, QSet<QString>& seen, const QStringList& values)
{
    for (const QString& v : values) {
        if (!seen.contains(v)) {
            seen.insert(v);
            out.append(v);
        }
    }
}

} // namespace

QStringList DatabaseHandle::getAllSequencPreTestNotes()
{
    return distinctValues(*this, "QStringList DatabaseHandle::getAllSequencPreTestNotes()",
                          QStringLiteral("MeterSequenceResult"), QStringLiteral("preTestNotes"));
}

QStringList DatabaseHandle::getAllSequencTestReason()
{
    return distinctValues(*this, "QStringList DatabaseHandle::getAllSequencTestReason()",
                          QStringLiteral("MeterSequenceResult"), QStringLiteral("testReason"));
}

QStringList DatabaseHandle::getAllUniqueMeterFunctionalityCodes()
{
    return distinctValues(*this, "QStringList DatabaseHandle::getAllUniqueMeterFunctionalityCodes()",
                          QStringLiteral("Meter"), QStringLiteral("meterFunctionalityCode"));
}

QStringList DatabaseHandle::searchMeterManufacturers(const QString& text)
{
    const QString c = QStringLiteral("meterManufacturer");
    KeyValueArray rows;
    if (!query(*this, "QStringList DatabaseHandle::searchMeterManufacturers(const QString&)",
               latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"), containing(c, text), {c},
                            kInserted, QStringLiteral("ASC")),
               rows))
        return QStringList();
    QStringList out;
    QSet<QString> seen;
    addUnique(out, seen, column(rows, c));
    return out;
}

QStringList DatabaseHandle::searchTestReason(const QString& text)
{
    const QString c = QStringLiteral("testReason");
    QStringList out;
    QSet<QString> seen;
    for (const QString& tableName : {QStringLiteral("Sequence"), QStringLiteral("MeterSequenceResult"),
                                     QStringLiteral("MeterStationSequenceResult")}) {
        KeyValueArray rows;
        if (!query(*this, "QStringList DatabaseHandle::searchTestReason(const QString&)",
                   latestSearch(tableName, c, containing(c, text), {c}, kInserted, QStringLiteral("ASC")), rows))
            return QStringList();
        addUnique(out, seen, column(rows, c));
    }
    return out;
}

KeyValueArray DatabaseHandle::getAdmittanceResultsByStationId(const QString& meterStationId,
                                                              const QDateTime& startDate, int32_t limit,
                                                              Qt::SortOrder order)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(readSqlScript(helperScriptPath() + QStringLiteral("getCtAdmittanceTestResults.sql")))
            .value(QStringLiteral("${SEARCH_STR}"), meterStationId)
            .value(QStringLiteral("${START_DATE}"), startDate.isValid() ? toDbText(startDate) : QString())
            .direction(QStringLiteral("${ASC_DESC}"),
                       order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"))
            .value(QStringLiteral("${LIMIT_NUM}"), limit)
            .build();
    const ErrorCodeString r = querySqlite3(statement, &rows);
    if (r.errorCode != 0)
        warn("KeyValueArray DatabaseHandle::getAdmittanceResultsByStationId(const QString&, const QDateTime&, int32_t, "
             "Qt::SortOrder)",
             r);
    return rows;
}
