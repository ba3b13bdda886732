/*
 * Checks that QFileFlush puts text into its file at once, reopens the file when it has to, and
 * keeps what it could not write for a later try. The tests cause real failures: they close the
 * file behind the object's back, remove its folder or cap the file size, then compare error code,
 * pending text and content. A code is 0 for success and otherwise 1300 plus the QFileDevice error,
 * so OpenError, 5, gives 1305. Pending text goes out before new text, and closing or destroying
 * the object is the last try.
 */
#include "core/QFileFlush.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// The marker keeps a missing file apart from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Caps the size of files this process may write while it lives; writes past
// the cap fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Ignored before the limit drops, since the default action of SIGXFSZ ends the process.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit goes down. A process may raise it again up to the hard limit without
        // privileges, which lift() depends on.
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    // May run twice, by hand and from the destructor; "active" makes sure the limit is restored
    // once. The limit goes back first, so the signal stays ignored until the cap is gone.
    void lift()
    {
        if (active)
            setrlimit(RLIMIT_FSIZE, &previous);
        active = false;
        std::signal(SIGXFSZ, previousHandler);
    }
    bool isActive() const { return active; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    bool active = false;
};

} // namespace

class TestQFileFlush : public QObject
{
    Q_OBJECT

private slots:
    void writesAndFlushes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        QFileFlush file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QCOMPARE(file.writeText("first\n").errorCode, 0);
        // Visible to a reader at once: nothing waits in a buffer.
        QCOMPARE(contentOf(path), QByteArray("first\n"));
        // The text is written as UTF-8: 2 bytes for the first character and 3 for the euro sign.
        QCOMPARE(file.writeText(QStringLiteral("\u00e9\u20ac\n")).errorCode, 0);
        QCOMPARE(contentOf(path), QByteArray("first\n\xc3\xa9\xe2\x82\xac\n"));
        QVERIFY(file.pendingText().isEmpty());
        QCOMPARE(file.metaObject()->className(), "QFileFlush");
        QCOMPARE(file.metaObject()->superClass(), &QFile::staticMetaObject);
    }

    void reopensForAppend_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("closed by someone else") << "closed";
        QTest::newRow("opened read-only") << "readonly";
        QTest::newRow("never opened") << "never";
    }

    void reopensForAppend()
    {
        QFETCH(QString, state);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("one\n");
        }
        QFileFlush file(path);
        if (state == "closed") {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
            // The qualified call goes past QFileFlush::close(), so the object finds its file
            // closed without having closed it itself.
            file.QFile::close();
        } else if (state == "readonly") {
            QVERIFY(file.open(QIODevice::ReadOnly));
        }
        // In none of the three states can the file be written as it stands, so this call has to
        // reopen it. It must append, or "one" would be lost.
        const ErrorCodeString result = file.writeText("two\n");
        QCOMPARE(result.errorCode, 0);
        QVERIFY(file.isOpen());
        QCOMPARE(contentOf(path), QByteArray("one\ntwo\n"));
    }

    // The file's folder is gone: the reopen fails, the text waits for the
    // next call and lands once the folder is back.
    void reopenFailureKeepsTextPending()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("results");
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("points.csv");
        QFileFlush file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.writeText("a\n").errorCode, 0);
        // Closed first, because an open descriptor would still take writes after its file is
        // removed, and no error would show.
        file.QFile::close();
        QVERIFY(QDir(folder).removeRecursively());

        const ErrorCodeString result = file.writeText("b\n");
        QCOMPARE(result.errorCode, 1305);
        QVERIFY(!result.errorString.isEmpty());
        QCOMPARE(result.errorString, file.errorString());
        QCOMPARE(file.pendingText(), QByteArray("b\n"));

        // A repeated failure adds to the pending text in the order of the calls.
        QCOMPARE(file.writeText("c\n").errorCode, 1305);
        QCOMPARE(file.pendingText(), QByteArray("b\nc\n"));

        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(file.writeText("d\n").errorCode, 0);
        QVERIFY(file.pendingText().isEmpty());
        // "a" went with the removed folder; the new file starts with the text that waited.
        QCOMPARE(contentOf(path), QByteArray("b\nc\nd\n"));
    }

    // A write that falls short keeps only the part the file did not take.
    void shortWriteRetriesOnlyTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("short.txt");
        QFileFlush file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        {
            // The file may grow to 10 bytes, so of the 16 sent the digits are taken and the six
            // bytes of "ABCDEF" stay pending.
            FileSizeLimit limit(10);
            QVERIFY(limit.isActive());
            const ErrorCodeString result = file.writeText("0123456789ABCDEF");
            // The cap holds for the whole process, including test output that goes to a file, so
            // it is lifted before the results are checked.
            limit.lift();
            QCOMPARE(result.errorCode, 1300 + int(QFileDevice::WriteError));
            QCOMPARE(result.errorString, file.errorString());
            QCOMPARE(file.pendingText(), QByteArray("ABCDEF"));
        }
        QCOMPARE(contentOf(path), QByteArray("0123456789"));
        // The rest goes out ahead of the newline. Sending all 16 bytes again would put the digits
        // in twice.
        QCOMPARE(file.writeText("\n").errorCode, 0);
        QCOMPARE(contentOf(path), QByteArray("0123456789ABCDEF\n"));
    }

    void closeWritesPending()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("results");
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("points.csv");
        QFileFlush file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.QFile::close();
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(file.writeText("kept\n").errorCode, 1305);
        QVERIFY(QDir().mkpath(folder));
        // Here close() has to reopen the file, write what waits and close it again.
        file.close();
        QVERIFY(!file.isOpen());
        QVERIFY(file.pendingText().isEmpty());
        QCOMPARE(contentOf(path), QByteArray("kept\n"));
    }

    // Text that still cannot be written at the end is reported, not dropped
    // silently.
    void lossAtEndIsReported_data()
    {
        QTest::addColumn<bool>("viaDestructor");
        QTest::newRow("close") << false;
        QTest::newRow("destructor") << true;
    }

    void lossAtEndIsReported()
    {
        QFETCH(bool, viaDestructor);
        QTemporaryDir dir;
        const QString folder = dir.filePath("results");
        QVERIFY(QDir().mkpath(folder));
        // Held by pointer so that the destructor can run in the middle of the test, once the
        // expected message is set up.
        auto file = std::make_unique<QFileFlush>(QDir(folder).filePath("points.csv"));
        QVERIFY(file->open(QIODevice::WriteOnly));
        file->QFile::close();
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(file->writeText(QStringLiteral("12.5;\u00b5A\n")).errorCode, 1305);

        const QString signature = viaDestructor ? QStringLiteral("virtual QFileFlush::~QFileFlush()")
                                                : QStringLiteral("virtual void QFileFlush::close()");
        // Has to come before the call that warns; the test fails if no such message arrives.
        // QDebug prints the line break in a quoted string as a backslash and an n, which the
        // pattern has to escape.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^" + QRegularExpression::escape(signature)
                                                + " Could not write to \".*points\\.csv\" \"1305: .+\""
                                                  " Lost text: \"12\\.5;\u00b5A\\\\n\"$"));
        if (viaDestructor) {
            file.reset();
        } else {
            file->close();
            // Once its loss is reported the text is given up and no longer counts as pending.
            QVERIFY(file->pendingText().isEmpty());
            QVERIFY(!file->isOpen());
        }
        // The last try does not create the missing folder.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

KELM_TEST_GUILESS_MAIN(TestQFileFlush)
#include "tst_qfileflush.moc"
