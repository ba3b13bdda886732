// A builder's pieces, what they give back, and what the connection wrote.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/CheckReport.h"
#include "database/sqlite/FileLooks.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// While a piece runs, nothing commits but its own COMMIT. An interrupt, a
// full disk or an I/O error that stops one of its writes makes SQLite roll
// the whole transaction back: a statement after that would run, and
// commit, on its own. Its commit is turned into a rollback.
struct PieceCommits
{
    bool own = false;
    static int hook(void* self) { return static_cast<PieceCommits*>(self)->own ? 0 : 1; }
};

} // namespace

ErrorCodeString SqliteConnection::runBuildStep(const StepBuild& build, int amount, bool resume,
                                               StepBuild::Progress* progress)
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    if (!locks_.beginPiece())
        return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("database is locked"));
    const auto pieceEnded = qScopeGuard([this] { locks_.pieceEnded(); });
    // An interrupt asked while the piece runs stopped one of its statements,
    // whatever the step made of that failure (a look that it stopped finds
    // nothing): the piece is rolled back. Taken before the transaction
    // begins, as a batch takes it.
    const int interrupts = locks_.interruptsSoFar();
    ErrorCodeString result = beginTransaction();
    if (result.errorCode != 0)
        return result;
    PieceCommits commits;
    sqlite3_commit_hook(db_, &PieceCommits::hook, &commits);
    const auto unhooked = qScopeGuard([this] { sqlite3_commit_hook(db_, nullptr, nullptr); });
    // After each part: the transaction is still open, or nothing more runs.
    const auto stillOpen = [this](ErrorCodeString& r) {
        if (r.errorCode == 0 && sqlite3_get_autocommit(db_))
            r = ErrorCodeString(1000 + SQLITE_ABORT, QStringLiteral("The transaction was rolled back"));
    };
    if (companion_)
        result = companion_->guard(db_, false);
    stillOpen(result);
    if (result.errorCode == 0)
        result = build.step(db_, amount, resume, progress);
    stillOpen(result);
    if (result.errorCode == 0 && companion_)
        result = companion_->beforeOwnCommit(db_);
    stillOpen(result);
    if (locks_.interruptsSoFar() != interrupts)
        result = ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted"));
    commits.own = true;
    if (result.errorCode == 0)
        result = exec("COMMIT;");
    if (result.errorCode != 0)
        rollBack();
    // A piece run by a writer (a making in one pass) holds no other piece
    // back once it ends.
    locks_.endMainOnly();
    if (companion_)
        companion_->ended(result.errorCode == 0);
    return result;
}

ErrorCodeString SqliteConnection::giveBack(const StepBuild& build, qint64* given)
{
    *given = 0;
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    if (!build.giveBack)
        return ErrorCodeString();
    if (!sqlite3_get_autocommit(db_))
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("A transaction is open"));
    return build.giveBack(db_, given);
}

int SqliteConnection::takeWrittenPages()
{
    if (!db_)
        return 0;
    int pages = 0;
    int highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highest, 1);
    return pages;
}

int SqliteConnection::mainPageSize()
{
    unsigned char header[100];
    qint64 size = 0;
    if (!db_ || !FileLooks::readHeader(db_, "main", header, &size) || size < 100)
        return 0;
    const int pageSize = header[16] << 8 | header[17];
    return pageSize == 1 ? 65536 : pageSize;
}

qint64 SqliteConnection::totalChanges() const
{
    return db_ ? qint64(sqlite3_total_changes64(db_)) : 0;
}

bool SqliteConnection::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

namespace {

// A check's rows: "ok" alone where it found nothing, otherwise damage
// (1011) that names what it found after `found`.
ErrorCodeString checkAnswer(const char* heading, const KeyValueArray& rows, const QString& column,
                            const QString& found)
{
    QStringList answer;
    for (const KeyValues& row : rows) {
        const QString line = row.value(column);
        if (line != QLatin1String("ok"))
            answer << line;
    }
    if (!answer.isEmpty() || rows.isEmpty())
        return ErrorCodeString(1000 + SQLITE_CORRUPT, found + CheckReport::logged(heading, answer));
    return ErrorCodeString();
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

ErrorCodeString SqliteConnection::quickCheck()
{
    KeyValueArray rows;
    const ErrorCodeString read = runBatch({SqlStatement(QStringLiteral("PRAGMA main.quick_check"))}, &rows);
    if (read.errorCode != 0)
        return read;
    return checkAnswer(Q_FUNC_INFO, rows, QStringLiteral("quick_check"), QStringLiteral("the check of its pages found: "));
}

ErrorCodeString SqliteConnection::integrityCheck(const QStringList& tables)
{
    SqlBatch batch;
    for (const QString& table : tables)
        batch.append(SqlStatement(QStringLiteral("PRAGMA main.integrity_check(%1)").arg(quotedName(table))));
    if (tables.isEmpty())
        batch.append(SqlStatement(QStringLiteral("PRAGMA main.integrity_check")));
    KeyValueArray rows;
    const ErrorCodeString read = runBatch(batch, &rows);
    if (read.errorCode != 0)
        return read;
    return checkAnswer(Q_FUNC_INFO, rows, QStringLiteral("integrity_check"),
                       tables.isEmpty() ? QStringLiteral("the check of the whole file found: ")
                                        : QStringLiteral("the check of %1 found: ").arg(tables.join(QStringLiteral(", "))));
}

QStringList SqliteConnection::tablesNamedIn(const QString& text)
{
    KeyValueArray rows;
    if (runBatch({SqlStatement(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY rowid"))},
                 &rows)
            .errorCode
        != 0)
        return QStringList();
    QStringList named;
    for (const KeyValues& row : qAsConst(rows)) {
        const QString name = row.value(QStringLiteral("name"));
        const QRegularExpression word(QStringLiteral("(^|[^\\w$])") + QRegularExpression::escape(name)
                                      + QStringLiteral("($|[^\\w$])"));
        if (!name.isEmpty() && word.match(text).hasMatch())
            named << name;
    }
    return named;
}
