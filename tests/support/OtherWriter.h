#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Another program on a database file, as a tool that takes no lock file of
// ours: it begins a transaction of the given kind ("IMMEDIATE" holds the
// write lock, "EXCLUSIVE" every lock), writes Tag 555 named `tagName`,
// prints "held", and commits (printing "committed") when a line arrives
// on its standard input or the channel closes.
class OtherWriter
{
public:
    OtherWriter() = delete;

    static void start(QProcess& process, const QString& path, const char* begin, const QString& tagName)
    {
        const QString script = QStringLiteral(R"py(
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)
c.execute("BEGIN " + sys.argv[2])
c.execute("INSERT INTO Tag (recordKey, tagName, insertedBy, insertedDateTime, dirty) "
          "VALUES (555, ?, 'tool', '2024-01-05 00:00:00.000', 0)", (sys.argv[3],))
print("held", flush=True)
sys.stdin.readline()
c.execute("COMMIT")
print("committed", flush=True)
)py");
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"), script, path, QString::fromLatin1(begin), tagName});
    }

    // Whether it holds its transaction ("held" printed).
    static bool held(QProcess& process, int ms = 10000)
    {
        return process.waitForReadyRead(ms) && process.readLine().trimmed() == QByteArray("held");
    }

    // Lets it commit and end (killed when it does not).
    static void finish(QProcess& process)
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
    }
};
