#include "database/FileDamage.h"

#include "database/sqlite/SqliteConnection.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

struct Watch
{
    QMutex mutex;
    const void* owner = nullptr;
    QString path;
    FileDamage::Told told;
    ErrorCodeString damage;
};

Watch& theWatch()
{
    static Watch watch;
    return watch;
}

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

bool FileDamage::mayBe(const ErrorCodeString& failure)
{
    if (failure.errorCode == 1000 + SQLITE_CORRUPT || failure.errorCode == 1000 + SQLITE_NOTADB)
        return true;
    // "NOT NULL constraint failed: kelm_ls_pend.item", "UNIQUE constraint
    // failed: kelm_..."; the user's tables have other names.
    static const QRegularExpression derived(QStringLiteral("constraint failed: (temp\\.|main\\.)?\"?kelm_"));
    return failure.errorCode == 1000 + SQLITE_CONSTRAINT && derived.match(failure.errorString).hasMatch();
}

ErrorCodeString FileDamage::of(const ErrorCodeString& failure, SqliteConnection& db)
{
    if (!mayBe(failure))
        return ErrorCodeString();
    const auto damage = [](const ErrorCodeString& checked) {
        return checked.errorCode == 1000 + SQLITE_CORRUPT || checked.errorCode == 1000 + SQLITE_NOTADB;
    };
    const ErrorCodeString pages = db.quickCheck();
    if (damage(pages))
        return pages;
    // Whole pages may still hold a table and indexes that disagree (a lost
    // write): the tables the failure names (a constraint's, a statement's),
    // or the whole file where it names none.
    const ErrorCodeString rows = db.integrityCheck(db.tablesNamedIn(failure.errorString));
    return damage(rows) ? rows : ErrorCodeString();
}

void FileDamage::watch(const void* owner, const QString& dbPath, Told told)
{
    Watch& w = theWatch();
    QMutexLocker lock(&w.mutex);
    w.owner = owner;
    w.path = absolute(dbPath);
    w.told = std::move(told);
    w.damage = ErrorCodeString();
}

void FileDamage::unwatch(const void* owner)
{
    Watch& w = theWatch();
    QMutexLocker lock(&w.mutex);
    if (w.owner != owner)
        return;
    w.owner = nullptr;
    w.path.clear();
    w.told = nullptr;
    w.damage = ErrorCodeString();
}

ErrorCodeString FileDamage::met(const QString& dbPath, const ErrorCodeString& failure, SqliteConnection& db)
{
    if (!mayBe(failure))
        return failure;
    Watch& w = theWatch();
    {
        QMutexLocker lock(&w.mutex);
        if (w.path.isEmpty() || w.path != absolute(dbPath))
            return failure;
        // Known already: the file is not checked again at every save.
        if (!w.damage.isOk())
            return w.damage;
    }
    const ErrorCodeString damage = of(failure, db);
    if (damage.isOk())
        return failure;
    QMutexLocker lock(&w.mutex);
    if (w.path != absolute(dbPath) || !w.damage.isOk())
        return damage;
    w.damage = damage;
    // Told under the lock: a watch that ends waits for the call.
    if (w.told)
        w.told(damage);
    return damage;
}
