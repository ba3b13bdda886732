#pragma once

#include "core/ErrorCodeString.h"
#include "database/SqlStatement.h"
#include "import/tables/HlnCodeTable.h"
#include "instruments/types/Version.h"
#include "records/KeyValues.h"
#include "records/Sequence.h"
#include "records/SynthWaveform.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

class I_DbRecord;
class I_DbMiniRecord;
class QMutex;
class SqliteConnection;

// The one way to a database file. Every user builds its own handle on the
// path it needs; the connection opens on the first query and stays open
// until close() or destruction. One process-wide lock serialises every SQL
// batch of every handle, and each query call is one transaction.
//
// Values never go into SQL texts: they are bound as parameters, and names
// of tables and columns are written as quoted identifiers.
class DatabaseHandle
{
public:
    explicit DatabaseHandle(const QString& dbPath, bool readOnly = false);
    // Takes path, flags and code tables; the copy opens its own connection.
    DatabaseHandle(const DatabaseHandle& other);
    DatabaseHandle& operator=(const DatabaseHandle& other);
    ~DatabaseHandle();

    // For files from outside (instrument and shared databases): the next
    // open sets SQLITE_DBCONFIG_DEFENSIVE and trusted_schema=OFF, turns off
    // triggers and views, and refuses a file that fails its integrity check.
    void setDefensive(bool defensive);
    bool isDefensive() const { return defensive_; }

    void close();
    void setDbPath(const QString& dbPath);
    QString getDbPath() const { return dbPath_; }
    bool isReadOnly() const { return readOnly_; }

    // The utility meter-code tables of this handle (a copy of the
    // process-wide snapshot of the table files, made with the handle).
    HlnCodeTable& getCodeTables() { return codeTables; }
    const HlnCodeTable& getCodeTables() const { return codeTables; }

    // --- SQL execution ---------------------------------------------------
    // A text of SQL statements without values (scripts, fixed queries).
    ErrorCodeString querySqlite3(const QString& sql, KeyValueArray* result);
    ErrorCodeString querySqlite3(const SqlStatement& statement, KeyValueArray* result);
    // Every statement of the batch in one transaction.
    ErrorCodeString querySqlite3(const SqlBatch& batch, KeyValueArray* result);

    // Name written into insertedBy of rows whose record carries none.
    static void setCurrentUser(const QString& name);
    static QString getCurrentUser();

    // Result column names of the first statement of `sql`, without running it.
    QStringList getQueryFields(const QString& sql);

    // --- Introspection ---------------------------------------------------
    QStringList getTableNames();
    QStringList getColumnNames(const QString& table);
    KeyValueArray getTableSchema(const QString& table);
    KeyValueArray getTableRecords(const QString& table, int32_t limit, int32_t offset);
    int32_t getNumTableRecords(const QString& table);
    QVector<qint64> getAllKeys(const QString& table);
    QVector<qint64> getAllKeys(const QString& table, const QString& column, const QString& value);

    // The whole file, read while no transaction of this process runs.
    QByteArray readDatabaseBinary();

    // --- Record keys -----------------------------------------------------
    static qint64 generateRecordKey();

    // --- Scripts and statement builders ----------------------------------
    static QString buildScriptPath() { return QStringLiteral(":/Library/DB/build/"); }
    static QString migrateScriptPath() { return QStringLiteral(":/Library/DB/migrateFromPrivateRelease/"); }
    static QString helperScriptPath() { return QStringLiteral(":/Library/DB/helper/"); }
    static QString dbTableScriptPath() { return QStringLiteral(":/Library/DB/helper/dbTable/"); }
    static QString fullSyncScriptPath() { return QStringLiteral(":/Library/DB/helper/fullSync/"); }
    static QString templateDatabasePath() { return buildScriptPath() + QStringLiteral("Common.db"); }
    static QString currentSchemaScriptPath() { return buildScriptPath() + QStringLiteral("Schema_4.1.12r.sql"); }

    // The text of a script; "" when it cannot be read.
    static QString readSqlScript(const QString& path);
    // Inserts the record's row unless a row with its key exists; when one
    // exists with other values, the batch fails (1019).
    static SqlStatement genInsertQuery(const I_DbRecord& record);
    static SqlStatement genPlainInsertQuery(const I_DbMiniRecord& row);

    // --- Schema (creation and upgrade) -----------------------------------
    static const Version CURRENT_SCHEMA_VERSION;
    // The oldest schema that the upgrade scripts start from.
    static const Version OLDEST_UPGRADABLE_VERSION;

    ErrorCodeString initDatabase();
    Version getSchemaVersion();
    QString getDbName();
    ErrorCodeString checkSchema();
    // Checks the bytes in a private temporary file (an SQLite database that
    // passes its integrity check), then writes them over this handle's file.
    ErrorCodeString verifySetDatabase(const QByteArray& bytes);
    // Copies the file to <folder>/archiveDb-<milliseconds since 1970>.db
    // (closing the connection first); the copy is private to the user.
    ErrorCodeString archiveDatabase(const QString& folder, QString* archivedPath = nullptr);

    // --- Sequences, test setups and waveforms ----------------------------
    QStringList getAllSequenceNames(Sequence::SEQUENCE_DEVICE_TYPE deviceType);
    QStringList getAllSequenceNames(const QString& service, Sequence::SEQUENCE_DEVICE_TYPE deviceType);
    QStringList getAllSequenceNamesByPassComp(const QString& service, Sequence::SEQUENCE_DEVICE_TYPE deviceType);
    Sequence getSequence(int64_t recordKey);
    Sequence getSequence(const QString& sequenceName, Sequence::SEQUENCE_DEVICE_TYPE deviceType);
    QVector<qint64> getRecordKeysOfLatestSequences(Sequence::SEQUENCE_DEVICE_TYPE deviceType);
    QVector<TestSetup> getTestSetupsBySequenceKey(int64_t sequenceKey);
    WfgSetup getWaveformSetup(int64_t recordKey);
    SynthWaveform getSynthWaveform(int64_t recordKey, bool latest);
    SynthWaveform getSynthWaveform(const QString& waveformName);
    QStringList getAllSynthWaveformNames();
    ErrorCodeString saveSequence(const Sequence& sequence);
    ErrorCodeString saveSequence(const QVector<Sequence>& sequences);
    ErrorCodeString saveSynthWaveform(const SynthWaveform& waveform);

    // --- Built-in sequences ----------------------------------------------
    // Deletes and writes again the built-in sequences (negative keys).
    void createDefaultSequences();

    // --- Hard deletes ----------------------------------------------------
    static SqlStatement genDeleteQuery(const QString& table, const QString& column, const QVariant& value);
    static SqlStatement genDeleteOrphansQuery(const QString& table, const QString& column,
                                              const QStringList& referencingColumns,
                                              const QStringList& referencingTables);
    ErrorCodeString deleteSequence(int64_t recordKey);
    ErrorCodeString deleteMeterStation(int64_t recordKey);
    ErrorCodeString deleteEvseCharger(int64_t recordKey);
    ErrorCodeString deleteMeter(int64_t recordKey);
    ErrorCodeString deleteCt(int64_t recordKey);
    ErrorCodeString deleteVt(int64_t recordKey);
    ErrorCodeString deleteLocationCodeLibrary(int64_t recordKey);
    ErrorCodeString deleteMeterLibrary(int64_t recordKey);
    ErrorCodeString deleteCtLibrary(int64_t recordKey);
    ErrorCodeString deleteVtLibrary(int64_t recordKey);
    ErrorCodeString deleteEvseLibrary(int64_t recordKey);
    ErrorCodeString deleteCompanyVehicleLibrary(int64_t recordKey);
    ErrorCodeString deleteSynthWaveform(int64_t recordKey);
    ErrorCodeString deleteTag(int64_t recordKey);
    ErrorCodeString deleteItemTag(int64_t recordKey);

private:
    static QMutex& dbMutex();
    ErrorCodeString openDatabase();
    ErrorCodeString runScript(const QString& path);
    ErrorCodeString runHardDelete(const char* signature, const SqlBatch& batch);
    bool isKnownTable(const QString& table);

    HlnCodeTable codeTables;
    QString dbPath_;
    bool readOnly_ = false;
    bool defensive_ = false;
    std::unique_ptr<SqliteConnection> connection_;
};
