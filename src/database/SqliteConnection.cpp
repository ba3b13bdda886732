#include "database/SqliteConnection.h"

#include "core/RealText.h"
#include "database/DefensiveLimits.h"
#include "database/SqliteRow.h"
#include "database/SqliteFileGuard.h"
#include "records/DbText.h"

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QScopeGuard>
#include <QVector>

#include <sqlite3.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

constexpr int kCacheLimit = 200;

// Texts of one statement are cached when they are this short; long scripts
// run once and are not kept. A search's statements (a listing's template
// is 4 KiB at most) are kept; the texts kept are bounded as a whole.
constexpr int kCacheableLength = 64 * 1024;
constexpr qint64 kCachedTextLength = 4 * 1024 * 1024;

// The buffer of bound ASCII texts is kept between steps up to this size.
constexpr int kKeptBoundBytes = 256 * 1024;

QString decode(const unsigned char* text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

// Texts and blobs are bound in place: `held` keeps their bytes until the
// statement's bindings are cleared, which spares SQLite a copy of each.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v, QVector<QByteArray>& held)
{
    if (!v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (static_cast<int>(v.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray:
        held.append(v.toByteArray());
        return sqlite3_bind_blob(stmt, index, held.last().constData(), held.last().size(), SQLITE_STATIC);
    default:
        held.append(v.toString().toUtf8());
        return sqlite3_bind_text(stmt, index, held.last().constData(), held.last().size(), SQLITE_STATIC);
    }
}

// Copies an all-ASCII text (whose UTF-8 is one byte a character) to `out`;
// false, with `out` partly written, for any other text.
bool copyAscii(const QString& text, char* out)
{
    const QChar* c = text.constData();
    for (int k = 0, n = text.size(); k < n; ++k) {
        const ushort u = c[k].unicode();
        if (u >= 0x80)
            return false;
        out[k] = static_cast<char>(u);
    }
    return true;
}

// Replaces the text of `value` by ASCII bytes; an unshared text of enough
// capacity is refilled without allocating.
void setAscii(QString& value, const char* bytes, int n)
{
    value.resize(n);
    QChar* out = value.data();
    for (int k = 0; k < n; ++k)
        out[k] = QLatin1Char(bytes[k]);
}

bool isAscii(const unsigned char* bytes, int n)
{
    for (int k = 0; k < n; ++k) {
        if (bytes[k] >= 0x80)
            return false;
    }
    return true;
}

// The text of one column as a collected row holds it, written into `value`.
void readCell(sqlite3_stmt* stmt, int column, QString& value)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_FLOAT) {
        char buffer[kRealTextChars];
        setAscii(value, buffer, writeRealText(sqlite3_column_double(stmt, column), buffer));
    } else if (type == SQLITE_INTEGER) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), sqlite3_column_int64(stmt, column)).ptr;
        setAscii(value, buffer, static_cast<int>(end - buffer));
    } else {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        if (!text) {
            value = QString();
            return;
        }
        const int bytes = sqlite3_column_bytes(stmt, column);
        if (bytes > 0 && isAscii(text, bytes))
            setAscii(value, reinterpret_cast<const char*>(text), bytes);
        else
            value = decode(text, bytes);
    }
}

// The shared data of a text: two texts with the same data are one text.
const void* textData(const QString& text)
{
    return const_cast<QString&>(text).data_ptr();
}

// Whether a value is a number that a record's row binds as text.
bool isNumber(const QVariant& v)
{
    switch (static_cast<int>(v.type())) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return true;
    default:
        return false;
    }
}

// Room for the longest text writeNumber gives.
constexpr int kNumberBytes = kRealTextChars;

// The text a record's row holds for a number (see toDbText). Returns its length.
int writeNumber(const QVariant& v, char* out)
{
    if (static_cast<int>(v.type()) == QMetaType::Double)
        return writeRealText(v.toDouble(), out);
    return static_cast<int>(std::to_chars(out, out + kNumberBytes, v.toLongLong()).ptr - out);
}

ErrorCodeString tooManyValues()
{
    return ErrorCodeString(1000 + SQLITE_RANGE, QStringLiteral("More values than parameters"));
}

// What the authorizer of a user query refused first.
struct UserQueryGuard
{
    QString refusal;

    int deny(const QString& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;
        return SQLITE_DENY;
    }
};

QString lowerName(const char* name)
{
    return name ? QString::fromUtf8(name).toLower() : QString();
}

// Functions that read or write files, load code or hand out pointers.
bool isDeniedFunction(const QString& name)
{
    static const QStringList denied{
        QStringLiteral("load_extension"), QStringLiteral("readfile"),        QStringLiteral("writefile"),
        QStringLiteral("edit"),           QStringLiteral("fts3_tokenizer"),  QStringLiteral("fts5"),
        QStringLiteral("zipfile"),        QStringLiteral("zipfile_cds"),     QStringLiteral("sqlar_compress"),
        QStringLiteral("sqlar_uncompress"), QStringLiteral("lsmode"),        QStringLiteral("fsdir")};
    return denied.contains(name);
}

// Pragmas that only describe the schema.
bool isAllowedPragma(const QString& name)
{
    static const QStringList allowed{QStringLiteral("table_info"),  QStringLiteral("table_xinfo"),
                                     QStringLiteral("index_list"),  QStringLiteral("index_info"),
                                     QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list")};
    return allowed.contains(name);
}

int authorizeUserQuery(void* data, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    UserQueryGuard& guard = *static_cast<UserQueryGuard*>(data);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION: {
        const QString name = lowerName(arg2);
        if (isDeniedFunction(name))
            return guard.deny(QStringLiteral("function %1() is not allowed").arg(name));
        return SQLITE_OK;
    }
    case SQLITE_PRAGMA: {
        const QString name = lowerName(arg1);
        if (isAllowedPragma(name))
            return SQLITE_OK;
        return guard.deny(QStringLiteral("PRAGMA %1 is not allowed").arg(name));
    }
    case SQLITE_ATTACH:
        return guard.deny(QStringLiteral("ATTACH is not allowed"));
    case SQLITE_DETACH:
        return guard.deny(QStringLiteral("DETACH is not allowed"));
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(arg1);
        if (table.startsWith(QLatin1String("sqlite_")))
            return guard.deny(QStringLiteral("changing the schema is not allowed"));
        return guard.deny(QStringLiteral("changing table %1 is not allowed").arg(table));
    }
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return guard.deny(QStringLiteral("transaction control is not allowed"));
    default:
        return guard.deny(QStringLiteral("only reading statements are allowed"));
    }
}

ErrorCodeString refused(const QString& reason)
{
    return ErrorCodeString(1000 + SQLITE_AUTH, QStringLiteral("Query refused: ") + reason);
}

// Writer waits that are not counted against the writer's time-out.
std::atomic<qint64> waitsForPieces{0};

// About how long (ms) a lock is waited for before SQLITE_BUSY is answered:
// a reader waits out a save; a writer waits for readers that give way.
constexpr int kReaderWaitMs = 10000;
constexpr int kWriterWaitMs = 2000;
std::atomic<int> writerWaitMs{kWriterWaitMs};
// A builder gives up a piece after this and tries it again later.
constexpr int kBuilderWaitMs = 1000;
// After another program held the companion's lock past a save's wait, the
// saves of this long go on without its part at once, rather than each
// waiting as long again (the companion is made again after anyway).
constexpr qint64 kCompanionHeldMs = 5000;
// A piece that waited this long, while a writer of this process waits, gives
// way to it: the holder is then not a reader of this process (they let go
// at once) but another program or the writer itself.
constexpr int kPieceGivesWayMs = 50;
// Tries of a ROLLBACK that interrupts stopped (each comes at most once a
// millisecond).
constexpr int kRollBackAttempts = 100;

// The test switch of setStatementHook().
struct StatementHooks
{
    QMutex mutex;
    SqliteConnection::StatementHook hook;
};

// A writer of the file is known as waiting while it tries for a lock (or
// gave up), so that a builder lets it in before its next piece.
class WriterWaits
{
public:
    explicit WriterWaits(const QByteArray* file)
        : file_(file)
    {
        if (file_)
            FileTraffic::instance().beginWaiting(*file_);
    }
    ~WriterWaits()
    {
        if (file_)
            FileTraffic::instance().endWaiting(*file_);
    }
    WriterWaits(const WriterWaits&) = delete;
    WriterWaits& operator=(const WriterWaits&) = delete;

private:
    const QByteArray* file_;
};

// The lock the connection holds on one of its files (SQLITE_LOCK_*), -1
// when the file does not say.
int lockOf(sqlite3* db, const char* schema)
{
    int lock = -1;
    return sqlite3_file_control(db, schema, SQLITE_FCNTL_LOCKSTATE, &lock) == SQLITE_OK ? lock : -1;
}

StatementHooks& statementHooks()
{
    static StatementHooks* hooks = new StatementHooks;
    return *hooks;
}

SqliteConnection::StatementHook statementHook()
{
    StatementHooks& hooks = statementHooks();
    QMutexLocker lock(&hooks.mutex);
    return hooks.hook;
}

} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

ErrorCodeString SqliteConnection::open(const QString& path, bool readOnly, bool defensive)
{
    close();
    // URIs name the search file as it stands (see SearchFile::attach()).
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
                      | (defensive ? 0 : SQLITE_OPEN_URI);
    // With URIs on, a file named "file:..." would be read as one.
    const QString name = !defensive && path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                             ? QStringLiteral("./") + path
                             : path;
    // Through the guard (SqliteFileGuard): what stands at the name of the
    // file or of its journal and is no file of its own is refused as SQLite
    // opens it, here or at the first read below, never blocked on.
    SqliteFileGuard::install();
    const SqliteFileGuard::Watch watch;
    const char* vfs = !defensive && ownFiles_ ? SqliteFileGuard::ownFilesVfs() : nullptr;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &db, flags, vfs);
    if (rc != SQLITE_OK) {
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        const QString message = QStringLiteral("Cannot open database: ")
                                + (!refusal.isNull() ? refusal.text()
                                                     : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return ErrorCodeString(1000 + rc, message);
    }
    db_ = db;
    mainLock_.clear();
    readOnly_ = readOnly;
    defensive_ = defensive;
    companion_.reset();
    const char* file = sqlite3_db_filename(db_, "main");
    fileName_ = QByteArray(file ? file : "");
    sqlite3_busy_handler(db_, &SqliteConnection::busyWait, this);
    hooked_ = bool(statementHook());
    if (hooked_) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteConnection::traced, this);
        sqlite3_set_authorizer(db_, &SqliteConnection::authorized, this);
    }
    if (cancelled_)
        sqlite3_progress_handler(db_, 1000, &SqliteConnection::progress, this);
    if (yields_ || builds_)
        FileTraffic::instance().add(fileName_, this, yields_ ? FileTraffic::Role::Reader : FileTraffic::Role::Builder);
    if (!defensive && !noCompanion_)
        companion_ = CompanionFile::make();
    if (companion_ && !readOnly)
        sqlite3_update_hook(db_, &SqliteConnection::rowChanged, this);
    // The connection's page cache (default 2 MiB) kept across transactions;
    // result tables of a few hundred thousand rows then stay in memory.
    // It reads the schema: the journal is met here.
    if (exec("PRAGMA cache_size = -65536;").errorCode != 0 && !watch.refusal().isNull()) {
        close();
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("Cannot open database: ") + watch.refusal().text());
    }
    if (!defensive) {
        if (companion_)
            companion_->opened(db_, fileName_, readOnly_);
        attachCompanion();
        return ErrorCodeString();
    }

    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    DefensiveLimits::apply(db_);
    ErrorCodeString result = exec("PRAGMA trusted_schema=OFF;");
    if (result.errorCode == 0) {
        KeyValueArray rows;
        bool spent = false;
        {
            const qint64 fileBytes = QFileInfo(path).size();
            const StepBudget budget(db_, DefensiveLimits::checkSteps(fileBytes), cancelled_);
            result = runBatch({SqlStatement(QStringLiteral("PRAGMA integrity_check;"))}, &rows);
            spent = budget.spent();
        }
        if (cancelled_)
            sqlite3_progress_handler(db_, 1000, &SqliteConnection::progress, this);
        if (spent)
            result = ErrorCodeString(1000 + SQLITE_INTERRUPT,
                                     QStringLiteral("Database failed its integrity check: it takes longer than a "
                                                    "file of this size may take"));
        if (result.errorCode == 0) {
            const QString answer = rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("integrity_check"));
            if (answer != QLatin1String("ok"))
                result = ErrorCodeString(1000 + SQLITE_CORRUPT,
                                         QStringLiteral("Database failed its integrity check: ") + answer);
        }
    }
    if (result.errorCode != 0) {
        close();
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        if (!refusal.isNull())
            result = ErrorCodeString(1000 + SQLITE_CANTOPEN, refusal.text());
        result.errorString = QStringLiteral("Cannot open database: ") + result.errorString;
    }
    return result;
}

void SqliteConnection::close()
{
    clearCache();
    if (db_ && (yields_ || builds_))
        FileTraffic::instance().remove(this);
    if (mainOnly_) {
        mainOnly_ = false;
        FileTraffic::instance().endMainOnly(fileName_);
    }
    if (db_ && companion_ && sqlite3_get_autocommit(db_))
        companion_->closing(db_);
    // The companion's statements go before the connection, and any made
    // since the cache was cleared.
    companion_.reset();
    clearCache();
    sqlite3* db = nullptr;
    {
        QMutexLocker lock(&interruptMutex_);
        std::swap(db, db_);
    }
    if (db)
        sqlite3_close(db);
}

void SqliteConnection::clearCache()
{
    for (sqlite3_stmt*& s : control_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    for (CachedList* list : {&used_, &ahead_}) {
        for (const Cached& c : *list)
            sqlite3_finalize(c.stmt);
        list->clear();
    }
    cache_.clear();
    byTextData_.clear();
    cachedLength_ = 0;
}

void SqliteConnection::evictOne()
{
    CachedList& list = ahead_.empty() ? used_ : ahead_;
    if (list.empty())
        return;
    const auto oldest = list.begin();
    byTextData_.remove(textData(oldest->sql));
    cache_.remove(oldest->sql);
    cachedLength_ -= oldest->sql.size();
    sqlite3_finalize(oldest->stmt);
    list.erase(oldest);
}

void SqliteConnection::interrupt()
{
    // Counted and asked in one step against a statement's baseline
    // (interruptsSoFar()): one that lands in a statement after the
    // baseline is always counted there.
    QMutexLocker lock(&interruptMutex_);
    if (!db_)
        return;
    ++interrupts_;
    sqlite3_interrupt(db_);
}

int SqliteConnection::interruptsSoFar() const
{
    QMutexLocker lock(&interruptMutex_);
    return interrupts_;
}

void SqliteConnection::setCancelCheck(std::function<bool()> cancelled)
{
    cancelled_ = std::move(cancelled);
    if (db_)
        sqlite3_progress_handler(db_, cancelled_ ? 1000 : 0, cancelled_ ? &SqliteConnection::progress : nullptr, this);
}

int SqliteConnection::progress(void* self)
{
    SqliteConnection& c = *static_cast<SqliteConnection*>(self);
    if (!c.cancelled_ || !c.cancelled_())
        return 0;
    // A stop too: one inside a virtual table's constructor comes back as
    // SQLITE_ERROR.
    QMutexLocker lock(&c.interruptMutex_);
    ++c.interrupts_;
    return 1;
}

int SqliteConnection::busyWait(void* self, int attempts)
{
    SqliteConnection& c = *static_cast<SqliteConnection*>(self);
    if (c.cancelled_ && c.cancelled_())
        return 0;
    if (attempts == 0)
        c.waited_ = 0;
    // A read-only connection (a backup's) waits as a reader: it interrupts
    // nobody.
    const bool reader = c.yields_ || c.readOnly_;
    if (c.waited_ >= (reader ? kReaderWaitMs : c.builds_ ? kBuilderWaitMs : writerWaitMs.load()))
        return 0;
    // A piece that waits for another program, or for the lock of a writer
    // that waits for it, holds up the writer, or a read of the program that
    // its commit holds up (the main connection's look at the search file):
    // it gives way.
    if (c.builds_ && c.waited_ >= kPieceGivesWayMs && FileTraffic::instance().pieceAwaited(c.fileName_))
        return 0;
    // A writer's large transaction wants to write pages before its commit:
    // it goes on without.
    if (!reader && !c.builds_ && c.wantsSpillLock())
        return 0;
    if (!reader) {
        // A writer: readers of this process that give way stop their
        // statements, which frees the file for this one. Asked at every
        // attempt, since a reader may start a statement just after. A
        // builder's short transaction is waited for; with neither, the lock
        // is another program's: busy at once, as ever (a builder waits for
        // any holder).
        // A piece that holds no write lock on kelm.db waits only for the
        // readers of the search file (at its commit).
        const bool spared = c.builds_ && c.db_ && sqlite3_txn_state(c.db_, "main") != SQLITE_TXN_WRITE;
        const FileTraffic::Wait wait = FileTraffic::instance().lockBusy(c.fileName_, &c, c.builds_, spared);
        if (wait == FileTraffic::Wait::Busy)
            return 0;
        // A writer waits out a builder's piece, however long the machine
        // takes for it: its time-out counts from the piece's end, and the
        // builder begins no other piece while it waits.
        if (wait == FileTraffic::Wait::ForPiece)
            ++waitsForPieces;
        else
            ++c.waited_;
    } else if (!c.yields_ && FileTraffic::instance().pieceRuns(c.fileName_)) {
        // A read-only connection waits out a builder's piece as a writer
        // does, uncounted, but stops no search for it.
        FileTraffic::instance().awaitPiece(c.fileName_);
        ++waitsForPieces;
    } else {
        ++c.waited_;
    }
    // 1 ms steps, so a freed lock is taken at once.
    sqlite3_sleep(1);
    return 1;
}

bool SqliteConnection::wantsSpillLock() const
{
    // Every file of the transaction is written, and no COMMIT runs (a
    // COMMIT puts SQLite back in autocommit mode before it takes its
    // locks): the lock wanted is the exclusive one that writing a full
    // cache's pages before the commit takes. Busy, SQLite keeps the pages
    // in memory; waited for, a reader of another program would cost the
    // whole wait at every page the cache cannot take.
    if (!db_ || sqlite3_get_autocommit(db_) || sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE)
        return false;
    return !companion_ || !companion_->attached()
           || sqlite3_txn_state(db_, companion_->schemaName().toUtf8().constData()) == SQLITE_TXN_WRITE;
}

ErrorCodeString SqliteConnection::lastError() const
{
    return ErrorCodeString(1000 + (sqlite3_errcode(db_) & 0xFF), QString::fromUtf8(sqlite3_errmsg(db_)));
}

namespace {

// The texts of SqliteConnection::control_: the statements around every
// read and save, whose parsing was a share of a short read.
const char* const kControlTexts[] = {"BEGIN TRANSACTION;", "BEGIN IMMEDIATE TRANSACTION;", "COMMIT;", "ROLLBACK;"};

} // namespace

ErrorCodeString SqliteConnection::exec(const char* sql)
{
    static_assert(std::size(kControlTexts) == sizeof(control_) / sizeof(control_[0]), "one statement a text");
    for (size_t i = 0; i < std::size(kControlTexts); ++i) {
        if (std::strcmp(sql, kControlTexts[i]) != 0)
            continue;
        if (!control_[i] && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &control_[i], nullptr) != SQLITE_OK) {
            sqlite3_finalize(control_[i]);
            control_[i] = nullptr;
            break;
        }
        const int rc = sqlite3_step(control_[i]);
        const ErrorCodeString error = rc == SQLITE_DONE ? ErrorCodeString() : lastError();
        sqlite3_reset(control_[i]);
        return error;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return ErrorCodeString();
    ErrorCodeString error(1000 + (rc & 0xFF),
                          message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_free(message);
    return error;
}

sqlite3_stmt* SqliteConnection::cached(const QString& sql, ErrorCodeString& error, bool ahead)
{
    CachedList::iterator entry;
    bool found = false;
    const auto same = byTextData_.constFind(textData(sql));
    if (same != byTextData_.constEnd()) {
        entry = same.value();
        found = true;
    } else {
        const auto it = cache_.constFind(sql);
        if (it != cache_.constEnd()) {
            entry = it.value();
            found = true;
        }
    }
    if (found) {
        // A run makes it the warmest; preparing it again changes nothing.
        if (!ahead) {
            used_.splice(used_.end(), entry->ahead ? ahead_ : used_, entry);
            entry->ahead = false;
        }
        return entry->stmt;
    }
    // One at a time, the least recently used first, as SQLite's own Tcl
    // binding keeps its statements: the listing's own count and page stay
    // while texts typed once go.
    while (!cache_.isEmpty() && (cache_.size() >= kCacheLimit || cachedLength_ + sql.size() > kCachedTextLength))
        evictOne();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), text.size(), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
        != SQLITE_OK) {
        error = lastError();
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // Only a text of exactly one statement is kept; others run statement by
    // statement.
    const QByteArray rest = QByteArray(tail, static_cast<int>(text.constData() + text.size() - tail)).trimmed();
    if (!stmt || !rest.isEmpty()) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    CachedList& list = ahead ? ahead_ : used_;
    entry = list.insert(list.end(), Cached{sql, stmt, ahead});
    cache_.insert(entry->sql, entry);
    byTextData_.insert(textData(entry->sql), entry);
    cachedLength_ += sql.size();
    return stmt;
}

ErrorCodeString SqliteConnection::step(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText,
                                       int& paramIndex, const RowOutput& out)
{
    KeyValueArray* rows = out.rows;
    const RowSink* sink = out.sink;
    // A text given without values runs as sqlite3_exec would run it: any
    // parameter in it stays NULL.
    const int count = params.isEmpty() ? 0 : sqlite3_bind_parameter_count(stmt);
    QVector<QByteArray> held;
    // ASCII texts go into one buffer, sized first (for every text, ASCII or
    // not) so that it never moves while SQLite holds pointers into it.
    int asciiBytes = 0;
    for (int i = paramIndex; i < paramIndex + count && i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.userType() == QMetaType::QString)
            asciiBytes += static_cast<const QString*>(v.constData())->size();
        else if (numbersAsText && isNumber(v))
            asciiBytes += kNumberBytes;
    }
    if (bound_.size() < asciiBytes)
        bound_.resize(asciiBytes);
    char* ascii = bound_.data();
    for (int i = 1; i <= count; ++i) {
        if (paramIndex >= params.size()) {
            sqlite3_clear_bindings(stmt);
            return ErrorCodeString(1000 + SQLITE_RANGE, QStringLiteral("Missing value for parameter %1").arg(i));
        }
        const QVariant& value = params.at(paramIndex++);
        int bound = SQLITE_OK;
        if (value.userType() == QMetaType::QString && copyAscii(*static_cast<const QString*>(value.constData()), ascii)) {
            const int n = static_cast<const QString*>(value.constData())->size();
            // Never a null pointer: an empty text is "", not NULL.
            bound = sqlite3_bind_text(stmt, i, n == 0 ? "" : ascii, n, SQLITE_STATIC);
            ascii += n;
        } else if (numbersAsText && isNumber(value)) {
            const int n = writeNumber(value, ascii);
            bound = sqlite3_bind_text(stmt, i, ascii, n, SQLITE_STATIC);
            ascii += n;
        } else {
            bound = bindValue(stmt, i, value, held);
        }
        if (bound != SQLITE_OK) {
            const ErrorCodeString error = lastError();
            sqlite3_clear_bindings(stmt);
            return error;
        }
    }
    ErrorCodeString result;
    const int columns = sqlite3_column_count(stmt);
    // Column names in key order, each once (a later column of the same name
    // wins), so that rows are built by appending to the map.
    QVector<QPair<QString, int>> order;
    bool named = false;
    // The first row's map, copied for every later row whose values then
    // replace its own in key order.
    KeyValues shape;
    // The one row handed to `sink`, its nodes made for the first row.
    KeyValues streamed;
    std::unique_ptr<SqliteRow> cellRow;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            result = lastError();
            break;
        }
        if (out.cells) {
            if (!cellRow)
                cellRow.reset(new SqliteRow(stmt));
            (*out.cells)(*cellRow);
            continue;
        }
        if (!rows && !sink)
            continue;
        if (!named) {
            named = true;
            QMap<QString, int> byName;
            for (int c = 0; c < columns; ++c)
                byName.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)), c);
            for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
                order.append(qMakePair(it.key(), it.value()));
            if (sink) {
                for (const auto& column : qAsConst(order))
                    streamed.insert(streamed.constEnd(), column.first, QString());
            }
        }
        if (sink) {
            auto cell = streamed.begin();
            for (const auto& column : qAsConst(order)) {
                readCell(stmt, column.second, cell.value());
                ++cell;
            }
            (*sink)(streamed);
            continue;
        }
        KeyValues row = shape;
        auto cell = row.begin();
        for (const auto& column : qAsConst(order)) {
            QString value;
            // SQLite renders a REAL with 15 digits; the shortest round-trip
            // text keeps every double exactly as the record wrote it.
            const int type = sqlite3_column_type(stmt, column.second);
            if (type == SQLITE_FLOAT) {
                value = toDbText(sqlite3_column_double(stmt, column.second));
            } else if (type == SQLITE_INTEGER) {
                // The decimal text SQLite would give, without its conversion.
                value = QString::number(sqlite3_column_int64(stmt, column.second));
            } else {
                const unsigned char* text = sqlite3_column_text(stmt, column.second);
                if (text)
                    value = decode(text, sqlite3_column_bytes(stmt, column.second));
            }
            if (shape.isEmpty() && !order.isEmpty()) {
                row.insert(row.constEnd(), column.first, value);
            } else {
                cell.value() = value;
                ++cell;
            }
        }
        if (shape.isEmpty())
            shape = row;
        rows->append(row);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // A large text is not kept for the life of the connection.
    if (bound_.size() > kKeptBoundBytes)
        bound_ = QByteArray();
    return result;
}

ErrorCodeString SqliteConnection::runStatement(const SqlStatement& statement, const RowOutput& out)
{
    if (out.prepareOnly) {
        ErrorCodeString error;
        if (statement.sql.size() <= kCacheableLength) {
            cached(statement.sql, error, true);
        } else {
            static std::atomic<bool> said{false};
            if (!said.exchange(true))
                qWarning().noquote() << QStringLiteral("A statement of %1 characters is not prepared ahead: the cache "
                                                       "keeps statements of up to %2.")
                                            .arg(statement.sql.size())
                                            .arg(kCacheableLength);
        }
        return error;
    }
    int paramIndex = 0;
    if (statement.sql.size() <= kCacheableLength) {
        ErrorCodeString error;
        sqlite3_stmt* stmt = cached(statement.sql, error);
        if (error.errorCode != 0)
            return error;
        if (stmt) {
            const int before = sqlite3_total_changes(db_);
            error = step(stmt, statement.params, statement.numbersAsText, paramIndex, out);
            if (error.errorCode != 0)
                return error;
            if (paramIndex != statement.params.size())
                return tooManyValues();
            if (!statement.checkTable.isEmpty() && sqlite3_total_changes(db_) == before)
                return checkSkippedInsert(statement);
            return ErrorCodeString();
        }
    }
    const QByteArray sql = statement.sql.toUtf8();
    const char* pos = sql.constData();
    const char* end = pos + sql.size();
    while (pos < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, pos, static_cast<int>(end - pos), &stmt, &tail) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return lastError();
        }
        pos = tail;
        if (!stmt)
            continue; // blanks or a comment
        const int before = sqlite3_total_changes(db_);
        ErrorCodeString error = step(stmt, statement.params, statement.numbersAsText, paramIndex, out);
        sqlite3_finalize(stmt);
        if (error.errorCode != 0)
            return error;
        if (!statement.checkTable.isEmpty() && sqlite3_total_changes(db_) == before) {
            error = checkSkippedInsert(statement);
            if (error.errorCode != 0)
                return error;
        }
    }
    if (paramIndex != statement.params.size())
        return tooManyValues();
    return ErrorCodeString();
}

ErrorCodeString SqliteConnection::checkSkippedInsert(const SqlStatement& statement)
{
    QString sql = QStringLiteral("SELECT count(*) AS n FROM \"%1\" WHERE \"recordKey\" = ?")
                      .arg(QString(statement.checkTable).replace(QLatin1Char('"'), QLatin1String("\"\"")));
    QVector<QVariant> params{statement.checkKey};
    for (int i = 0; i < statement.checkColumns.size() && i < statement.checkValues.size(); ++i) {
        sql += QStringLiteral(" AND \"%1\" IS ?")
                   .arg(QString(statement.checkColumns.at(i)).replace(QLatin1Char('"'), QLatin1String("\"\"")));
        params.append(statement.checkValues.at(i));
    }
    KeyValueArray rows;
    SqlStatement check(sql, params);
    check.numbersAsText = statement.numbersAsText;
    RowOutput out;
    out.rows = &rows;
    const ErrorCodeString error = runStatement(check, out);
    if (error.errorCode != 0)
        return error;
    if (!rows.isEmpty() && rows.first().value(QStringLiteral("n")).toLongLong() > 0)
        return ErrorCodeString();
    return ErrorCodeString(1000 + SQLITE_CONSTRAINT,
                           QStringLiteral("UNIQUE constraint failed: %1.recordKey (key %2 holds another row)")
                               .arg(statement.checkTable, statement.checkKey.toString()));
}

namespace {

// A source that gives `batch` once.
SqlBatchSource once(const SqlBatch& batch)
{
    return [&batch, given = false](SqlBatch& next, ErrorCodeString&) mutable {
        if (given)
            return false;
        given = true;
        next = batch;
        return true;
    };
}

} // namespace

ErrorCodeString SqliteConnection::runBatch(const SqlBatch& batch, KeyValueArray* rows)
{
    RowOutput out;
    out.rows = rows;
    return runBatchesTo(once(batch), out, &batch);
}

ErrorCodeString SqliteConnection::runSearchBatch(const SqlBatch& batch, KeyValueArray* rows)
{
    RowOutput out;
    out.rows = rows;
    return runBatchesTo(once(batch), out, &batch, true);
}

ErrorCodeString SqliteConnection::prepareAhead(const SqlStatement& statement, bool searchTables)
{
    RowOutput out;
    out.prepareOnly = true;
    const SqlBatch batch{statement};
    return runBatchesTo(once(batch), out, &batch, searchTables);
}

ErrorCodeString SqliteConnection::runStreamed(const SqlStatement& statement, const RowSink& sink)
{
    RowOutput out;
    out.sink = &sink;
    return runAlone(statement, out);
}

ErrorCodeString SqliteConnection::runStreamed(const SqlStatement& statement, const CellSink& sink)
{
    RowOutput out;
    out.cells = &sink;
    return runAlone(statement, out);
}

ErrorCodeString SqliteConnection::runAlone(const SqlStatement& statement, const RowOutput& out)
{
    const SqlBatch batch{statement};
    return runBatchesTo(once(batch), out, &batch);
}

ErrorCodeString SqliteConnection::runBatches(const SqlBatchSource& next, KeyValueArray* rows)
{
    RowOutput out;
    out.rows = rows;
    return runBatchesTo(next, out);
}

void SqliteConnection::attachCompanion()
{
    // Only between transactions.
    if (!db_ || !companion_ || !sqlite3_get_autocommit(db_) || !companion_->attach(db_))
        return;
    // Attached again: whoever held it before is looked at anew.
    companionHeldAt_ = 0;
    if (beginWrite("BEGIN IMMEDIATE TRANSACTION;").errorCode != 0)
        return;
    ErrorCodeString guarded = companion_->guard(db_, true);
    if (guarded.errorCode == 0)
        guarded = companion_->beforeOwnCommit(db_);
    ErrorCodeString ended = guarded;
    if (guarded.errorCode == 0) {
        const WriterWaits waiting(writerFile());
        ended = exec("COMMIT;");
    }
    // A COMMIT that gave up (another program reads the search file) leaves
    // the transaction open, with kelm.db's lock: rolled back.
    if (ended.errorCode != 0)
        rollBack();
    endMainOnly();
    companion_->ended(ended.errorCode == 0);
}

bool SqliteConnection::readsOnly(const SqlBatch& batch, bool ahead)
{
    for (const SqlStatement& statement : batch) {
        if (statement.sql.size() > kCacheableLength)
            return false;
        ErrorCodeString error;
        sqlite3_stmt* stmt = cached(statement.sql, error, ahead);
        if (!stmt || !sqlite3_stmt_readonly(stmt))
            return false;
    }
    return true;
}

void SqliteConnection::pickLock(const char* schema, QString* text)
{
    // Picked outside the transaction: a read in it would take a lock that
    // cannot wait for the write lock.
    text->clear();
    const QString quoted = QString::fromUtf8(schema).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray sql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND rootpage > 0 "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rootpage LIMIT 1")
                               .arg(quoted)
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &raw, nullptr) == SQLITE_OK
        && sqlite3_step(raw) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        *text = QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE 0")
                    .arg(quoted, QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")));
    }
    sqlite3_finalize(raw);
}

int SqliteConnection::takeLock(const QString& text, ErrorCodeString* error)
{
    sqlite3_stmt* stmt = cached(text, *error);
    if (!stmt)
        return SQLITE_ERROR;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        *error = lastError();
    sqlite3_reset(stmt);
    return rc;
}

void SqliteConnection::endMainOnly()
{
    if (!mainOnly_ || (db_ && !sqlite3_get_autocommit(db_)))
        return;
    mainOnly_ = false;
    FileTraffic::instance().endMainOnly(fileName_);
}

const QByteArray* SqliteConnection::writerFile() const
{
    return !builds_ && !yields_ && !readOnly_ ? &fileName_ : nullptr;
}

bool SqliteConnection::piecesSpareFile() const
{
    return builds_ && companion_ && companion_->attached();
}

ErrorCodeString SqliteConnection::beginWrite(const char* otherwise, bool piece, bool companionAside)
{
    const bool attached = companion_ && companion_->attached();
    const WriterWaits waiting(writerFile());
    const bool heldOfLate = !companionAside && companionHeldOfLate();
    // A builder's piece takes the companion's write lock, and kelm.db's
    // read lock (it reads kelm.db, and its commit writes the companion
    // alone): readers of kelm.db alone go on beside it. A writer takes
    // kelm.db's lock, and the companion's too while a piece may run: a
    // companion it had read first could not wait for a piece's lock when
    // it comes to write it.
    const bool writer = attached && writerFile();
    piece = piece && attached;
    const QByteArray companionSchema = attached ? companion_->schemaName().toUtf8() : QByteArray();
    // A write transaction on both files would make every commit one of two
    // files, with a super-journal and its syncs, also when the search file
    // is left as it was: both are locked only beside a piece.
    for (int attempt = 0; attached && attempt < 2; ++attempt) {
        if (companionLock_.isEmpty() && (piece || writer))
            pickLock(companionSchema.constData(), &companionLock_);
        if (mainLock_.isEmpty())
            pickLock("main", &mainLock_);
        // A search file without a table yet: its first write makes page 1
        // (its journal then looks hot), so kelm.db's lock stands for it.
        const bool onCompanion = piece && !companionLock_.isEmpty();
        bool both = false;
        if (writer && !companionLock_.isEmpty() && !mainOnly_) {
            mainOnly_ = FileTraffic::instance().beginMainOnly(fileName_);
            both = !mainOnly_ && !companionAside && !heldOfLate;
        }
        const QString& first = onCompanion ? companionLock_ : mainLock_;
        if (first.isEmpty())
            break;
        ErrorCodeString result = exec("BEGIN TRANSACTION;");
        if (result.errorCode != 0) {
            endMainOnly();
            return result;
        }
        int rc = takeLock(first, &result);
        if (rc == SQLITE_DONE && both) {
            rc = takeLock(companionLock_, &result);
            // Its lock held past the wait (by another program: a piece's
            // waits do not count): the save goes on without its part, and
            // it is made again after, rather than the save failing.
            if ((rc & 0xFF) == SQLITE_BUSY && !piece && !sqlite3_get_autocommit(db_)) {
                noteCompanionHeld();
                companion_->begun(db_, true);
                return ErrorCodeString();
            }
        }
        if (rc == SQLITE_DONE && onCompanion)
            rc = takeLock(QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1"), &result);
        if (rc == SQLITE_DONE) {
            // Without the companion's lock beside a piece: its part left out.
            companion_->begun(db_, writer && (companionAside || heldOfLate));
            return ErrorCodeString();
        }
        rollBack();
        // Busy or interrupted: as a write lock taken at BEGIN fails. A table
        // gone meanwhile: another.
        if ((rc & 0xFF) != SQLITE_ERROR && (rc & 0xFF) != SQLITE_SCHEMA)
            return result;
        mainLock_.clear();
        companionLock_.clear();
    }
    if (writer && !mainOnly_)
        mainOnly_ = FileTraffic::instance().beginMainOnly(fileName_);
    const ErrorCodeString result = exec(otherwise);
    if (result.errorCode == 0 && companion_ && !sqlite3_get_autocommit(db_))
        companion_->begun(db_);
    endMainOnly();
    return result;
}

ErrorCodeString SqliteConnection::runBatchesTo(const SqlBatchSource& next, const RowOutput& out, const SqlBatch* known,
                                               bool confirm)
{
    attachCompanion();
    // Inside a transaction of beginTransaction() the batches are a savepoint
    // of it: a failure undoes them alone, and the outer transaction decides.
    const bool nested = !sqlite3_get_autocommit(db_);
    // The rows changed before the savepoint: a rollback to it leaves these.
    if (nested && companion_)
        companion_->savepoint();
    // While a builder makes a structure of the file, a writer takes the
    // write lock first (waiting for the builder's short transaction): a
    // deferred one that read first could not wait when it comes to write.
    // So does every writer of a file with its search file attached. A batch
    // that only reads takes no write lock, so it writes no journal.
    const bool reads = known && readsOnly(*known, out.prepareOnly);
    bool write = false;
    struct Traffic
    {
        SqliteConnection& c;
        bool deferred = false;
        ~Traffic()
        {
            c.readsCompanion_ = false;
            if (c.yields_)
                c.running_ = false;
            if (!deferred)
                return;
            FileTraffic::instance().endDeferred(c.fileName_);
        }
    } traffic{*this};
    // Before its lock: a piece that asks after it stops this one.
    if (confirm)
        readsCompanion_ = true;
    if (yields_)
        running_ = true;
    if (!nested && !yields_ && !builds_ && !readOnly_ && !reads) {
        if ((companion_ && companion_->attached()) || !FileTraffic::instance().beginDeferred(fileName_, this))
            write = true;
        else
            traffic.deferred = true;
    }
    // An interrupt asked while the batch runs stopped one of its reads,
    // whatever that read then answered: a look for a table that it stopped
    // finds none, and one stopped inside a virtual table's constructor
    // fails as SQLITE_ERROR. Neither counts; the batch was interrupted.
    // Taken before the transaction begins: one asked before it lands in no
    // statement of it (the first to start clears it), one asked after it
    // is counted.
    const int interrupts = interruptsSoFar();
    const auto stopped = [&] { return interruptsSoFar() != interrupts; };
    // After the baseline: a piece's stop between the two is taken for a save's.
    if (yields_)
        FileTraffic::instance().clearStoppedByPiece(this);
    ErrorCodeString result = nested  ? exec("SAVEPOINT kelm_batch;")
                             : write ? beginWrite("BEGIN IMMEDIATE TRANSACTION;")
                                     : exec("BEGIN TRANSACTION;");
    if (result.errorCode != 0)
        return result;
    if (!nested)
        startReplay(write);
    const int replayedBefore = replay_.size();
    const auto notConfirmed = [] {
        return ErrorCodeString(CompanionFile::kNotConfirmed, QStringLiteral("The search tables are not confirmed"));
    };
    const auto interrupted = [] { return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted")); };
    QStringList texts;
    if (confirm && known) {
        for (const SqlStatement& statement : *known)
            texts << statement.sql;
    }
    if (confirm && (!(companion_ && companion_->confirmed(db_, texts)) || stopped())) {
        if (nested) {
            exec("ROLLBACK TO kelm_batch;");
            exec("RELEASE kelm_batch;");
        } else {
            rollBack();
        }
        // Stopped for a save, the reader runs again; otherwise a builder
        // looks at them again.
        if (stopped())
            return interrupted();
        if (companion_)
            companion_->notConfirmed();
        return notConfirmed();
    }
    SqlBatch batch;
    QString failing;
    while (result.errorCode == 0) {
        batch.clear();
        if (!next(batch, result))
            break;
        for (const SqlStatement& statement : qAsConst(batch)) {
            result = runStatement(statement, out);
            if (result.errorCode != 0) {
                failing = statement.sql;
                break;
            }
            keepForReplay(statement);
        }
    }
    if (result.errorCode != 0 && stopped())
        result = interrupted();
    // Any other failure of a read of the search tables (one gone since the
    // statement was made, a damaged page, the statement's own error): the
    // template, and the file looked at again when the failure says so.
    if (confirm && result.errorCode != 0 && result.errorCode != 1000 + SQLITE_INTERRUPT) {
        if (companion_)
            companion_->failed(db_, result, failing);
        result = notConfirmed();
    }
    if (nested) {
        if (result.errorCode == 0)
            return exec("RELEASE kelm_batch;");
        if (!sqlite3_get_autocommit(db_)) {
            exec("ROLLBACK TO kelm_batch;");
            exec("RELEASE kelm_batch;");
            if (companion_)
                companion_->rolledBackToSavepoint();
            if (!replay_.truncate(replayedBefore))
                dropReplay();
        }
        return result;
    }
    if (result.errorCode == 0) {
        result = commit();
        if (result.errorCode == 0)
            return result;
    }
    if (companion_)
        companion_->ended(false);
    // A failed statement or COMMIT: undo it all. After some errors SQLite has
    // already ended the transaction, and there is nothing to roll back.
    rollBack();
    return result;
}

ErrorCodeString SqliteConnection::beginTransaction()
{
    if (!sqlite3_get_autocommit(db_))
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("A transaction is already open"));
    attachCompanion();
    const ErrorCodeString result = beginWrite("BEGIN IMMEDIATE TRANSACTION;", builds_ && inPiece_);
    if (result.errorCode == 0)
        startReplay(true);
    return result;
}

ErrorCodeString SqliteConnection::endTransaction(bool commit)
{
    // An error inside may have made SQLite end the transaction already: then
    // nothing of it is left to commit.
    if (sqlite3_get_autocommit(db_)) {
        endMainOnly();
        return commit ? ErrorCodeString(1000 + SQLITE_ABORT, QStringLiteral("The transaction was rolled back"))
                      : ErrorCodeString();
    }
    if (commit) {
        ErrorCodeString result = this->commit();
        if (result.errorCode == 0)
            return result;
        rollBack();
        return result;
    }
    if (companion_)
        companion_->ended(false);
    return rollBack();
}

ErrorCodeString SqliteConnection::rollBack()
{
    // An interrupt that lands as the ROLLBACK starts stops it too (a reader
    // is interrupted at every try a writer makes for the lock it holds):
    // asked again, so that no transaction and its lock stay open.
    dropReplay();
    ErrorCodeString result;
    for (int attempt = 0; attempt < kRollBackAttempts && !sqlite3_get_autocommit(db_); ++attempt)
        result = exec("ROLLBACK;");
    endMainOnly();
    return sqlite3_get_autocommit(db_) ? ErrorCodeString() : result;
}

void SqliteConnection::rowChanged(void* self, int op, const char* dbName, const char* table, long long rowid)
{
    auto* connection = static_cast<SqliteConnection*>(self);
    if (qstrcmp(dbName, "main") == 0 && connection->companion_)
        connection->companion_->rowChanged(op, table, rowid);
}

ErrorCodeString SqliteConnection::commit()
{
    ErrorCodeString result = companion_ ? companion_->beforeCommit(db_) : ErrorCodeString();
    if (result.errorCode == 0) {
        // Its wait for the exclusive locks holds back a builder's next piece.
        const WriterWaits waiting(writerFile());
        result = exec("COMMIT;");
    }
    // A COMMIT that had kelm.db's exclusive lock (SQLite takes it first) and
    // waited in vain for the companion's (another program reads it) is
    // rolled back and runs again without its part; one that waited for
    // kelm.db's fails, as ever.
    const bool held = result.errorCode == 1000 + SQLITE_BUSY && !sqlite3_get_autocommit(db_) && companion_
                      && companion_->attached() && lockOf(db_, "main") == SQLITE_LOCK_EXCLUSIVE
                      && lockOf(db_, companion_->schemaName().toUtf8().constData()) < SQLITE_LOCK_EXCLUSIVE;
    endMainOnly();
    if (companion_)
        companion_->ended(result.errorCode == 0);
    const bool replay = replayable_ && result.errorCode != 0 && (sqlite3_get_autocommit(db_) || held);
    replayable_ = false;
    ReplayLog statements = std::move(replay_);
    replay_ = ReplayLog();
    if (held)
        noteCompanionHeld();
    if (replay && held)
        rollBack();
    return replay ? saveWithoutCompanion(statements, result) : result;
}

void SqliteConnection::startReplay(bool write)
{
    replay_.clear();
    replayable_ = write && companion_ && companion_->attached();
}

void SqliteConnection::keepForReplay(const SqlStatement& statement)
{
    // A statement the log cannot keep (its file failed): a failure of the
    // companion then fails the save.
    if (replayable_ && !replay_.append(statement))
        dropReplay();
}

void SqliteConnection::dropReplay()
{
    replayable_ = false;
    replay_.clear();
}

bool SqliteConnection::companionHeldOfLate() const
{
    return companionHeldAt_ != 0 && FileTraffic::steadyMs() - companionHeldAt_ < kCompanionHeldMs;
}

void SqliteConnection::noteCompanionHeld()
{
    companionHeldAt_ = qMax<qint64>(1, FileTraffic::steadyMs());
}

ErrorCodeString SqliteConnection::saveWithoutCompanion(ReplayLog& statements, const ErrorCodeString& failure)
{
    // SQLite rolled the whole transaction back: it runs again, leaving the
    // companion as it was (unpaired by this commit, it is made again).
    qWarning().noquote() << "Search tables left out of a save, to be made again: their part of it failed:"
                         << failure.toString();
    ErrorCodeString result = beginWrite("BEGIN IMMEDIATE TRANSACTION;", false, true);
    if (result.errorCode != 0)
        return result;
    companion_->standAside();
    result = statements.forEach([this](const SqlStatement& statement) { return runStatement(statement, RowOutput()); });
    if (result.errorCode == 0) {
        result = companion_->beforeCommit(db_);
        if (result.errorCode == 0)
            result = exec("COMMIT;");
    }
    endMainOnly();
    companion_->ended(result.errorCode == 0);
    if (result.errorCode != 0)
        rollBack();
    return result;
}

qint64 SqliteConnection::waitsForPiecesMade()
{
    return waitsForPieces.load();
}

bool SqliteConnection::prepareLibrary()
{
    // Every temporary table a statement materializes (the CTEs of a search)
    // has a page cache of its own, and SQLite's first allocation for a cache
    // is 20 pages at once. Where the allocator has given that memory back to
    // the system since, the statement pays a page fault for each page: a
    // small count took 3 to 5 times as long.
    static const bool prepared = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    // Before any connection, and after the configuration: it starts SQLite.
    SqliteFileGuard::install();
    return prepared;
}

void SqliteConnection::setWriterWaitMs(int ms)
{
    writerWaitMs = ms > 0 ? ms : kWriterWaitMs;
}

void SqliteConnection::setStatementHook(StatementHook hook)
{
    StatementHooks& hooks = statementHooks();
    QMutexLocker lock(&hooks.mutex);
    hooks.hook = std::move(hook);
}

int SqliteConnection::traced(unsigned type, void* self, void* statement, void*)
{
    const StatementHook hook = statementHook();
    if (type != SQLITE_TRACE_STMT || !hook)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    char* text = sqlite3_expanded_sql(stmt);
    const QString sql = QString::fromUtf8(text ? text : sqlite3_sql(stmt));
    sqlite3_free(text);
    hook(*static_cast<SqliteConnection*>(self), sql);
    return 0;
}

int SqliteConnection::authorized(void* self, int action, const char* table, const char* column, const char*, const char*)
{
    const StatementHook hook = statementHook();
    if (action == SQLITE_READ && hook && table && column)
        hook(*static_cast<SqliteConnection*>(self),
             QStringLiteral("read %1.%2").arg(QString::fromUtf8(table), QString::fromUtf8(column)));
    return SQLITE_OK;
}

bool SqliteConnection::readersBusy() const
{
    return FileTraffic::instance().readersBusy(fileName_, this);
}

void SqliteConnection::readerRequests(QSet<quint64>* busy, QSet<quint64>* open, bool companionOnly) const
{
    FileTraffic::instance().readerRequests(fileName_, this, busy, open, companionOnly);
}

quint64 SqliteConnection::newRequest()
{
    static std::atomic<quint64> requests{0};
    return ++requests;
}

void SqliteConnection::setMaking(bool making)
{
    FileTraffic::instance().setMaking(this, making);
}

void SqliteConnection::waitWhileMaking(int watchedMade, const std::function<bool()>& stop) const
{
    waitsForMaking_ = true;
    FileTraffic::instance().waitWhileMaking(fileName_, watchedMade, stop);
    waitsForMaking_ = false;
}

void SqliteConnection::setGraced(const QSet<quint64>& requests)
{
    FileTraffic::instance().setGraced(fileName_, requests);
}

bool SqliteConnection::requestGraced() const
{
    return FileTraffic::instance().graced(fileName_, request_);
}

void SqliteConnection::waitForPieceEnd(const std::function<bool()>& stop) const
{
    FileTraffic::instance().waitForPieceEnd(this, stop);
}

void SqliteConnection::structureMade()
{
    FileTraffic::instance().structureMade(fileName_);
}

int SqliteConnection::structuresMade() const
{
    return FileTraffic::instance().structuresMade(fileName_);
}

bool SqliteConnection::builderOpen() const
{
    return FileTraffic::instance().builderOpen(fileName_, this);
}

bool SqliteConnection::pieceWaitsForReaders() const
{
    return FileTraffic::instance().pieceWaitsFor(this);
}

bool SqliteConnection::takeStoppedByPiece()
{
    return FileTraffic::instance().takeStoppedByPiece(this);
}

bool SqliteConnection::runsStatement() const
{
    return running_ || (inRequest_ && !waitsForMaking_);
}

bool SqliteConnection::runsPiece() const
{
    return inPiece_;
}

bool SqliteConnection::giveWay()
{
    if (!db_)
        return false;
    interrupt();
    return true;
}

bool SqliteConnection::companionAttached()
{
    attachCompanion();
    return db_ && companion_ && companion_->attached();
}

bool SqliteConnection::companionConfirmed()
{
    attachCompanion();
    if (!db_ || !companion_ || !companion_->attached())
        return false;
    const bool outside = sqlite3_get_autocommit(db_);
    readsCompanion_ = true;
    const auto read = qScopeGuard([this] { readsCompanion_ = false; });
    for (;;) {
        const int interrupts = interruptsSoFar();
        if (outside && exec("BEGIN TRANSACTION;").errorCode != 0)
            return false;
        const bool present = companion_->confirmed(db_);
        // A read: a COMMIT an interrupt stopped is rolled back, not left open.
        if (outside && exec("COMMIT;").errorCode != 0)
            rollBack();
        if (interruptsSoFar() == interrupts)
            return present;
        // Stopped for a save or by a request before this one's, a look of
        // it answered nothing: asked again.
        if (!outside || (cancelled_ && cancelled_()))
            return false;
    }
}

ErrorCodeString SqliteConnection::runBuildStep(const StepBuild& build, int amount, bool resume,
                                               StepBuild::Progress* progress)
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    if (builds_) {
        // Deferred transactions begun before this builder was there end
        // first (the later ones take the write lock at their start), and
        // writers that wait for the lock go first.
        // Known as running before it asks: a writer that begins after it
        // takes both locks, one that began before holds the piece back.
        for (int waited = 0;; ++waited) {
            inPiece_ = true;
            if (FileTraffic::instance().mayBeginPiece(fileName_))
                break;
            inPiece_ = false;
            if (waited >= kBuilderWaitMs)
                return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("database is locked"));
            sqlite3_sleep(1);
        }
    }
    // From its first try for the lock: a try holds kelm.db's read lock for
    // a moment, which a writer's COMMIT waits for.
    inPiece_ = builds_;
    const auto pieceEnded = qScopeGuard([this] {
        inPiece_ = false;
        FileTraffic::instance().pieceEnded(fileName_);
    });
    ErrorCodeString result = beginTransaction();
    if (result.errorCode != 0)
        return result;
    if (companion_)
        result = companion_->guard(db_, false);
    if (result.errorCode == 0)
        result = build.step(db_, amount, resume, progress);
    if (result.errorCode == 0 && companion_)
        result = companion_->beforeOwnCommit(db_);
    if (result.errorCode == 0)
        result = exec("COMMIT;");
    if (result.errorCode != 0)
        rollBack();
    // A piece run by a writer (a making in one pass) holds no other piece
    // back once it ends.
    endMainOnly();
    if (companion_)
        companion_->ended(result.errorCode == 0);
    return result;
}

ErrorCodeString SqliteConnection::compact()
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    return exec("VACUUM;");
}

ErrorCodeString SqliteConnection::backupTo(const QString& path)
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    // A file is read through a connection of its own with a small page
    // cache, so that its pages pass through without staying in memory; it
    // sees what is committed. The one step holds the file's read lock from
    // the first page to the last.
    SqliteConnection reader;
    sqlite3* source = db_;
    if (!fileName_.isEmpty()) {
        reader.setNoCompanion(true);
        reader.ownFiles_ = ownFiles_ && !defensive_;
        const ErrorCodeString opened = reader.open(QString::fromUtf8(fileName_), true, false);
        if (opened.errorCode != 0)
            return opened;
        reader.exec("PRAGMA cache_size = -2048;");
        source = reader.db_;
    }
    sqlite3* target = nullptr;
    SqliteFileGuard::install();
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString message = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    const int closed = sqlite3_close(target);
    if (rc == SQLITE_OK && closed != SQLITE_OK)
        rc = closed;
    if (rc == SQLITE_OK)
        return ErrorCodeString();
    return ErrorCodeString(1000 + (rc & 0xFF), QStringLiteral("Backup failed: ") + message);
}

QStringList SqliteConnection::columnNames(const QString& sql, QString* error, bool* prepared)
{
    QStringList names;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    *prepared = false;
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &stmt, &tail) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return names;
    }
    if (!stmt)
        return names;
    *prepared = true;
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    sqlite3_finalize(stmt);
    return names;
}

ErrorCodeString SqliteConnection::runUserQuery(const QString& sql, const QVector<QVariant>& values,
                                               KeyValueArray* rows)
{
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    UserQueryGuard guard;
    sqlite3_set_authorizer(db_, authorizeUserQuery, &guard);
    struct Cleanup
    {
        SqliteConnection* c;
        sqlite3_stmt* stmt = nullptr;
        ~Cleanup()
        {
            sqlite3_finalize(stmt);
            if (c->hooked_)
                sqlite3_set_authorizer(c->db_, &SqliteConnection::authorized, c);
            else
                sqlite3_set_authorizer(c->db_, nullptr, nullptr);
        }
    } cleanup{this};

    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &cleanup.stmt, &tail) != SQLITE_OK) {
        if (!guard.refusal.isEmpty())
            return refused(guard.refusal);
        return lastError();
    }
    if (!cleanup.stmt)
        return ErrorCodeString(); // blanks or comments only

    // Whatever follows must compile to nothing: blanks, comments, ";".
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &next, &after);
        const bool more = rc != SQLITE_OK || next;
        sqlite3_finalize(next);
        if (more)
            return refused(QStringLiteral("only one statement may run"));
        if (after == tail)
            break;
        tail = after;
    }
    if (!sqlite3_stmt_readonly(cleanup.stmt))
        return refused(QStringLiteral("the statement would change a database"));

    int paramIndex = 0;
    RowOutput out;
    out.rows = rows;
    ErrorCodeString result = step(cleanup.stmt, values, false, paramIndex, out);
    if (result.errorCode == 0 && paramIndex != values.size())
        result = tooManyValues();
    if (result.errorCode != 0 && !guard.refusal.isEmpty())
        result = refused(guard.refusal);
    return result;
}
