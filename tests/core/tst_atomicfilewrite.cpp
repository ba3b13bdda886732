/*
 * Runs writeFileAtomically against real files in a temporary directory, once for a plain
 * replacement and twice for writes that must fail. A failed call has to return false and fill the
 * error text. The cases share no state, since each makes its own directory.
 */
#include "core/AtomicFileWrite.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A file that can't be opened reads as "<missing>", so a lost file is not mistaken for an empty
// one.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestAtomicFileWrite : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.json"));
        // The first text is the longer one, so a leftover tail would show up in the comparison.
        QVERIFY(writeFileAtomically(path, "first, a longer text"));
        QVERIFY(writeFileAtomically(path, "second"));
        QCOMPARE(contentOf(path), QByteArray("second"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.json")});
    }

    // A write cut short (here by a file-size limit, which also binds a
    // privileged user) leaves the old file as it was and no temporary file.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.json"));
        QVERIFY(writeFileAtomically(path, "old"));

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process; once ignored, the write past the limit returns an
        // error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit drops, so the process may raise it again afterwards.
        small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = writeFileAtomically(path, QByteArray(4096, 'x'), &error);
        // Limit and handler go back before the checks, because a failing QVERIFY returns at once.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(contentOf(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.json")});
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString error;
        QVERIFY(!writeFileAtomically(dir.filePath(QStringLiteral("no/such/a.json")), "x", &error));
        QVERIFY(!error.isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestAtomicFileWrite)
#include "tst_atomicfilewrite.moc"
