#include "firmware/FirmwareUpdater_JsonLinux.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/instrument/FakeInstrument.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// The JSON-channel updater against the fake instrument. Addresses
// 127.41.20.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.41.20.%1").arg(++last));
}

const QString archive = QStringLiteral("/tmp/pkg.tar.gz");

// Bytes that a careless escape would break: NUL, quotes, backslashes.
QByteArray packageBytes(int size)
{
    QByteArray bytes(size, '\0');
    const char tricky[] = {'\0', '"', '\'', '\\', '$', '`', '\n', char(0xff)};
    for (int i = 0; i < size; ++i)
        bytes[i] = i % 7 == 0 ? tricky[(i / 7) % sizeof(tricky)] : char((i * 37 + 11) & 0xff);
    return bytes;
}

QByteArray decodeEscapes(const QString& escapes)
{
    QByteArray out;
    for (const QString& pair : escapes.split(QStringLiteral("\\\\x"), Qt::SkipEmptyParts))
        out.append(char(pair.toInt(nullptr, 16)));
    return out;
}

struct Status
{
    QString text;
    double progress;
    qint64 atMs;
};

} // namespace

// An instrument's shell behind the "linuxCommand" handler: keeps the files
// that echo commands write, answers md5sum from them, and drops the
// connection once update.bash is started.
class FakeLinux
{
public:
    QHash<QString, QByteArray> files;
    QStringList commands;
    QVector<int> chunkSizes;
    QString cleanupAnswer;
    QString tarAnswer;
    QString chmodAnswer;
    QString md5Answer = QStringLiteral("(real)");
    bool reboots = true;

    void install(FakeInstrument& fake)
    {
        fake.setHandler(QStringLiteral("elevated"), QStringLiteral("linuxCommand"),
                        [this, &fake](const QJsonObject& request) { return answer(fake, request); });
    }

private:
    QJsonObject answer(FakeInstrument& fake, const QJsonObject& request)
    {
        static const QRegularExpression echo(
            QStringLiteral("^echo -n -e \"((?:\\\\\\\\x[0-9a-f]{2})*)\" (>>?) '(/tmp/[^']+)'$"));
        const QString command = request.value(QStringLiteral("linuxCommand")).toString();
        commands << command;
        QString response;
        const QRegularExpressionMatch chunk = echo.match(command);
        if (chunk.hasMatch()) {
            const QByteArray bytes = decodeEscapes(chunk.captured(1));
            chunkSizes << bytes.size();
            QByteArray& file = files[chunk.captured(3)];
            file = chunk.captured(2) == QLatin1String(">") ? bytes : file + bytes;
        } else if (command.startsWith(QLatin1String("md5sum "))) {
            response = md5Answer != QLatin1String("(real)")
                           ? md5Answer
                           : QString::fromLatin1(QCryptographicHash::hash(files.value(archive), QCryptographicHash::Md5)
                                                     .toHex())
                                 + QStringLiteral("  ") + archive + QLatin1Char('\n');
        } else if (command.startsWith(QLatin1String("rm -rf '/tmp/pkg';"))) {
            response = cleanupAnswer;
        } else if (command.startsWith(QLatin1String("tar "))) {
            response = tarAnswer;
        } else if (command.startsWith(QLatin1String("chmod "))) {
            response = chmodAnswer;
        } else if (command.endsWith(QLatin1String(" & disown\n")) && reboots) {
            QTimer::singleShot(50, &fake, [&fake]() { fake.dropConnections(); });
        }
        return QJsonObject{{QStringLiteral("response"), response}};
    }
};

// The instrument with its shell, made and used in a thread of their own.
struct LinuxBoard
{
    explicit LinuxBoard(const QString& address)
        : fake(address)
    {
        shell.install(fake);
    }
    FakeInstrument fake;
    FakeLinux shell;
};

class TestJsonLinux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void escapesSurviveTheShell();
    void packageTravelsInChunks_data();
    void packageTravelsInChunks();
    void failures_data();
    void failures();
    void statusesAreSpaced();

private:
    void writePackage(const QByteArray& bytes);
    // Runs the job to its end; the statuses it sent, stamped when sent.
    QVector<Status> runJob(const QString& address, int rebootWaitMs = 2000);

    std::unique_ptr<QTemporaryDir> folder;
    // Runs `f` on the shell in the board's thread.
    template <class F>
    auto onShell(F f)
    {
        return board->call([&f](LinuxBoard& b) { return f(b.shell); });
    }

    std::unique_ptr<FakeOnThread<LinuxBoard>> board;
    QString boardAddress;
};

void TestJsonLinux::initTestCase()
{
    FakeInstrument::installTestSuffix();
}

void TestJsonLinux::init()
{
    folder = std::make_unique<QTemporaryDir>();
    boardAddress = nextAddress();
    board = std::make_unique<FakeOnThread<LinuxBoard>>(boardAddress);
    QVERIFY(board->call([](LinuxBoard& b) { return b.fake.start(); }));
}

void TestJsonLinux::cleanup()
{
    board.reset();
    folder.reset();
}

void TestJsonLinux::writePackage(const QByteArray& bytes)
{
    QFile out(folder->filePath(QStringLiteral("pkg.tar.gz")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

QVector<Status> TestJsonLinux::runJob(const QString& address, int rebootWaitMs)
{
    FirmwareSettings settings;
    settings.packageFolder = folder->path();
    auto* worker = new FirmwareUpdater_JsonLinux(address, QStringLiteral("pkg"));
    worker->setSettings(settings);
    worker->setRebootWaitMs(rebootWaitMs);
    QPointer<FirmwareUpdater_JsonLinux> alive(worker);

    // Stamped in the worker's thread, as they are sent.
    auto statuses = std::make_shared<QVector<Status>>();
    auto mutex = std::make_shared<QMutex>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(
        worker, &FirmwareUpdater_JsonLinux::sendStatus, worker,
        [statuses, mutex, clock](const QString& text, double progress) {
            QMutexLocker lock(mutex.get());
            statuses->append({text, progress, clock->elapsed()});
        },
        Qt::DirectConnection);
    worker->startWorker(false);
    QElapsedTimer waited;
    waited.start();
    while (!alive.isNull() && waited.elapsed() < 60000)
        QTest::qWait(20);
    if (!alive.isNull())
        qWarning() << "the worker did not end";
    QMutexLocker lock(mutex.get());
    return *statuses;
}

void TestJsonLinux::escapesSurviveTheShell()
{
    const QByteArray bytes = packageBytes(300);
    const QString escapes = FirmwareUpdater_JsonLinux::hexEscapes(QByteArray("A\0\xff", 3));
    QCOMPARE(escapes, QStringLiteral("\\\\x41\\\\x00\\\\xff"));

    // What the instrument's bash makes of a chunk is the chunk.
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QStringLiteral("echo -n -e \"%1\"").arg(FirmwareUpdater_JsonLinux::hexEscapes(bytes))});
    QVERIFY(bash.waitForFinished(10000));
    QCOMPARE(bash.readAllStandardOutput(), bytes);
}

void TestJsonLinux::packageTravelsInChunks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<int>>("chunks");
    QTest::newRow("one chunk") << 3584 << QVector<int>{3584};
    QTest::newRow("one byte more") << 3585 << QVector<int>{3584, 1};
    QTest::newRow("three chunks") << 7169 << QVector<int>{3584, 3584, 1};
}

void TestJsonLinux::packageTravelsInChunks()
{
    QFETCH(int, size);
    QFETCH(QVector<int>, chunks);
    const QByteArray package = packageBytes(size);
    writePackage(package);

    const QVector<Status> statuses = runJob(boardAddress);
    QCOMPARE(statuses.last().text, QString());
    QCOMPARE(statuses.last().progress, 100.0);
    QCOMPARE(statuses.first().text, QStringLiteral("Connecting to device..."));
    QCOMPARE(statuses.first().progress, 1.0);
    QCOMPARE(board->call([](LinuxBoard& b) { return b.fake.handshakesAccepted(); }), 1);
    QCOMPARE(board->call([](LinuxBoard& b) { return b.fake.elevationsAccepted(); }), 1);

    QCOMPARE(onShell([](FakeLinux& s) { return s.chunkSizes; }), chunks);
    QCOMPARE(onShell([](FakeLinux& s) { return s.files.value(archive); }), package);
    QStringList expected{QStringLiteral("rm -rf '/tmp/pkg'; if [[ -f '/tmp/pkg.tar.gz' ]]; then rm -rf "
                                        "'/tmp/pkg.tar.gz'; fi\n")};
    for (int i = 0; i < chunks.size(); ++i) {
        const QByteArray chunk = package.mid(i * 3584, chunks[i]);
        expected << QStringLiteral("echo -n -e \"%1\" %2 '/tmp/pkg.tar.gz'")
                        .arg(FirmwareUpdater_JsonLinux::hexEscapes(chunk), i == 0 ? QStringLiteral(">")
                                                                                   : QStringLiteral(">>"));
    }
    expected << QStringLiteral("md5sum '/tmp/pkg.tar.gz'") << QStringLiteral("tar -xf '/tmp/pkg.tar.gz' -C /tmp/")
             << QStringLiteral("rm -rf '/tmp/pkg.tar.gz'; ") << QStringLiteral("chmod 755 '/tmp/pkg/update.bash'")
             << QStringLiteral("'/tmp/pkg/./update.bash' & disown\n");
    QCOMPARE(onShell([](FakeLinux& s) { return s.commands; }), expected);
}

void TestJsonLinux::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<int>("commandsSent");
    QTest::newRow("cleanup prints") << "cleanup" << "Error: Cleanup failed" << 1;
    QTest::newRow("wrong digest") << "md5 wrong" << "Error: Checksum verification failed" << 4;
    QTest::newRow("empty digest answer") << "md5 empty" << "Error: Checksum verification failed" << 4;
    QTest::newRow("digest then more words") << "md5 extra" << "" << 8;
    QTest::newRow("tar prints") << "tar" << "Error: Failed to extract SOM Package" << 5;
    QTest::newRow("chmod prints") << "chmod" << "Error: Failed to set permissions to update script: denied" << 7;
    QTest::newRow("no reboot") << "stays" << "Error: Failed to launch update script" << 8;
    QTest::newRow("no package") << "no package" << "Error: Cannot read file" << 1;
    QTest::newRow("no instrument") << "no instrument" << "Error: Failed to connect to device" << 0;
}

void TestJsonLinux::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, finalText);
    QFETCH(int, commandsSent);
    const QByteArray package = packageBytes(5000);
    if (fault != QLatin1String("no package"))
        writePackage(package);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex());
    onShell([&](FakeLinux& shell) {
        if (fault == QLatin1String("cleanup"))
            shell.cleanupAnswer = QStringLiteral("rm: cannot remove");
        else if (fault == QLatin1String("md5 wrong"))
            shell.md5Answer = QString(digest).replace(0, 1, digest.at(0) == QLatin1Char('0') ? QStringLiteral("1")
                                                                                             : QStringLiteral("0"))
                              + QStringLiteral("  ") + archive;
        else if (fault == QLatin1String("md5 empty"))
            shell.md5Answer.clear();
        else if (fault == QLatin1String("md5 extra"))
            shell.md5Answer = digest + QStringLiteral(" ") + archive + QStringLiteral(" more words");
        else if (fault == QLatin1String("tar"))
            shell.tarAnswer = QStringLiteral("tar: invalid archive");
        else if (fault == QLatin1String("chmod"))
            shell.chmodAnswer = QStringLiteral("denied");
        else if (fault == QLatin1String("stays"))
            shell.reboots = false;
    });

    const QString target = fault == QLatin1String("no instrument") ? QStringLiteral("127.41.20.250") : boardAddress;
    QElapsedTimer timer;
    timer.start();
    const QVector<Status> statuses = runJob(target, 500);
    QVERIFY(!statuses.isEmpty());
    QCOMPARE(statuses.last().text, finalText);
    QCOMPARE(statuses.last().progress, 100.0);
    // A failed step ends the job: nothing after it reaches the instrument
    // (two commands are the chunks of the package).
    QCOMPARE(onShell([](FakeLinux& s) { return s.commands.size(); }), commandsSent);
    if (fault == QLatin1String("stays"))
        QVERIFY(timer.elapsed() >= 500);
}

void TestJsonLinux::statusesAreSpaced()
{
    writePackage(packageBytes(40 * 3584));
    board->call([](LinuxBoard& b) { b.fake.setReplyDelay(15); });
    const QVector<Status> statuses = runJob(boardAddress);
    QVERIFY(statuses.size() >= 3);
    QCOMPARE(statuses.first().text, QStringLiteral("Connecting to device..."));
    // 40 chunks and 13 steps report, but never two statuses go out within
    // 100 ms, except the job's final one, which always does.
    const qint64 lastMs = statuses.last().atMs;
    QVERIFY2(statuses.size() < 53 && statuses.size() <= lastMs / 100 + 2,
             qPrintable(QStringLiteral("%1 statuses in %2 ms").arg(statuses.size()).arg(lastMs)));
    for (int i = 1; i < statuses.size() - 1; ++i)
        QVERIFY2(statuses[i].atMs - statuses[i - 1].atMs >= 99,
                 qPrintable(QStringLiteral("%1 after %2 ms").arg(statuses[i].text).arg(statuses[i].atMs - statuses[i - 1].atMs)));
    QCOMPARE(statuses.last().text, QString());
    QCOMPARE(statuses.last().progress, 100.0);
}

KELM_TEST_GUILESS_MAIN(TestJsonLinux)
#include "tst_jsonlinux.moc"
