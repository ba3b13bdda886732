#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/SqlStatement.h"
#include "database/sqlite/SqlScripts.h"
#include "import/tables/HlnCodeTable.h"
#include "instruments/types/Version.h"
#include "records/CompanyVehicleLibrary.h"
#include "records/Ct.h"
#include "records/CtLibrary.h"
#include "records/EvseCharger.h"
#include "records/EvseChargerLibrary.h"
#include "records/ItemTag.h"
#include "records/CtSequenceResult.h"
#include "records/EvseSequenceResult.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStationSequenceResult.h"
#include "records/VtSequenceResult.h"
#include "records/KeyValues.h"
#include "records/LocationCodeLibrary.h"
#include "records/Meter.h"
#include "records/MeterLibrary.h"
#include "records/MeterStation.h"
#include "records/Site.h"
#include "records/Vt.h"
#include "records/VtLibrary.h"
#include "records/Sequence.h"
#include "records/SynthWaveform.h"
#include "records/Tag.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class I_DbRecord;
class I_DbMiniRecord;
class QRecursiveMutex;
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
    // A handle of the window's thread: its statements never wait long for
    // a lock that another holds (another program most likely): they answer
    // held (FailedRead::Held) after about kWindowWaitMs, and for a while
    // after that at once, unless the lock is free. The next open takes it.
    void setWindowWaits(bool windowWaits);
    static constexpr int kWindowWaitMs = 30;
    // While set, its connection's close leaves a write-ahead log beside the
    // file as it is, never copied into the file: a check of what a log makes
    // changes nothing of the file. Takes the open connection too.
    void setKeepsLogOnClose(bool keeps);
    // A look off the window's thread found the file free: the next
    // statements of this handle wait their kWindowWaitMs again.
    void forgetHeldLately();
    // Statements of the handle answered held so far: a caller that read
    // before a write asks it, since a read that was held answers empty.
    int heldAnswers() const { return heldAnswers_; }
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
    // The batches of `next` in one transaction, built one at a time. `next`
    // runs under the database lock: it may build statements but must not
    // query the database. Errors are returned, not logged.
    ErrorCodeString runBatches(const SqlBatchSource& next, KeyValueArray* result);
    // The statement's rows handed to `sink` one at a time as they are read,
    // in one reused map (copy it to keep a row); errors as querySqlite3.
    ErrorCodeString queryRows(const SqlStatement& statement, const std::function<void(const KeyValues&)>& sink);
    // The same, each row read in place (its cells are good only during the
    // call): records read from it without a map of texts.
    ErrorCodeString queryCells(const SqlStatement& statement, const std::function<void(const DbRow&)>& sink);
    // The warning that a failed query leaves in the log.
    static void logQueryError(const ErrorCodeString& error);
    // SQL text typed by a user: runs only on a read-only handle, and only when
    // it is one reading statement (SqliteConnection::runUserQuery); any other
    // text is refused with 1023 before anything of it runs. An empty text
    // gives 1111.
    ErrorCodeString queryUserSql(const QString& sql, KeyValueArray* result);
    // The same with values bound to the text's parameters, in order.
    ErrorCodeString queryUserSql(const QString& sql, const QVector<QVariant>& values, KeyValueArray* result);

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

    // A consistent copy of the database without its local search tables,
    // made with SQLite's backup while no transaction of this process runs,
    // written to a new file beside `target` and renamed to it; `target`
    // must not exist. A private copy is for its owner alone.
    ErrorCodeString backupDatabase(const QString& target, bool privateCopy = false);

    // Runs `work`, which queries this handle only, as one transaction: the
    // batches of its calls commit together when it returns code 0 and are
    // all undone otherwise. The database lock is held throughout. Inside
    // another transaction of the handle it is part of that one.
    ErrorCodeString runInTransaction(const std::function<ErrorCodeString()>& work);

    // --- Record keys -----------------------------------------------------
    static qint64 generateRecordKey();

    // --- Scripts and statement builders ----------------------------------
    static QString buildScriptPath() { return QStringLiteral(":/Library/DB/build/"); }
    static QString migrateScriptPath() { return QStringLiteral(":/Library/DB/migrateFromPrivateRelease/"); }
    static QString helperScriptPath() { return QStringLiteral(":/Library/DB/helper/"); }
    static QString dbTableScriptPath() { return SqlScripts::dbTableFolder(); }
    static QString fullSyncScriptPath() { return QStringLiteral(":/Library/DB/helper/fullSync/"); }
    static QString templateDatabasePath() { return buildScriptPath() + QStringLiteral("Common.db"); }
    static QString currentSchemaScriptPath() { return buildScriptPath() + QStringLiteral("Schema_4.1.12r.sql"); }

    // Inserts the record's row unless a row with its key exists; when one
    // exists with other values, the batch fails (1019).
    static SqlStatement genInsertQuery(const I_DbRecord& record);
    static SqlStatement genPlainInsertQuery(const I_DbMiniRecord& row);

    // --- Schema (creation and upgrade) -----------------------------------
    static const Version CURRENT_SCHEMA_VERSION;
    // The oldest schema that the upgrade scripts start from.
    static const Version OLDEST_UPGRADABLE_VERSION;

    ErrorCodeString initDatabase();
    // Indexes on the link columns (names ending in "Key") and the identity
    // columns of the local kelm.db, each named with localIndexPrefix();
    // CREATE INDEX IF NOT EXISTS, so it runs at every start. Never on a copy
    // bound for an instrument. Where it makes one, the file's quick check
    // runs before it commits: damage is returned, and nothing is made.
    ErrorCodeString createLocalIndexes();
    static QString localIndexPrefix();
    // The search tables of the local kelm.db (LocalSearch): created, or
    // refilled when rows were written without them, only where the local
    // indexes are made; kept current by every write transaction after that.
    // Made here and now, `itemsPerStep` items of a kind to a transaction;
    // the program makes them in the background (BackgroundBuilder).
    ErrorCodeString createLocalSearch(int itemsPerStep = 1 << 20);
    // The search tables are whole.
    bool hasLocalSearch();
    // Drops the search tables from the database file at `path` (a copy that
    // leaves the machine).
    static ErrorCodeString stripLocalSearch(const QString& path);
    // The file's schema version: 0.0.0A when the file was read and holds
    // none (no version table, an empty one, a text that does not parse, a
    // file that is no database). A read that could not be made (busy,
    // locked, cannot open, I/O, damage) also gives 0.0.0A, and its error
    // goes to `failedRead` (code 0 after a read).
    Version getSchemaVersion(ErrorCodeString* failedRead = nullptr);
    // What kept a file from being read (or written) as it stands; None for
    // an answer of the file (success, or an error of the statement such as
    // a table it does not hold). After a failed read, what the file holds
    // is not known.
    enum class FailedRead { None, Held, CannotOpen, Disk, Damaged, Other };
    static FailedRead failedRead(const ErrorCodeString& error);
    static bool isFailedRead(const ErrorCodeString& error) { return failedRead(error) != FailedRead::None; }
    // The file at `path` begins with SQLite's 16-byte header (read without
    // blocking or following a link).
    static bool hasSqliteHeader(const QString& path);
    // Damage (code 1011) where the file begins with SQLite's header and
    // SQLite refuses its header page (NOTADB, FORMAT); code 0 otherwise.
    ErrorCodeString refusedHeader();
    // SQLite's quick check of the file's pages (not of an attached file):
    // damage (1011) naming what it found, a read that failed as it is.
    ErrorCodeString quickCheck();
    // SQLite's integrity check of the whole file (not of an attached file),
    // as quickCheck() answers.
    ErrorCodeString integrityCheck();
    // Why the data folder `folder` cannot hold the program's databases (its
    // path with the names the program gives its files there passes what
    // SQLite takes for a database's path), naming it; empty when it can.
    static QString folderPathProblem(const QString& folder);
    QString getDbName();
    ErrorCodeString checkSchema();
    // Checks the bytes in a private temporary file (an SQLite database that
    // passes its integrity check), then writes them over this handle's file.
    ErrorCodeString verifySetDatabase(const QByteArray& bytes);
    // Copies the database to <folder>/archiveDb-<milliseconds since 1970>.db
    // with SQLite's backup, under the file's read lock (never while a commit
    // is half done), then closes the connection; the copy is private to the
    // user. SQLite writes it as Temp/ar-XXXXXX beside the file (a name any
    // data folder that holds kelm.db fits), renamed into the folder held
    // open since its check; a copy that failed goes with its journal. A
    // file that SQLite cannot open as a database at all is copied as its
    // bytes stand, and `plainCopy` (when given) says so.
    ErrorCodeString archiveDatabase(const QString& folder, QString* archivedPath = nullptr, bool* plainCopy = nullptr);
    // Moves the file (closing the connection first), with a journal or
    // write-ahead log beside it, to <folder>/unknownDb-<milliseconds since
    // 1970>.db by a rename: nothing of it is deleted. `before` is told the
    // path it goes to before anything moves.
    ErrorCodeString setAsideDatabase(const QString& folder, QString* setAsidePath = nullptr,
                                     const std::function<void(const QString&)>& before = {});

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
    // Which write of saveSequenceRevision failed.
    enum class SequenceRevisionStep { None, Validate, Closing, Revision, Retire };
    // A new revision of a sequence with what it retires, in one transaction:
    // first the `closing` revisions (dirty ones, stored as given), then
    // `revision`, then a dirty mark on each stored revision in `retired`.
    // Everything is validated before anything is written; on any failure
    // nothing is stored and *failedStep (when given) names the failed write.
    ErrorCodeString saveSequenceRevision(const Sequence& revision, const QVector<Sequence>& closing,
                                         const QVector<Sequence>& retired,
                                         SequenceRevisionStep* failedStep = nullptr);
    ErrorCodeString saveSynthWaveform(const SynthWaveform& waveform);
    // Replaces the current revision of a library waveform in one transaction:
    // `revision` is validated first, then `current` is marked dirty and
    // `revision` stored with a stamp strictly later than that mark (and than
    // every stored row of both names). On success `revision` holds the stored
    // stamp and user; on failure nothing is stored.
    ErrorCodeString updateSynthWaveform(const SynthWaveform& current, SynthWaveform& revision);
    // Whether a current sequence (newest revision of its name and device
    // type not dirty, positive key) names the waveform on any channel of a
    // test's waveform set-up; the name is compared whole and case-sensitively.
    ErrorCodeString isSynthWaveformUsedInAnySequence(const QString& waveformName, bool* used);

    // --- Meters, sites and meter stations --------------------------------
    // By key: `latest` false gives exactly that row (dirty or not); true the
    // newest row of the same identity and modificationNum, unless dirty.
    Meter getMeter(int64_t recordKey, bool latest);
    Meter getMeter(const QString& serial);
    // The newest revision, of any meter, holding `value` in `column`.
    Meter findMeter(const QString& column, const QString& value);
    QVector<Meter> getAllRevisionsOfMeter(const QString& serial);
    // Many serials at once, by serial: what getMeter(serial) and
    // getAllRevisionsOfMeter give for each (serials without one are absent).
    // `ok`, when given, says whether every read went through.
    QHash<QString, Meter> getMeters(const QStringList& serials, bool* ok = nullptr);
    QHash<QString, QVector<Meter>> getAllRevisionsOfMeters(const QStringList& serials);
    QStringList getAllMeterSerials();
    QStringList getMeterFieldList(const QString& field, const QMap<QString, QString>& conditions);
    QVector<long long int> getRecordKeysOfLatestMeters();
    bool isMeterUsedAtAnyMeterStation(const QString& serial);
    QStringList getAllMeterSerialsThatBelongsToAStation();
    // Of `serials`, those that getAllMeterSerialsThatBelongsToAStation()
    // holds, looked up by serial; empty on a failure, which `ok` tells.
    QSet<QString> getMeterSerialsAtStations(const QStringList& serials, bool* ok = nullptr);
    // Of `values` of the identity column `column` of `table`, those whose
    // item has a current revision: what the table's getAll... list holds of
    // them, looked up in the column's index; empty on a failure, which `ok`
    // tells.
    QSet<QString> storedIdentities(const QString& table, const QString& column, const QStringList& values,
                                   bool* ok = nullptr);
    Site getSite(int64_t recordKey, bool latest);
    Site getSite(const QString& siteName);
    QStringList getAllSiteNames();
    // Names holding `text` literally ("%" and "_" match themselves).
    QStringList getAllSiteNamesLike(const QString& text);
    MeterStation getMeterStation(int64_t recordKey, bool latest);
    MeterStation getMeterStation(const QString& meterStationId, bool withDirty);
    QVector<MeterStation> getAllRevisionsOfMeterStation(const QString& meterStationId);
    QString getMeterStationIdByMeterSerial(const QString& serial);
    QStringList getAllMeterStationIds();
    QVector<long long int> getRecordKeysOfLatestMeterStations();
    QStringList getAllEvseChargerSerials();
    QStringList getAllMeterStationIdsByCoordinates(double latitude, double longitude, double distance);
    QStringList getAllEvseChargerIdsByCoordinates(double latitude, double longitude, double distance);
    // The latest items of `table` whose site lies in the box of `distance`
    // kilometres around the position; the bounds are bound values.
    static SqlStatement genCoordinateQuery(const QString& table, const QString& idColumn, double latitude,
                                           double longitude, double distance);

    // --- CTs, VTs and EVSE chargers --------------------------------------
    Ct getCt(int64_t recordKey, bool latest);
    Ct getCt(const QString& serial);
    QStringList getAllCtSerials();
    bool isCtUsedAtAnyMeterStation(const QString& serial);
    Vt getVt(int64_t recordKey, bool latest);
    Vt getVt(const QString& serial);
    QStringList getAllVtSerials();
    bool isVtUsedAtAnyMeterStation(const QString& serial);
    EvseCharger getEvseCharger(int64_t recordKey, bool latest);
    EvseCharger getEvseCharger(const QString& serial);
    QVector<EvseCharger> getAllRevisionsOfEvseCharger(const QString& serial);
    QVector<long long int> getRecordKeysOfLatestEvseChargers();
    QVector<long long int> getRecordKeysOfLatestCts();

    // --- Inventory saves -------------------------------------------------
    ErrorCodeString saveMeter(const Meter& meter);
    ErrorCodeString saveMeters(const QVector<Meter>& meters);
    ErrorCodeString saveCt(const Ct& ct);
    ErrorCodeString saveCt(const QVector<Ct>& cts);
    // The CT row of the same key and its ratios are deleted and the CT
    // written, in one transaction; an invalid CT changes nothing.
    ErrorCodeString replaceCt(const Ct& ct);
    ErrorCodeString saveVt(const Vt& vt);
    ErrorCodeString saveVt(const QVector<Vt>& vts);
    ErrorCodeString saveMeterStation(const MeterStation& station);
    ErrorCodeString saveMeterStation(const QVector<MeterStation>& stations);
    ErrorCodeString saveEvseCharger(const EvseCharger& charger);
    ErrorCodeString saveEvseCharger(const QVector<EvseCharger>& chargers);
    // Insert statements of a record with its child rows. Child rows are
    // written only together with a new parent: a parent already stored keeps
    // the rows it has.
    static SqlBatch genItemInsertQueries(const Ct& ct);
    static SqlBatch genItemInsertQueries(const Vt& vt);
    static SqlBatch genItemInsertQueries(const EvseCharger& charger);
    // Also reads which meter, CTs and VTs are stored already.
    SqlBatch genItemInsertQueries(const MeterStation& station);

    // --- Libraries -------------------------------------------------------
    // By key: `latest` false gives exactly that row; true the current entry
    // of the identity the keyed row belongs to.
    LocationCodeLibrary getLocationCodeLibrary(int64_t recordKey, bool latest);
    LocationCodeLibrary getLocationCodeLibrary(const QString& locationCode);
    QStringList getAllLocationCodeLibraries();
    MeterLibrary getMeterLibrary(int64_t recordKey, bool latest);
    MeterLibrary getMeterLibraryModel(const QString& meterModel);
    MeterLibrary getMeterLibraryForm(const QString& meterForm);
    QStringList getAllMeterLibraryByForm();
    CtLibrary getCtLibrary(int64_t recordKey, bool latest);
    CtLibrary getCtLibrary(const QString& ctModel);
    VtLibrary getVtLibrary(int64_t recordKey, bool latest);
    VtLibrary getVtLibrary(const QString& vtModel);
    EvseChargerLibrary getEvseChargerLibrary(int64_t recordKey, bool latest);
    EvseChargerLibrary getEvseChargerLibrary(const QString& chargerModel);
    QStringList getAllEvseChargerLibraryModels();
    CompanyVehicleLibrary getCompanyVehicleLibrary(int64_t recordKey, bool latest);
    CompanyVehicleLibrary getCompanyVehicleLibrary(const QString& vehicleVin);
    QStringList getAllCompanyVehicleLibraryVins();
    // Child rows are written only with a new entry row.
    ErrorCodeString saveLocationCodeLibrary(const LocationCodeLibrary& entry);
    ErrorCodeString saveLocationCodeLibrary(const QVector<LocationCodeLibrary>& entries);
    ErrorCodeString saveMeterLibrary(const MeterLibrary& entry);
    ErrorCodeString saveMeterLibrary(const QVector<MeterLibrary>& entries);
    ErrorCodeString saveMeterLibraryForm(const MeterLibrary& entry);
    ErrorCodeString saveCtLibrary(const CtLibrary& entry);
    ErrorCodeString saveCtLibrary(const QVector<CtLibrary>& entries);
    ErrorCodeString saveVtLibrary(const VtLibrary& entry);
    ErrorCodeString saveVtLibrary(const QVector<VtLibrary>& entries);
    // The entry of the same key and its ratios are deleted and the entry
    // written, in one transaction; an invalid entry changes nothing.
    ErrorCodeString replaceVtLibrary(const VtLibrary& entry);
    ErrorCodeString saveEvseLibrary(const EvseChargerLibrary& entry);
    ErrorCodeString saveCompanyVehicleLibrary(const CompanyVehicleLibrary& entry);

    // --- Revisions -------------------------------------------------------
    // A copy of the record's row under a new key, by the current user, marked
    // dirty. Its time is the present, and always later than the record's own
    // time, so the mark is the newest row of the record's identity.
    static SqlStatement genMarkDirtyQuery(const I_DbRecord& record);
    static SqlStatement genMarkDirtyQuery(const I_DbRecord& record, const QDateTime& stamp);
    // The mark is also later than every stored row of the record's identity.
    ErrorCodeString markAsDirty(const I_DbRecord& record);

    // --- Stamps of the program's own rows ----------------------------------
    // The time that stamps the rows this program writes, UTC, to the
    // millisecond. An empty clock restores the system's.
    using StampClock = std::function<QDateTime()>;
    static void setStampClock(StampClock clock);
    static QDateTime stampNow();
    // `stamp` (the present when invalid), or 1 ms after the newest stored row
    // of the identity when that is not earlier; every row counts, dirty or
    // not. Rows copied from elsewhere keep their own stamps: this is for
    // revisions, marks and copies the program makes.
    QDateTime stampAfterStored(const QString& table, const QVariantMap& identity,
                               const QDateTime& stamp = QDateTime());
    // The same for the identity of `record` (the columns that name its
    // revisions); a table without an identity gives `stamp`.
    QDateTime stampAfterStored(const I_DbRecord& record, const QDateTime& stamp = QDateTime());
    // The newest stored insertedDateTime of each of `values` of one identity
    // column, read in a few statements; values without a row are absent.
    QHash<QString, QDateTime> newestStamps(const QString& table, const QString& column, const QStringList& values);
    // `stamp`, or 1 ms after `newest` when that is not earlier (an invalid
    // `newest` counts as none).
    static QDateTime stampAfter(const QDateTime& stamp, const QDateTime& newest);

    // --- Tags ------------------------------------------------------------
    Tag getTag(int64_t recordKey);
    ItemTag getItemTag(int64_t recordKey);
    QStringList getAllTags();
    // Item ids and tag names compare exactly; NoTagType, an empty id or an
    // empty name stand for any.
    QStringList getTags(ItemTag::TagType type, const QString& itemId);
    QStringList getAllItemIds(ItemTag::TagType type, const QString& tagName);
    // The statements those three read, for a reader of its own: rows with
    // "tagName", "itemId" and "tagName".
    static SqlStatement tagsQuery(ItemTag::TagType type, const QString& itemId);
    static SqlStatement itemIdsQuery(ItemTag::TagType type, const QString& tagName);
    static SqlStatement allTagsQuery();
    ErrorCodeString createTag(const QString& tagName);
    ErrorCodeString renameTag(const QString& oldName, const QString& newName);
    ErrorCodeString deleteTagByName(const QString& tagName);
    ErrorCodeString addTagToItem(ItemTag::TagType type, const QString& itemId, const QString& tagName);
    ErrorCodeString removeTagFromItem(ItemTag::TagType type, const QString& itemId, const QString& tagName);
    ErrorCodeString setTagsOfItems(const QVector<ItemTag>& links);
    ErrorCodeString removeAllTagsFromItem(ItemTag::TagType type, const QString& itemId);
    // Deletes an item: its tags go and the record is marked dirty, in one
    // transaction, so that a failure leaves both as they were.
    ErrorCodeString untagAndMarkDirty(ItemTag::TagType type, const QString& itemId, const I_DbRecord& record);
    ErrorCodeString removeTagFromAllItems(ItemTag::TagType type, const QString& tagName);
    ErrorCodeString clearTags(ItemTag::TagType type);
    ErrorCodeString saveTag(const Tag& tag);
    ErrorCodeString saveItemTag(const ItemTag& link);

    // --- Meter completion ------------------------------------------------
    // Completes a meter from the stored one of its serial (or utility
    // serial, when the serial is empty) or, when none is stored and
    // `useCodeTables` is set, from the utility meter codes. True when the
    // meter changed.
    bool fillMeterFromDb(Meter& meter, bool useCodeTables);
    // The meter of a scanned or typed text: a stored one, one whose serial is
    // the text without a three-character prefix, or one made from the codes.
    Meter findMeterByScan(const QString& text);

    // --- Test result reads -----------------------------------------------
    EvseSequenceResult getEvseSequenceResult(int64_t recordKey);
    QVector<EvseTestResult> getEvseTestResultsByEvseSequenceResultKey(int64_t key);
    WfgTarget getWaveformTarget(int64_t recordKey);
    MetrologyResult getMetrologyResult(int64_t recordKey);
    MeterSequenceResult getMeterSequenceResult(int64_t recordKey);
    QVector<MeterTestResult> getMeterTestResultsByMeterSequenceResultKey(int64_t key);
    CtSequenceResult getCtSequenceResult(int64_t recordKey);
    QVector<CtTestResult> getCtTestResultsByCtSequenceResultKey(int64_t key);
    QVector<CtBurdenAndRatioMeasurement> getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t key);
    CtBurdenAndRatioMeasurement getCtBurdenAndRatioMeasurement(int64_t recordKey);
    VtSequenceResult getVtSequenceResult(int64_t recordKey);
    QVector<VtTestResult> getVtTestResultsByVtSequenceResultKey(int64_t key);
    QVector<VtBurdenAndRatioMeasurement> getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t key);
    VtBurdenAndRatioMeasurement getVtBurdenAndRatioMeasurement(int64_t recordKey);
    QVector<SiteScanChanResult> getSiteScanChanResultsBySiteScanTestResultKey(int64_t key);
    QVector<SiteScanTestResult> getSiteScanTestResultsByMeterStationSequenceResultKey(int64_t key);
    MeterStationSequenceResult getMeterStationSequenceResult(int64_t recordKey);
    // The results of many keys, whole, read with a few statements per table
    // instead of a few per result; a key without a row is absent.
    QHash<qint64, MeterSequenceResult> getMeterSequenceResults(const QVector<qint64>& keys);
    QHash<qint64, EvseSequenceResult> getEvseSequenceResults(const QVector<qint64>& keys);
    QHash<qint64, CtSequenceResult> getCtSequenceResults(const QVector<qint64>& keys);

    // --- Result saves and deletes -----------------------------------------
    // A save replaces a stored tree of the same key in one transaction.
    // Detail rows (targets, metrology results, measurements, channels) that
    // carry key 0 get fresh keys, so two results never share one row.
    ErrorCodeString saveEvseSequenceResult(const EvseSequenceResult& result);
    ErrorCodeString saveEvseSequenceResult(const QVector<EvseSequenceResult>& results);
    ErrorCodeString saveMeterSequenceResult(const MeterSequenceResult& result);
    ErrorCodeString saveMeterSequenceResult(const QVector<MeterSequenceResult>& results);
    ErrorCodeString saveCtSequenceResult(const CtSequenceResult& result);
    ErrorCodeString saveCtSequenceResult(const QVector<CtSequenceResult>& results);
    ErrorCodeString saveVtSequenceResult(const VtSequenceResult& result);
    // Insert only: a result whose key a row already holds is refused with
    // code 3 and nothing is written.
    ErrorCodeString insertNewMeterSequenceResult(const MeterSequenceResult& result);
    ErrorCodeString insertNewCtSequenceResult(const CtSequenceResult& result);
    ErrorCodeString saveVtSequenceResult(const QVector<VtSequenceResult>& results);
    ErrorCodeString saveMeterStationSequenceResult(const MeterStationSequenceResult& result);
    ErrorCodeString saveMeterStationSequenceResult(const QVector<MeterStationSequenceResult>& results);
    void deleteEvseSequenceResult(int64_t recordKey);
    void deleteMeterSequenceResult(int64_t recordKey);
    void deleteCtSequenceResult(int64_t recordKey);
    void deleteVtSequenceResult(int64_t recordKey);
    void deleteMeterStationSequenceResult(int64_t recordKey);
    static SqlBatch genResultInsertQueries(const EvseSequenceResult& result);
    static SqlBatch genResultInsertQueries(const MeterSequenceResult& result);
    static SqlBatch genResultInsertQueries(const CtSequenceResult& result);
    static SqlBatch genResultInsertQueries(const VtSequenceResult& result);
    static SqlBatch genResultInsertQueries(const MeterStationSequenceResult& result);
    static SqlBatch genTestResultInsertQueries(const MeterTestResult& result);
    static SqlBatch genTestResultInsertQueries(const CtTestResult& result);
    static SqlBatch genTestResultInsertQueries(const VtTestResult& result);
    static SqlBatch genTestResultInsertQueries(const SiteScanTestResult& result);
    // The family's cascade script filled with the key.
    static SqlStatement genCascadeDeleteQuery(const QString& script, int64_t recordKey);

    // --- Result searches by item -------------------------------------------
    MeterStationSequenceResult getMeterStationSequenceResult(const QString& sequenceResultId);
    QVector<MeterStationSequenceResult> getMeterStationSequenceResultsByMeterStationId(const QString& meterStationId);
    MeterStationSequenceResult getMeterStationSequenceResultWithMeterSequenceResultId(const QString& id);
    MeterStationSequenceResult getMeterStationSequenceResultWithCtSequenceResultId(const QString& id);
    MeterStationSequenceResult getMeterStationSequenceResultWithVtSequenceResultId(const QString& id);
    QVector<EvseSequenceResult> getEvseSequenceResultByChargerSerial(const QString& serial);
    QVector<MeterSequenceResult> getMeterSequenceResultsByMeterSerial(const QString& serial);
    QVector<CtSequenceResult> getCtSequenceResultsByCtSerial(const QString& serial);
    QVector<VtSequenceResult> getVtSequenceResultsByVtSerial(const QString& serial);
    bool isMeterSequenceResultPartOfMeterStationSequenceResult(int64_t key);
    bool isCtSequenceResultPartOfMeterStationSequenceResult(const int64_t& key);
    // One row per visit of the meter site before `startDate` that has a
    // phase-A CT admittance result, with the values of the three phases.
    KeyValueArray getAdmittanceResultsByStationId(const QString& meterStationId, const QDateTime& startDate,
                                                  int32_t limit, Qt::SortOrder order);

    // --- Replacement by a new revision ------------------------------------
    // Marks the old item (and, for a meter site, the parts the new one does
    // not reuse) and its current results dirty, writes the new item and
    // copies of the results linked to it, in one transaction. The copies are
    // stamped later than every mark, so they are the current revisions.
    ErrorCodeString replaceWithNewRevision(const MeterStation& oldStation, const MeterStation& newStation);
    ErrorCodeString replaceWithNewRevision(const Meter& oldMeter, const Meter& newMeter);
    ErrorCodeString replaceWithNewRevision(const Ct& oldCt, const Ct& newCt);
    ErrorCodeString replaceWithNewRevision(const Vt& oldVt, const Vt& newVt);
    ErrorCodeString replaceWithNewRevision(const EvseCharger& oldCharger, const EvseCharger& newCharger);
    // Copies of the results under new keys, linked to the new item, all
    // stamped `stamp` (the present when invalid).
    static SqlBatch genResultRelinkQueries(const QVector<MeterStationSequenceResult>& results,
                                           const MeterStation& station, const QDateTime& stamp = QDateTime());
    static SqlBatch genResultRelinkQueries(const QVector<MeterSequenceResult>& results, const Meter& meter,
                                           const QDateTime& stamp = QDateTime());
    static SqlBatch genResultRelinkQueries(const QVector<CtSequenceResult>& results, const Ct& ct,
                                           const QDateTime& stamp = QDateTime());
    static SqlBatch genResultRelinkQueries(const QVector<VtSequenceResult>& results, const Vt& vt,
                                           const QDateTime& stamp = QDateTime());
    static SqlBatch genResultRelinkQueries(const QVector<EvseSequenceResult>& results, const EvseCharger& oldCharger,
                                           const EvseCharger& newCharger, const QDateTime& stamp = QDateTime());

    // --- Distinct-value lists and text searches -----------------------------
    QStringList getAllSequencPreTestNotes();
    QStringList getAllSequencTestReason();
    QStringList getAllUniqueMeterFunctionalityCodes();
    // Current values holding `text` literally ("%" and "_" match themselves),
    // each once.
    QStringList searchMeterManufacturers(const QString& text);
    QStringList searchTestReason(const QString& text);

    // --- Built-in sequences ----------------------------------------------
    // Deletes and writes again the built-in sequences (negative keys) that
    // do not stand as built.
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
    // Recursive, so that the operations a transaction runs take it again.
    static QRecursiveMutex& dbMutex();
    ErrorCodeString openDatabase();
    // Opens when needed, runs `run` on the connection under the lock, and
    // logs a failure; damage of the file it shows takes its place
    // (damageMet).
    ErrorCodeString runLogged(const std::function<ErrorCodeString(SqliteConnection&)>& run);
    // The same, the failure returned as it is.
    ErrorCodeString runUnchecked(const std::function<ErrorCodeString(SqliteConnection&)>& run);
    // A failure outside a transaction, or the damage of the file it shows
    // (FileDamage::met).
    ErrorCodeString damageMet(const ErrorCodeString& failure);
    ErrorCodeString runScript(const QString& path);
    ErrorCodeString runHardDelete(const char* signature, const SqlBatch& batch);
    bool isKnownTable(const QString& table);

    HlnCodeTable codeTables;
    QString dbPath_;
    bool readOnly_ = false;
    bool defensive_ = false;
    bool windowWaits_ = false;
    bool keepsLog_ = false;
    int heldAnswers_ = 0;
    // Counts `answer` when it is held; returns it.
    ErrorCodeString noteHeld(const ErrorCodeString& answer);
    // Takes the process's handle lock for a statement: a window's handle
    // waits for it as briefly as for a lock of the file, and answers held
    // when it gave up (the lock is not taken then). Release with
    // dbMutex().unlock().
    ErrorCodeString takeHandles();
    std::unique_ptr<SqliteConnection> connection_;
};

// Copies the fields of `source` that are set (differ from a default meter,
// or all with `force`) into `target`; the serial and, unless
// `resetIdentity` clears them, the base fields stay. True when `target`
// changed.
bool mergeMeterFields(Meter& target, const Meter& source, bool force, bool resetIdentity);
