#include "database/DatabaseHandle.h"

#include "database/DatabaseTemplateResource.h"

#include "database/RecordKeyGenerator.h"
#include "database/SqlTemplate.h"
#include "database/SqliteConnection.h"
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
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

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
        qWarning().noquote() << "ErrorCodeString DatabaseHandle::querySqlite3(const QString&, KeyValueArray*)"
                             << "DB_ERR:" << error.toString();
    return error;
}

void DatabaseHandle::setCurrentUser(const QString& name)
{
    QMutexLocker lock(&dbMutex());
    currentUserName() = name;
}

QString DatabaseHandle::getCurrentUser()
{
    QMutexLocker lock(&dbMutex());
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
    ensureResources();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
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
    const SqlStatement built = SqlTemplate(readSqlScript(helperScriptPath() + QStringLiteral("genInsertRecord.sql")))
                                   .identifier(QStringLiteral("${TABLE_NAME}"), record.getTableName())
                                   .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
                                   .values(QStringLiteral("${VALUES_LIST}"), values)
                                   .value(QStringLiteral("${RECORD_KEY}"), record.recordKey)
                                   .build();
    out.sql = built.sql;
    out.params = built.params;
    out.checkTable = record.getTableName();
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
