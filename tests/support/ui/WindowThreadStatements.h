#pragma once

#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <atomic>

// The statements on one database file (its connections, with what they
// attach) that began on the window's thread while armed: a page or dialog
// that reads or saves there while another program holds the file waits for
// its lock on that thread, however short its wait. Made before the
// connections to watch open (the watch is put on a connection as it opens);
// one at a time in a process.
class WindowThreadStatements
{
public:
    explicit WindowThreadStatements(const QString& databasePath)
        : file(QFileInfo(databasePath).absoluteFilePath())
    {
        SqliteTunables::setStatementHook([this](SqliteConnection& connection, const QString& sql) {
            if (!armed.load() || QThread::currentThread() != QCoreApplication::instance()->thread())
                return;
            if (QFileInfo(QString::fromUtf8(connection.fileName())).absoluteFilePath() != file)
                return;
            QMutexLocker lock(&mutex);
            seen.append(sql.left(200));
        });
    }
    ~WindowThreadStatements() { SqliteTunables::setStatementHook(nullptr); }
    WindowThreadStatements(const WindowThreadStatements&) = delete;
    WindowThreadStatements& operator=(const WindowThreadStatements&) = delete;

    // Counts from now (typically as the other program takes the file)
    // until disarm().
    void arm()
    {
        QMutexLocker lock(&mutex);
        seen.clear();
        armed = true;
    }
    void disarm() { armed = false; }

    QStringList ran() const
    {
        QMutexLocker lock(&mutex);
        return seen;
    }
    // For a failed check: the first few, one a line.
    QString said() const
    {
        const QStringList all = ran();
        return QStringLiteral("%1 statement(s) on the window's thread while held:\n").arg(all.size())
               + all.mid(0, 8).join(QLatin1Char('\n'));
    }

private:
    const QString file;
    std::atomic<bool> armed{false};
    mutable QMutex mutex;
    QStringList seen;
};
