/*
 * Checks that files written, copied or moved into a folder end up in the folder that was opened,
 * even if its name or a name in it is a link. Each test builds a small tree in a temporary folder,
 * lets HeldFolder act on it and compares what is left. The calls that add a file return an empty
 * string on success and a reason otherwise. A HeldFolder goes by the folder it opened rather than
 * by its path, and the ids it gives out tie a later check or removal to the file that was made.
 */
#include "core/HeldFolder.h"
#include "core/OwnFolder.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marker tells a file that cannot be opened from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The QFile closes on return, so the data is in the file for whatever the test does next.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace

// Files copied and moved into a folder of the program's own never go
// through a link, at the folder's name or at the file's, nor block on a
// FIFO; what stands at the new name stays.
class TestOwnFolder : public QObject
{
    Q_OBJECT

private slots:
    // "done" tells whether the copy must succeed. The move has its own rule in the test, as a FIFO
    // can be moved though not copied.
    void intoTheFolderOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("done");
        QTest::newRow("own folder") << "own" << true;
        QTest::newRow("the folder a link") << "folder link" << false;
        QTest::newRow("a link at the new name") << "name link" << false;
        QTest::newRow("a file at the new name") << "name file" << false;
        QTest::newRow("the source a FIFO") << "fifo" << false;
    }

    void intoTheFolderOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, done);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString elsewhere = dir.filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(elsewhere));
        // Both kinds of link lead to this file or its folder, so its content shows whether a write
        // went through one.
        const QString letter = QDir(elsewhere).filePath(QStringLiteral("letter.txt"));
        QVERIFY(writeFile(letter, "theirs"));
        const QString folder = dir.filePath(QStringLiteral("Archives"));
        if (kind == QLatin1String("folder link"))
            QVERIFY(QFile::link(elsewhere, folder));
        else
            QVERIFY(OwnFolder::make(folder).isEmpty());
        const QString target = QDir(folder).filePath(QStringLiteral("a.db"));
        if (kind == QLatin1String("name link"))
            QVERIFY(QFile::link(letter, target));
        if (kind == QLatin1String("name file"))
            QVERIFY(writeFile(target, "kept"));
        const QString source = dir.filePath(QStringLiteral("kelm.db"));
        // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
        // copy that simply opened the source would hang the test.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else
            QVERIFY(writeFile(source, "mine"));

        // The temporary HeldFolder opens the folder for this one call and is gone at the end of
        // the statement.
        const QString copied = HeldFolder(folder).copyIn(source, QStringLiteral("a.db"));
        QCOMPARE(copied.isEmpty(), done);
        if (done) {
            QCOMPARE(contentOf(target), QByteArray("mine"));
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
            // Only the user may read and write the copy, whatever mode the source has.
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
        // After a good copy a.db is taken, so the move goes to b.db; the other rows try a.db
        // again.
        const QString moved = HeldFolder(folder).moveIn(source, done ? QStringLiteral("b.db") : QStringLiteral("a.db"));
        // The FIFO can be moved because moving a name need not open the file. Its row also shows
        // that the failed copy left nothing at a.db, since a taken name is refused.
        QCOMPARE(moved.isEmpty(), done || kind == QLatin1String("fifo"));
        if (done)
            QCOMPARE(contentOf(QDir(folder).filePath(QStringLiteral("b.db"))), QByteArray("mine"));

        // What the links lead to, and what stood at the name, as they were.
        QCOMPARE(contentOf(letter), QByteArray("theirs"));
        // Catches a new file made through the folder link, which the content of letter.txt would
        // not show.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("letter.txt")});
        if (kind == QLatin1String("name file"))
            QCOMPARE(contentOf(target), QByteArray("kept"));
        // The link was not replaced by a file either.
        if (kind == QLatin1String("name link"))
            QVERIFY(QFileInfo(target).isSymLink());
    }

    // A folder held open, then exchanged with a link to Documents: what is
    // made, copied or moved in it lands in the folder held, private to the
    // user, its name through the descriptor reaches it, and its path is
    // told only while the folder stands at its name.
    void heldFolderKeepsItsFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(documents));
        const QString folder = dir.filePath(QStringLiteral("Archives"));
        QVERIFY(OwnFolder::make(folder).isEmpty());
        // The link is made beforehand because an exchange needs both names to exist.
        const QString moved = dir.filePath(QStringLiteral("moved"));
        QVERIFY(QFile::link(documents, moved));
        const QString source = dir.filePath(QStringLiteral("kelm.db"));
        QVERIFY(writeFile(source, "mine"));

        // Opened before the exchange, so the descriptor stays with the real folder whatever its
        // name becomes.
        const HeldFolder held(folder);
        QVERIFY(held.isOpen());
        // RENAME_EXCHANGE swaps the two names in one step. After the first call "Archives" is the
        // link and "moved" the real folder; the second call undoes this.
        const auto exchange = [&] {
            return ::renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD,
                               QFile::encodeName(moved).constData(), RENAME_EXCHANGE)
                   == 0;
        };
        QVERIFY(exchange());
        // Filled in by the calls below, so that later calls can ask for this very file and not
        // just for its name.
        HeldFolder::Id mark;
        HeldFolder::Id copy;
        QCOMPARE(held.write(QStringLiteral("mark"), QByteArray("told"), &mark), QString());
        QCOMPARE(held.copyIn(source, QStringLiteral("copy.db"), &copy), QString());
        QCOMPARE(held.moveIn(source, QStringLiteral("set aside.db")), QString());
        // The name is taken now and write() does not replace what stands there: the file still
        // holds "told" further down.
        QVERIFY(!held.write(QStringLiteral("mark"), QByteArray("again")).isEmpty());
        QVERIFY(!mark.isNull() && !copy.isNull());
        QVERIFY(!held.reaches(QStringLiteral("mark"), mark));
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // Works although the folder's own path leads to Documents at this point.
        QCOMPARE(contentOf(held.heldName(QStringLiteral("copy.db"))), QByteArray("mine"));
        QCOMPARE(contentOf(QDir(moved).filePath(QStringLiteral("mark"))), QByteArray("told"));
        QCOMPARE(contentOf(QDir(moved).filePath(QStringLiteral("set aside.db"))), QByteArray("mine"));

        QVERIFY(exchange());
        QVERIFY(held.reaches(QStringLiteral("mark"), mark));
        // The right name with the id of another file is not enough.
        QVERIFY(!held.reaches(QStringLiteral("mark"), copy));
        for (const QString& name : {QStringLiteral("mark"), QStringLiteral("copy.db")}) {
            struct stat st;
            // lstat looks at the name itself, so a link there would not pass for the file.
            QCOMPARE(::lstat(QFile::encodeName(held.filePath(name)).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
        // A file is removed only as the one made.
        QVERIFY(!held.remove(QStringLiteral("mark"), copy));
        // Needs the refused removal above to have left the file in place.
        QVERIFY(held.remove(QStringLiteral("mark"), mark));
        // The name "source" is free again because moveIn took the file away from it.
        QVERIFY(held.moveOut(QStringLiteral("set aside.db"), source));
        QCOMPARE(contentOf(source), QByteArray("mine"));
    }

    // A file written whole stands only under its passing name until its
    // last byte is written and synced; one whose source fails leaves
    // nothing, and what a cut-off write left at the passing name is no
    // obstacle. Rows: how the write ends.
    void writtenWholeUnderItsPassingName_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("whole") << "whole";
        QTest::newRow("its source fails") << "fails";
        QTest::newRow("after a cut-off write") << "left";
        QTest::newRow("over a file that stands") << "stands";
        QTest::newRow("replaced") << "replace";
    }

    void writtenWholeUnderItsPassingName()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const HeldFolder held(dir.path());
        QVERIFY(held.isOpen());
        const QString name = QStringLiteral("copy.db");
        const QString passing = HeldFolder::passingName(name);
        QCOMPARE(passing, QStringLiteral(".copy.db.partial"));
        QVERIFY(HeldFolder::isPassingName(passing) && !HeldFolder::isPassingName(name));
        // Puts a leftover at the passing name, as a write that was cut off would.
        if (how == QLatin1String("left"))
            QVERIFY(writeFile(held.filePath(passing), "cut"));
        if (how == QLatin1String("stands") || how == QLatin1String("replace"))
            QVERIFY(writeFile(held.filePath(name), "older"));
        int calls = 0;
        // Stays true only if, at each call of the source, the passing file exists already and the
        // final name does not, except in the row where an older file stands there from the start.
        bool midway = true;
        // Feeds the write in pieces: two calls give "part" and the third returns 0 for the end,
        // which makes "partpart". In the "fails" row the second call returns -1, when one piece
        // has already been handed over. The size argument is ignored, so the buffer needs room for
        // at least 4 bytes.
        const HeldFolder::Source next = [&](char* buffer, qint64) -> qint64 {
            // Seen in the middle of the write.
            midway = midway && held.holds(passing) && held.holds(name) == (how == QLatin1String("stands"));
            if (++calls > 2)
                return 0;
            if (how == QLatin1String("fails") && calls == 2)
                return -1;
            std::memcpy(buffer, "part", 4);
            return 4;
        };
        QString why;
        // replace() takes the bytes at once and may put them over a file that stands; write() asks
        // the source and refuses a taken name.
        if (how == QLatin1String("replace"))
            why = held.replace(name, QByteArray("newer"));
        else
            why = held.write(name, next);
        QCOMPARE(why.isEmpty(), how == QLatin1String("whole") || how == QLatin1String("left")
                                    || how == QLatin1String("replace"));
        // replace() has no source to look from, and a write to a taken name may be refused before
        // the source is asked.
        if (how != QLatin1String("replace") && how != QLatin1String("stands"))
            QVERIFY(midway);
        QVERIFY(!held.holds(passing));
        // Empty means that no file may stand at the name. The "left" row expects exactly
        // "partpart", so nothing of the old "cut" may remain in front.
        const QByteArray expected = how == QLatin1String("fails")     ? QByteArray()
                                    : how == QLatin1String("stands")  ? QByteArray("older")
                                    : how == QLatin1String("replace") ? QByteArray("newer")
                                                                      : QByteArray("partpart");
        QCOMPARE(held.holds(name), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(contentOf(held.filePath(name)), expected);
    }
};

KELM_TEST_GUILESS_MAIN(TestOwnFolder)
#include "tst_ownfolder.moc"
