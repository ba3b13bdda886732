#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Another program reading a database file: it begins a read transaction,
// reads the Tag table (so it holds the file's shared lock, which a
// writer's COMMIT must wait for), prints "held", and ends its transaction
// (printing "ended") when a line arrives on its standard input or the
// channel closes.
class OtherReader
{
public:
    OtherReader() = delete;

    static void start(QProcess& process, const QString& path)
    {
        const QString script = QStringLiteral(R"py(
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)
c.execute("BEGIN")
c.execute("SELECT COUNT(*) FROM Tag").fetchall()
print("held", flush=True)
sys.stdin.readline()
c.execute("COMMIT")
print("ended", flush=True)
)py");
        process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    }

    // Whether it holds its read transaction ("held" printed).
    static bool held(QProcess& process, int ms = 10000)
    {
        return process.waitForReadyRead(ms) && process.readLine().trimmed() == QByteArray("held");
    }

    // Asks it to end its transaction, without waiting.
    static void letGo(QProcess& process) { process.write("\n"); }

    // Lets it end (killed when it does not).
    static void finish(QProcess& process)
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
    }
};
