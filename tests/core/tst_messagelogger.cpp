/*
 * Drives MessageLogger mostly through Qt's own message macros and then checks the files it leaves,
 * byte by byte where the layout matters. A test that logs makes a temporary folder, opens a
 * session on it with a file limit and a folder limit, sends messages, and closes the session
 * before it reads the files back. The logger is process-wide state, as are standard error and the
 * locale codec, so sessions follow one another and what a test changes is put back. The path of
 * the current file must be asked for while the session is open, since closing empties it.
 */
#include "core/MessageLogger.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QThread>
#include <QtTest>

#include <unistd.h>

namespace {

// Continuation lines start below the message text: 9 bytes of level, 23 of time stamp, 1 space, 16
// of thread name and 3 for " : " make 52.
const QByteArray kIndent(52, ' ');
const QString kNoticeText = QStringLiteral("Old log file was too large. Created new log file");

// Closes the log even when a check fails, so QTest gets its handler back.
struct LogSession
{
    // Both limits are in bytes: the first for one file, the second for the log files of the folder
    // together.
    LogSession(const QString& dir, quint32 maxFile, quint32 maxDir)
    {
        MessageLogger::init(dir, maxFile, maxDir);
    }
    ~LogSession() { MessageLogger::close(); }
};

// Sends standard error into a file while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        // A QTemporaryFile has neither name nor descriptor until it is opened, and both are needed
        // later.
        file.open();
        // What is still buffered belongs to the old target, so it goes out before the descriptor
        // is switched.
        std::fflush(stderr);
        // The duplicate keeps the real standard error reachable once its descriptor points at the
        // file.
        saved = ::dup(STDERR_FILENO);
        ::dup2(file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    void restore()
    {
        // text() and the destructor both come here; the -1 set by the first call makes later ones
        // do nothing.
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }
    QByteArray text()
    {
        // The first call ends the capture, which also flushes the last output into the file. What
        // is printed to standard error afterwards is not included.
        restore();
        // A second handle starts reading at 0, whatever position the captured output left in the
        // first.
        QFile reader(file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

private:
    QTemporaryFile file;
    int saved = -1;
};

// A file that cannot be opened reads as empty, so callers notice it through their checks of size,
// ending or line count.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QList<QByteArray> linesOf(const QByteArray& content)
{
    // "a\nb\n" splits into "a", "b" and an empty piece; dropping that piece leaves one entry per
    // line. Empty content gives an empty list.
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The prefix "Log_" selects files opened at init, "Log-" those opened by a rollover.
QStringList logFiles(const QString& dir, const QString& prefix)
{
    return QDir(dir).entryList({prefix + QStringLiteral("*.log")}, QDir::Files, QDir::Name);
}

// Takes int rather than QtMsgType so that a data row can pass 99. No Qt macro sends such a value,
// so it goes straight to the handler with an empty context; the four types listed take the usual
// way through Qt to the installed handler.
void emitMessage(int type, const QString& text)
{
    switch (type) {
    case QtDebugMsg:
        qDebug().noquote() << text;
        break;
    case QtInfoMsg:
        qInfo().noquote() << text;
        break;
    case QtWarningMsg:
        qWarning().noquote() << text;
        break;
    case QtCriticalMsg:
        qCritical().noquote() << text;
        break;
    default:
        MessageLogger::messageHandler(static_cast<QtMsgType>(type), QMessageLogContext(), text);
        break;
    }
}

// QVERIFY returns from this helper only: after a failed check the test is marked as failed, but
// its remaining steps still run.
void makeFile(const QString& path, int size, const QDateTime& modified)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(QByteArray(size, 'x')), qint64(size));
    // Data still buffered would go out when the file closes and set the time to now, so it is
    // flushed before the time is set.
    f.flush();
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TestMessageLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Messages sent straight from a test come from this thread, so their thread field is KELM
        // padded to 16 bytes.
        QThread::currentThread()->setObjectName(QStringLiteral("KELM"));
    }

    // Each row gives a message and the pieces expected around its time stamp. The level field is 9
    // wide, which leaves one space after Critical, the longest name.
    void lineLayout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("threadName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QByteArray>("threadField");
        QTest::addColumn<QByteArray>("body");

        const QByteArray kelm = "KELM            ";
        QTest::newRow("debug") << int(QtDebugMsg) << "KELM" << "plain text"
                               << QByteArray("Debug    ") << kelm << QByteArray("plain text");
        QTest::newRow("info") << int(QtInfoMsg) << "KELM" << "x" << QByteArray("Info     ") << kelm
                              << QByteArray("x");
        QTest::newRow("warning") << int(QtWarningMsg) << "KELM" << "x" << QByteArray("Warning  ")
                                 << kelm << QByteArray("x");
        QTest::newRow("critical") << int(QtCriticalMsg) << "KELM" << "x" << QByteArray("Critical ")
                                  << kelm << QByteArray("x");
        QTest::newRow("other type") << 99 << "KELM" << "x" << QByteArray("Unknown  ") << kelm
                                    << QByteArray("x");
        // CR LF counts as one break and the break at the very end is dropped, so three lines
        // result, of which the second and third are indented.
        QTest::newRow("line breaks") << int(QtInfoMsg) << "KELM" << "first\r\nsecond\nthird\r"
                                     << QByteArray("Info     ") << kelm
                                     << QByteArray("first\n" + kIndent + "second\n" + kIndent + "third");
        // Sixteen is a minimum: this name has 22 bytes and is neither cut nor padded.
        QTest::newRow("long thread name") << int(QtInfoMsg) << "KelmCore-SyncWorker-42" << "x"
                                          << QByteArray("Info     ")
                                          << QByteArray("KelmCore-SyncWorker-42") << QByteArray("x");
        // An empty name still fills the field, so the text keeps its column.
        QTest::newRow("unnamed thread") << int(QtInfoMsg) << "" << "x" << QByteArray("Info     ")
                                        << QByteArray(16, ' ') << QByteArray("x");
        // Padding counts bytes: "Fäden" is six bytes in UTF-8.
        QTest::newRow("non-ASCII thread") << int(QtInfoMsg) << QStringLiteral("F\u00e4den") << "x"
                                          << QByteArray("Info     ")
                                          << QByteArray("F\xc3\xa4" "den          ") << QByteArray("x");
    }

    void lineLayout()
    {
        QFETCH(int, type);
        QFETCH(QString, threadName);
        QFETCH(QString, text);
        QFETCH(QByteArray, level);
        QFETCH(QByteArray, threadField);
        QFETCH(QByteArray, body);

        QTemporaryDir dir;
        QString path;
        const QDateTime before = QDateTime::currentDateTime();
        {
            // 1 MiB per file and 20 MiB per folder are far more than one message needs, so no
            // rollover or clean-up adds lines.
            LogSession session(dir.path(), 1 << 20, 20 << 20);
            path = MessageLogger::currentFilePath();
            if (threadName == QLatin1String("KELM")) {
                emitMessage(type, text);
            } else {
                // The field shows the name of the thread that logs, so any name but KELM needs a
                // worker. Its name is set before it starts, and it is waited for inside the
                // session, so its line is written before the log closes.
                QThread* thread = QThread::create([type, text]() { emitMessage(type, text); });
                thread->setObjectName(threadName);
                thread->start();
                QVERIFY(thread->wait(5000));
                delete thread;
            }
        }
        const QDateTime after = QDateTime::currentDateTime();

        const QByteArray content = readAll(path);
        // Level, stamp and one space take 33 bytes; with more than that, the cut of 23 bytes at 9
        // lies inside the content.
        QVERIFY2(content.size() > 33, content.constData());
        const QDateTime stamp =
            QDateTime::fromString(QString::fromLatin1(content.mid(9, 23)),
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY2(stamp.isValid(), content.constData());
        // The stamp may lie up to one millisecond before the start time taken above.
        QVERIFY(stamp >= before.addMSecs(-1) && stamp <= after);
        // The stamp, checked by now, is copied from the line itself. The comparison therefore
        // covers all other bytes: padding, separators, the final newline, and that nothing follows
        // it.
        const QByteArray expected =
            level + content.mid(9, 23) + ' ' + threadField + " : " + body + '\n';
        QCOMPARE(content, expected);
    }

    void writesUtf8WhateverTheLocale()
    {
        QTextCodec* previous = QTextCodec::codecForLocale();
        // ISO-8859-1 can encode neither the euro sign nor the CJK characters sent below, so a
        // logger that used the locale codec would lose them.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        QTemporaryDir dir;
        QString path;
        {
            LogSession session(dir.path(), 1 << 20, 20 << 20);
            path = MessageLogger::currentFilePath();
            // QDebug prints a char pointer bare and a QString in quotes, which is why only the
            // second text is quoted in the expected bytes.
            qInfo() << "Gr\u00fc\u00dfe" << QStringLiteral("\u20ac \u6e2c\u8a66");
        }
        // A failed check returns from the test at once, so the codec goes back before the first
        // one.
        QTextCodec::setCodecForLocale(previous);
        const QByteArray content = readAll(path);
        // The literal is split because the "e" after \x9f is a hex digit too and would be read as
        // part of the escape.
        QVERIFY2(content.endsWith(
                     " : Gr\xc3\xbc\xc3\x9f" "e \"\xe2\x82\xac \xe6\xb8\xac\xe8\xa9\xa6\"\n"),
                 content.constData());
    }

    void firstFileAndDescriptor()
    {
        QTemporaryDir dir;
        // -1 stands for no open log file, before init as well as after close.
        QCOMPARE(MessageLogger::fileDescriptor(), -1);
        const QDateTime before = QDateTime::currentDateTime();
        {
            // Neither "nested" nor "Logs" exists yet, so init has to create the whole path. It is
            // given with a trailing slash, the form defaultDir() returns.
            LogSession session(dir.path() + QStringLiteral("/nested/Logs/"), 1 << 20, 20 << 20);
            const QFileInfo file(MessageLogger::currentFilePath());
            QCOMPARE(file.absolutePath(), QDir(dir.path() + "/nested/Logs").absolutePath());
            QVERIFY(MessageLogger::isLogFileName(file.fileName()));
            QVERIFY(file.fileName().startsWith(QLatin1String("Log_")));
            // The stamp starts after the 4 characters of "Log_" and is 23 long, as in the lines,
            // but with separators that suit a file name.
            const QDateTime stamp = QDateTime::fromString(file.fileName().mid(4, 23),
                                                          QStringLiteral("yyyy-MM-dd_HH-mm-ss_zzz"));
            QVERIFY(stamp.isValid() && stamp >= before.addMSecs(-1));
            QVERIFY(MessageLogger::fileDescriptor() >= 0);
        }
        QCOMPARE(MessageLogger::fileDescriptor(), -1);
        QVERIFY(MessageLogger::currentFilePath().isEmpty());

        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Logs/";
        QCOMPARE(MessageLogger::defaultDir(), expected);
        // The default folder has to lie below the root used for tests, or a run could touch the
        // user's own logs.
        QVERIFY(expected.startsWith(TestUserFolders::root()));
    }

    // A line that takes the file over the limit stays in it; the next line
    // opens "Log-<stamp>.log" with the notice first, and the clean-up of the
    // rollover reports on standard error only.
    void rolloverStartsNewFileAndTrims()
    {
        QTemporaryDir dir;
        const QString oldLog = dir.filePath(QStringLiteral("Log_2001-01-01_00-00-00_000.log"));
        // An hour old, so it comes before the session's own files when the oldest is removed
        // first.
        makeFile(oldLog, 1000, QDateTime::currentDateTime().addSecs(-3600));
        const quint32 maxFile = 300;

        // Declared before the session, so it outlives the log and catches what the clean-up
        // prints.
        StderrCapture capture;
        QString firstPath;
        int linesInFirst = 0;
        {
            LogSession session(dir.path(), maxFile, 1200);
            firstPath = MessageLogger::currentFilePath();
            QVERIFY(QFile::exists(oldLog)); // 1000 bytes fit at start
            // A line takes 52 bytes of fields, 6 of text and a newline, 59 in all. Five make 295,
            // within 300; the sixth makes 354, and the new file is there when that call returns,
            // so the loop ends with linesInFirst at 6. The bound of 20 ends it if no rollover
            // comes.
            for (int i = 1; i <= 20 && logFiles(dir.path(), "Log-").isEmpty(); ++i) {
                qInfo().noquote() << QStringLiteral("line %1").arg(i);
                linesInFirst = i;
            }
            qInfo().noquote() << QStringLiteral("after rollover");
        }
        const QByteArray stderrText = capture.text();

        const QStringList rolled = logFiles(dir.path(), "Log-");
        QCOMPARE(rolled.size(), 1);
        QVERIFY(MessageLogger::isLogFileName(rolled.first()));
        // 1000 and 354 bytes together exceed the folder limit of 1200. Without the old log the
        // rest fits, so one removal is enough.
        QVERIFY(!QFile::exists(oldLog));

        const QByteArray first = readAll(firstPath);
        const QList<QByteArray> firstLines = linesOf(first);
        QCOMPARE(firstLines.size(), linesInFirst);
        QVERIFY(firstLines.last().endsWith(" : line " + QByteArray::number(linesInFirst)));
        QVERIFY(first.size() > qint64(maxFile));
        // Without its last line and newline the file has 354 - 58 - 1 = 295 bytes, so it was that
        // line which passed the limit.
        QVERIFY(first.size() - firstLines.last().size() - 1 <= qint64(maxFile));

        const QList<QByteArray> secondLines = linesOf(readAll(dir.filePath(rolled.first())));
        // The notice and one message: the report of the removal is not in the new file either.
        QCOMPARE(secondLines.size(), 2);
        // The notice joins date and time with '_', where ordinary lines have a space; the stamp is
        // 23 characters wide in both. The 12 blanks after KELM fill the thread field.
        const QRegularExpression notice(
            QStringLiteral("^Info     \\d{4}-\\d\\d-\\d\\d_\\d\\d:\\d\\d:\\d\\d\\.\\d{3} KELM {12} : ")
            + QRegularExpression::escape(kNoticeText) + "$");
        QVERIFY2(notice.match(QString::fromUtf8(secondLines.at(0))).hasMatch(),
                 secondLines.at(0).constData());
        QVERIFY(secondLines.at(1).startsWith("Info     "));
        QVERIFY(secondLines.at(1).endsWith(" : after rollover"));

        // The notice goes to standard error as well as to the new file.
        QVERIFY2(stderrText.contains(kNoticeText.toUtf8()), stderrText.constData());
        QVERIFY2(stderrText.contains("static void MessageLogger::cleanLogDir() Removed old log file: \""
                                     + oldLog.toUtf8() + "\""),
                 stderrText.constData());
        QVERIFY(!first.contains("Removed old log file"));
    }

    // Oldest by modification time first; files of other names stay.
    void cleanUpAtInit()
    {
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTime();
        const QString oldest = dir.filePath("Log_2020-01-01_00-00-00_000.log");
        const QString second = dir.filePath("Log-2020-01-02_00-00-00_000.log");
        // Its name bears the earliest date but it was changed last, so an order by name would
        // remove the wrong file.
        const QString newest = dir.filePath("Log_2019-01-01_00-00-00_000.log");
        const QString notes = dir.filePath("notes.txt");
        const QString lookalike = dir.filePath("Log_bad.log");
        makeFile(oldest, 1000, now.addSecs(-3 * 3600));
        makeFile(second, 1000, now.addSecs(-2 * 3600));
        makeFile(newest, 1000, now.addSecs(-3600));
        // This file and the lookalike hold 8000 bytes. If they counted towards the limit of 1500,
        // the newest log would have to go as well.
        makeFile(notes, 5000, now.addSecs(-5 * 3600));
        makeFile(lookalike, 3000, now.addSecs(-4 * 3600));
        QVERIFY(QDir(dir.path()).mkdir("sub"));

        QString path;
        {
            // The three logs hold 3000 bytes. Removing the oldest leaves 2000, removing the second
            // leaves 1000, and that is within 1500, so the clean-up stops there.
            LogSession session(dir.path(), 1 << 20, 1500);
            path = MessageLogger::currentFilePath();
        }
        QVERIFY(!QFile::exists(oldest));
        QVERIFY(!QFile::exists(second));
        QVERIFY(QFile::exists(newest));
        QVERIFY(QFile::exists(notes));
        QVERIFY(QFile::exists(lookalike));
        QVERIFY(QFileInfo(dir.filePath("sub")).isDir());

        // Unlike at a rollover, removals at init are reported in the log file, one line each in
        // the order of removal.
        const QList<QByteArray> lines = linesOf(readAll(path));
        QCOMPARE(lines.size(), 2);
        const QByteArray head = "static void MessageLogger::cleanLogDir() Removed old log file: \"";
        QVERIFY(lines.at(0).startsWith("Info     "));
        QVERIFY2(lines.at(0).endsWith(" : " + head + oldest.toUtf8() + "\""), lines.at(0).constData());
        QVERIFY2(lines.at(1).endsWith(" : " + head + second.toUtf8() + "\""), lines.at(1).constData());
    }

    // A folder limit below the size of the open file still keeps the file
    // being written.
    void openFileIsNeverRemoved()
    {
        QTemporaryDir dir;
        StderrCapture capture;
        {
            // At 59 bytes a line the fourth takes the file to 236, over 200. That file alone
            // exceeds the folder limit of 100 and goes. The new one has 101 bytes with the notice
            // alone, also too many, and stays.
            LogSession session(dir.path(), 200, 100);
            for (int i = 1; i <= 20 && logFiles(dir.path(), "Log-").isEmpty(); ++i)
                qInfo().noquote() << QStringLiteral("line %1").arg(i);
            // This brings the new file to 167 bytes, still under 200, so no second rollover
            // follows.
            qInfo().noquote() << QStringLiteral("still written");
        }
        QVERIFY(logFiles(dir.path(), "Log_").isEmpty());
        const QStringList rolled = logFiles(dir.path(), "Log-");
        QCOMPARE(rolled.size(), 1);
        const QList<QByteArray> lines = linesOf(readAll(dir.filePath(rolled.first())));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(kNoticeText.toUtf8()));
        QVERIFY(lines.at(1).endsWith(" : still written"));
        QCOMPARE(capture.text().count("Removed old log file:"), 1);
    }

    // The whole name has to match: "Log", then '_' or '-', then a full stamp with three digits of
    // milliseconds, with nothing before it and only ".log" after it.
    void isLogFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        QTest::newRow("first") << "Log_2024-03-05_14-07-09_123.log" << true;
        QTest::newRow("rollover") << "Log-2024-03-05_14-07-09_123.log" << true;
        QTest::newRow("other text") << "notes.txt" << false;
        QTest::newRow("no stamp") << "Log_.log" << false;
        QTest::newRow("short ms") << "Log_2024-03-05_14-07-09_12.log" << false;
        QTest::newRow("suffix") << "Log_2024-03-05_14-07-09_123.log.bak" << false;
        QTest::newRow("prefix") << "xLog_2024-03-05_14-07-09_123.log" << false;
    }

    void isLogFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(MessageLogger::isLogFileName(name), own);
    }

    // Lines of several threads never interleave.
    void concurrentThreads()
    {
        QTemporaryDir dir;
        QString path;
        const int threads = 4;
        const int perThread = 200;
        {
            // 16 MiB and 64 MiB leave ample room for 800 short messages, so all of them stay in
            // the one file read below.
            LogSession session(dir.path(), 1 << 24, 1 << 26);
            path = MessageLogger::currentFilePath();
            QList<QThread*> workers;
            for (int t = 0; t < threads; ++t) {
                // The line break inside the text spreads each message over two lines, so a write
                // done in parts would show as another thread's line between the halves.
                QThread* thread = QThread::create([t, perThread]() {
                    for (int i = 0; i < perThread; ++i)
                        qInfo().noquote() << QStringLiteral("T%1 #%2\nsecond part").arg(t).arg(i);
                });
                thread->setObjectName(QStringLiteral("Worker%1").arg(t));
                workers.append(thread);
            }
            for (QThread* thread : qAsConst(workers))
                thread->start();
            // The workers have to end before the session closes, or their last messages would miss
            // the file.
            for (QThread* thread : qAsConst(workers)) {
                QVERIFY(thread->wait(10000));
                delete thread;
            }
        }
        const QList<QByteArray> lines = linesOf(readAll(path));
        // 4 threads with 200 messages of two lines each make 1600 lines; a lost message would show
        // here.
        QCOMPARE(lines.size(), 2 * threads * perThread);
        const QRegularExpression first(QStringLiteral(
            "^Info     \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} Worker(\\d) {9} : T(\\d) #(\\d+)$"));
        // next[t] is the number due from thread t. Threads may mix in any order, but the numbers
        // of each must rise from 0 without a gap.
        QVector<int> next(threads, 0);
        for (int i = 0; i < lines.size(); i += 2) {
            const QRegularExpressionMatch m = first.match(QString::fromUtf8(lines.at(i)));
            QVERIFY2(m.hasMatch(), lines.at(i).constData());
            // The thread field and the text must name the same worker, so the name has to come
            // from the thread that logged.
            QCOMPARE(m.captured(1), m.captured(2));
            const int t = m.captured(1).toInt();
            QCOMPARE(m.captured(3).toInt(), next[t]++);
            QCOMPARE(lines.at(i + 1), kIndent + "second part");
        }
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included below
// it.
KELM_TEST_GUILESS_MAIN(TestMessageLogger)
#include "tst_messagelogger.moc"
