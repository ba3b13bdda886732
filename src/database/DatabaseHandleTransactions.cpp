/*
 * Runs work as one transaction on the handle's connection and makes standalone copies of the
 * database file. Both open the connection on first need and use the mutex from dbMutex() to keep
 * other users of the connection out. A copy is built under a temporary name beside the target and
 * takes the final name only when complete.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QTemporaryFile>

using namespace dbhandle_detail;

// --- Transactions and copies ------------------------------------------------

ErrorCodeString DatabaseHandle::runInTransaction(const std::function<ErrorCodeString()>& work)
{
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    const ErrorCodeString taken = takeHandles();
    if (taken.errorCode != 0)
        return taken;
    // Gives the mutex back on every way out, including the early returns and an exception thrown
    // by work.
    const auto release = qScopeGuard([] { dbMutex().unlock(); });
    // Inside a transaction of this handle the work is part of it: the
    // outer one's end decides.
    if (connection_->inTransaction())
        return work();
    const ErrorCodeString begun = noteHeld(connection_->beginTransaction());
    if (begun.errorCode != 0) {
        logQueryError(begun);
        return begun;
    }
    const ErrorCodeString worked = work();
    // The work may close the handle, which leaves no connection to end the transaction on.
    if (!connection_)
        return ErrorCodeString(3, QStringLiteral("The connection was closed inside a transaction"));
    // True commits and false rolls back, so any non-zero code from the work undoes its writes.
    const ErrorCodeString ended = noteHeld(connection_->endTransaction(worked.errorCode == 0));
    if (ended.errorCode != 0)
        logQueryError(ended);
    // The work's own error comes first. If it returns 1111 and the rollback fails too, the caller
    // gets 1111 and the other is only logged.
    return damageMet(worked.errorCode != 0 ? worked : ended);
}

ErrorCodeString DatabaseHandle::backupDatabase(const QString& target, bool privateCopy)
{
    if (QFileInfo::exists(target))
        return ErrorCodeString(3, QStringLiteral("File already exists: ") + target);
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    const QFileInfo info(target);
    // Being in the target's folder, the copy can be renamed without moving its data. The suffix
    // adds seven bytes, and QTemporaryFile replaces the six X's one for one, so the length checked
    // below is also that of the real name.
    const QString work = info.dir().filePath(info.fileName() + QStringLiteral(".XXXXXX"));
    // The copy is made under the work name through SQLite, which takes no
    // longer path.
    const int bytes = QFile::encodeName(QDir(work).absolutePath()).size();
    if (bytes > SqliteLibrary::databasePathBytes())
        return ErrorCodeString(3, QStringLiteral("Cannot copy the database to %1: its copy's path of %2 bytes passes "
                                                 "the %3 bytes that SQLite takes for a path")
                                      .arg(target)
                                      .arg(bytes)
                                      .arg(SqliteLibrary::databasePathBytes()));
    // Removes its file when it goes out of scope, so each failure below cleans up the copy until
    // setAutoRemove(false).
    QTemporaryFile copy(work);
    if (!copy.open())
        return ErrorCodeString(3, QStringLiteral("Could not create a file beside ") + target);
    copy.close();
    // A copy that failed goes with its journal.
    const QString copyJournal = copy.fileName() + QStringLiteral("-journal");
    ErrorCodeString result;
    {
        // Held for the copying alone; the stripping afterwards works on the new file.
        QMutexLocker lock(&dbMutex());
        result = connection_->backupTo(copy.fileName());
    }
    // The search tables are local: a copy goes without them.
    if (result.errorCode == 0)
        result = stripLocalSearch(copy.fileName());
    if (result.errorCode != 0) {
        // isFile() follows links, so a link is ruled out separately and only a plain file is
        // removed.
        if (QFileInfo(copyJournal).isFile() && !QFileInfo(copyJournal).isSymLink())
            QFile::remove(copyJournal);
        return result;
    }
    // Set before the rename, so the file has its final rights when it appears as target: 0600 for
    // a private copy, otherwise 0664.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    copy.setPermissions(privateCopy ? owner
                                    : owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther);
    if (!copy.rename(target))
        return ErrorCodeString(3, QStringLiteral("Could not rename the copy to ") + target);
    copy.setAutoRemove(false);
    return ErrorCodeString();
}
