#include "FakePrompts.h"
#include "plugins/csv-exporter/ExporterSettings.h"
#include "plugins/csv-exporter/PasswordSeal.h"
#include "plugins/csv-exporter/PelloryPlugin.h"
#include "plugins/csv-exporter/SealKeyStore.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using pellory::ExporterSettings;
using pellory::PasswordSeal;

namespace {

const QByteArray keyA(32, 'a');
const QByteArray keyB(32, 'b');

QDateTime exportTime()
{
    return QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9));
}

// Counts the UUIDs handed out, so two calls never give the same one.
std::function<QUuid()> countingUuids(int* calls)
{
    return [calls] {
        ++*calls;
        return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(*calls, 12, 10, QLatin1Char('0')));
    };
}

void preparePlugin(PelloryPlugin& plugin)
{
    plugin.setSealKey(keyA);
    plugin.setClock(exportTime);
}

QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

QVariant field(const ExporterSettings& s, const QString& name)
{
    const QMap<QString, QVariant> fields{
        {"exportPath", s.exportPath},     {"fileFormat", s.fileFormat}, {"enable", s.sftp.enable},
        {"url", s.sftp.url},              {"port", s.sftp.port},        {"remoteDir", s.sftp.remoteDir},
        {"uname", s.sftp.uname},          {"password", s.sftp.password}, {"createCsvCopy", s.createCsvCopy},
        {"pushMethod", s.pushMethod}};
    return fields.value(name);
}

int posixMode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

class TestPelloryPlugin : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QFile::remove(I_Pellory::settingsPath()); }

    void fileName_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warns");
        const QString stamp = QStringLiteral("MTU-20240131_14.05.09.csv");
        const QString uuid = QStringLiteral("{00000000-0000-4000-8000-000000000001}");
        QTest::newRow("empty") << "" << stamp << false;
        QTest::newRow("GUID twice") << "<GUID>_<GUID>" << uuid + "_" + uuid + ".csv" << false;
        QTest::newRow("both") << "Meters <DateTimeStamp> <GUID>" << "Meters 20240131_14.05.09 " + uuid + ".csv"
                              << false;
        QTest::newRow("unknown name literal") << "<Foo>" << "<Foo>.csv" << false;
        QTest::newRow("lower-case guid literal") << "<guid>" << "<guid>.csv" << false;
        QTest::newRow("parent folder") << "../x" << stamp << true;
        QTest::newRow("slash") << "a/b" << stamp << true;
        QTest::newRow("backslash") << "a\\b" << stamp << true;
        QTest::newRow("control character") << "a\nb" << stamp << true;
    }

    void fileName()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
        PelloryPlugin plugin;
        preparePlugin(plugin);
        int uuids = 0;
        plugin.setUuidSource(countingUuids(&uuids));
        plugin.setSettings(QJsonObject{{"csv", QJsonObject{{"fileFormat", format}}}});
        LogCapture log;
        QCOMPARE(plugin.exportFileName(), expected);
        QCOMPARE(log.contains(QStringLiteral("leaves the export folder")), warns);
        QVERIFY(uuids <= 1);
    }

    void columnValues_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reason NB stays") << "M1" << "Reason for Test" << "NB";
        QTest::newRow("reason empty") << "M2" << "Reason for Test" << "MT";
        QTest::newRow("reason outside list") << "M3" << "Reason for Test" << "MT";
        QTest::newRow("type empty") << "M2" << "Type Serv Group" << "ELEC";
        QTest::newRow("type kept") << "M1" << "Type Serv Group" << "GAS";
        QTest::newRow("company missing") << "M3" << "Test Company" << "TSC";
        QTest::newRow("plain value") << "M1" << "Remarks" << "ok";
        QTest::newRow("plain empty") << "M2" << "Remarks" << "";
        QTest::newRow("first row wins") << "M1" << "Tester's Initials" << "AB";
    }

    void columnValues()
    {
        QFETCH(QString, serial);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.initColumnValues();
        QVector<QMap<QString, QString>> rows{
            {{"Meter Number", "M1"}, {"Reason for Test", "NB"}, {"Type Serv Group", "GAS"}, {"Remarks", "ok"},
             {"Tester's Initials", "AB"}},
            {{"Meter Number", "M2"}, {"Reason for Test", ""}, {"Type Serv Group", ""}, {"Remarks", ""}},
            {{"Meter Number", "M3"}, {"Reason for Test", "XX"}},
            {{"Meter Number", "M1"}, {"Tester's Initials", "CD"}},
        };
        plugin.setData({serial}, rows);
        QCOMPARE(plugin.getColumnValue(serial, column), expected);
        QCOMPARE(plugin.computeColumnValue(QStringLiteral("M9"), QStringLiteral("Type Serv Group")), QString());
    }

    // The look-up by serial follows the rows of each export: rows handed
    // over again, and rows changed in place before the next export.
    void lookupFollowsTheRowsOfEachExport()
    {
        QTemporaryDir folder;
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.initExporter();
        plugin.exportDir = folder.path();
        const QString remarks = QStringLiteral("Remarks");
        plugin.setData({"M1", "M2"}, {{{"Meter Number", "M1"}, {remarks, "one"}},
                                      {{"Meter Number", "M2"}, {remarks, "two"}}});
        QCOMPARE(plugin.getColumnValue("M2", remarks), QStringLiteral("two"));

        plugin.setData({"M2"}, {{{"Meter Number", "M2"}, {remarks, "new"}}, {{"Meter Number", "M1"}}});
        QCOMPARE(plugin.getColumnValue("M2", remarks), QStringLiteral("new"));
        QCOMPARE(plugin.computeColumnValue("M3", remarks), QString());

        // The same rows, one serial changed where it is stored.
        plugin.rows[0][QStringLiteral("Meter Number")] = QStringLiteral("M3");
        plugin.serials = QStringList{"M3"};
        QVERIFY(plugin.exportCsv());
        const QByteArray csv = readFile(plugin.exportFilePath());
        QVERIFY2(csv.startsWith("ELEC,M3,"), csv.left(40).constData());
        QVERIFY(csv.contains(",new,"));
        QCOMPARE(plugin.computeColumnValue("M2", remarks), QString());
    }

    void settingsReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("no settings: port") << QByteArray("{}") << "port" << QVariant(0);
        QTest::newRow("no settings: enable") << QByteArray("{}") << "enable" << QVariant(false);
        QTest::newRow("no settings: path") << QByteArray("{}") << "exportPath" << QVariant(QString());
        QTest::newRow("port as text") << QByteArray(R"({"sftp":{"port":"2222"}})") << "port" << QVariant(2222);
        QTest::newRow("port as number") << QByteArray(R"({"sftp":{"port":22}})") << "port" << QVariant(22);
        QTest::newRow("port not a number") << QByteArray(R"({"sftp":{"port":"x"}})") << "port" << QVariant(0);
        QTest::newRow("port out of range") << QByteArray(R"({"sftp":{"port":70000}})") << "port" << QVariant(0);
        QTest::newRow("enable 1") << QByteArray(R"({"sftp":{"enable":1}})") << "enable" << QVariant(true);
        QTest::newRow("enable 0") << QByteArray(R"({"sftp":{"enable":0}})") << "enable" << QVariant(false);
        QTest::newRow("url as number") << QByteArray(R"({"sftp":{"url":5}})") << "url" << QVariant("5");
        QTest::newRow("url as object") << QByteArray(R"({"sftp":{"url":{}}})") << "url" << QVariant(QString());
        QTest::newRow("section not an object") << QByteArray(R"({"sftp":3})") << "uname" << QVariant(QString());
        QTest::newRow("copy flag under sftp") << QByteArray(R"({"sftp":{"createCsvCopy":true}})")
                                              << "createCsvCopy" << QVariant(true);
        QTest::newRow("copy flag under csv ignored") << QByteArray(R"({"csv":{"createCsvCopy":true}})")
                                                     << "createCsvCopy" << QVariant(false);
        QTest::newRow("clear password") << QByteArray(R"({"sftp":{"password":"old pw"}})") << "password"
                                        << QVariant("old pw");
    }

    void settingsReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        const PasswordSeal seal(keyA);
        QCOMPARE(field(ExporterSettings::fromJson(parse(json), seal), name), expected);
    }

    void pushMethodInForce_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QByteArray("{}") << "none";
        QTest::newRow("empty") << QByteArray(R"({"pushMethod":""})") << "none";
        QTest::newRow("unknown") << QByteArray(R"({"pushMethod":"ftp"})") << "none";
        QTest::newRow("sftp") << QByteArray(R"({"pushMethod":"sftp"})") << "sftp";
    }

    void pushMethodInForce()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.setSettings(parse(json));
        QCOMPARE(plugin.currentPushMethod(), expected);
    }

    void setPushMethodStoresOnlyOfferedMethods()
    {
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.setPushMethod(QStringLiteral("sftp"));
        QCOMPARE(plugin.settings().value("pushMethod").toString(), QStringLiteral("sftp"));
        LogCapture log;
        plugin.setPushMethod(QStringLiteral("ftp"));
        QVERIFY(log.contains(QStringLiteral("Unsupported push method")));
        QCOMPARE(plugin.settings().value("pushMethod").toString(), QStringLiteral("sftp"));
    }

    // The saved file's exact layout: three members, sorted keys, the
    // password sealed and nothing else of the former object.
    void jsonLayout()
    {
        ExporterSettings record;
        record.exportPath = QStringLiteral("/srv/exports/");
        record.fileFormat = QStringLiteral("MTU-<DateTimeStamp>");
        record.sftp = {true, QStringLiteral("files.example"), 2222, QStringLiteral("in"), QStringLiteral("meter"),
                       QStringLiteral("s3cret-Pw")};
        record.createCsvCopy = true;
        record.pushMethod = QStringLiteral("sftp");
        const PasswordSeal seal(keyA);
        const QJsonObject json = record.toJson(seal);
        const QString sealed = json.value("sftp").toObject().value("password").toString();
        QVERIFY(PasswordSeal::isSealed(sealed));

        const QByteArray expected = QByteArray(R"({
    "csv": {
        "exportPath": "/srv/exports/",
        "fileFormat": "MTU-<DateTimeStamp>"
    },
    "pushMethod": "sftp",
    "sftp": {
        "createCsvCopy": true,
        "enable": true,
        "password": "%PW%",
        "port": 2222,
        "remoteDir": "in",
        "uname": "meter",
        "url": "files.example"
    }
}
)")
                                        .replace("%PW%", sealed.toLatin1());
        const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);
        QCOMPARE(bytes, expected);
        QVERIFY(!bytes.contains("s3cret-Pw"));

        QCOMPARE(ExporterSettings::fromJson(json, seal), record);
        // Sealed under another user's key: the password reads empty.
        const PasswordSeal other(keyB);
        const ExporterSettings elsewhere = ExporterSettings::fromJson(json, other);
        QCOMPARE(elsewhere.sftp.password, QString());
        QCOMPARE(elsewhere.sftp.uname, QStringLiteral("meter"));
        // A damaged seal too.
        QJsonObject sftp = json.value("sftp").toObject();
        sftp.insert("password", PasswordSeal::marker() + "AAAA");
        QCOMPARE(ExporterSettings::fromJson(QJsonObject{{"sftp", sftp}}, seal).sftp.password, QString());
    }

    void clearPasswordResealedAndFilePrivate()
    {
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.setSettings(parse(R"({"sftp":{"password":"old-clear-pw","uname":"u"},"extra":1})"));
        QCOMPARE(plugin.readRecord().sftp.password, QStringLiteral("old-clear-pw"));
        const QString stored = plugin.settings().value("sftp").toObject().value("password").toString();
        QVERIFY(PasswordSeal::isSealed(stored));
        QCOMPARE(PasswordSeal(keyA).open(stored), QStringLiteral("old-clear-pw"));

        QCOMPARE(plugin.writeSettings(), QString());
        const QByteArray bytes = readFile(I_Pellory::settingsPath());
        QVERIFY(bytes.contains("kelmseal:1:"));
        QVERIFY(!bytes.contains("old-clear-pw"));
        QCOMPARE(posixMode(I_Pellory::settingsPath()), 0600);
    }

    // Without a key nothing can be sealed: a clear password stays as stored
    // (in the file too), the user is told once, and a key later seals it.
    void clearPasswordKeptUntilItCanBeSealed()
    {
        FakePrompts prompts;
        PelloryPlugin plugin;
        plugin.setPrompts(&prompts);
        plugin.setSealKey(QByteArray());
        plugin.setSettings(parse(R"({"sftp":{"password":"old-clear-pw","uname":"u"}})"));
        QCOMPARE(plugin.readRecord().sftp.password, QStringLiteral("old-clear-pw"));
        QCOMPARE(plugin.readRecord().sftp.password, QStringLiteral("old-clear-pw"));
        QCOMPARE(prompts.warnings.size(), 1);
        QVERIFY2(prompts.warnings.first().contains(QStringLiteral("not sealed")), qPrintable(prompts.warnings.first()));
        QCOMPARE(plugin.writeSettings(), QString());
        QVERIFY(readFile(I_Pellory::settingsPath()).contains("old-clear-pw"));

        plugin.setSealKey(keyA);
        QCOMPARE(plugin.readRecord().sftp.password, QStringLiteral("old-clear-pw"));
        const QString stored = plugin.settings().value("sftp").toObject().value("password").toString();
        QVERIFY(PasswordSeal::isSealed(stored));
        QCOMPARE(PasswordSeal(keyA).open(stored), QStringLiteral("old-clear-pw"));
        QCOMPARE(prompts.warnings.size(), 1);
    }

    void keyFileIsPrivateAndKept()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sub/seal.key"));
        pellory::SealKeyStore store(path, false);
        const QByteArray key = store.key();
        QCOMPARE(key.size(), PasswordSeal::keySize);
        QCOMPARE(store.place(), pellory::SealKeyStore::Place::KeyFile);
        QCOMPARE(posixMode(path), 0600);
        QCOMPARE(pellory::SealKeyStore(path, false).key(), key);
    }

    // The host reads the settings file only after the value tables: the
    // first export of a process must still land in the configured folder.
    // Without a key set by the caller the seal's key comes from the key
    // store, and the note saying why comes first, once per plug-in.
    void keyStoreNoteComesOnceBeforeTheFirstAsk()
    {
        // No desktop session here: the key ends in the key file.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        FakePrompts prompts;
        PelloryPlugin plugin;
        plugin.setPrompts(&prompts);
        plugin.setSettings(QJsonObject{{"sftp", QJsonObject{{"password", "secret"}}}});
        QCOMPARE(plugin.readRecord().sftp.password, QStringLiteral("secret"));
        plugin.readRecord();
        plugin.initColumnValues();
        QCOMPARE(prompts.notices, QStringList{QStringLiteral("KELM: ") + PelloryPlugin::keyStoreNote()});
        QVERIFY(prompts.warnings.isEmpty() && prompts.informations.isEmpty());
        QFile::remove(pellory::SealKeyStore::defaultKeyFilePath());
    }

    void firstExportUsesConfiguredFolder()
    {
        QTemporaryDir folder;
        const QString configured = folder.filePath(QStringLiteral("R&D <meters>")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(configured));
        const QString fallback = folder.filePath(QStringLiteral("default")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(fallback));
        {
            QFile out(I_Pellory::settingsPath());
            QDir().mkpath(QFileInfo(out).path());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(QJsonObject{{"csv", QJsonObject{{"exportPath", configured}}},
                                                {"pushMethod", "ftp"}})
                          .toJson());
        }
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.initExporter();
        plugin.defaultExportDir = fallback;
        plugin.setData({"M1"}, {{{"Meter Number", "M1"}, {"Remarks", "x"}}});
        QSignalSpy status(&plugin, &I_Pellory::updateStatus);
        QSignalSpy finished(&plugin, &I_Pellory::exportFinished);
        QVERIFY(plugin.exportCsv());
        const QString file = configured + QStringLiteral("MTU-20240131_14.05.09.csv");
        QCOMPARE(plugin.exportFilePath(), file);
        QVERIFY(QFile::exists(file));
        QCOMPARE(readFile(file).count(','), 137);
        QVERIFY(readFile(file).startsWith("ELEC,M1,"));
        // An unknown method behaves as "none": the file stays, the link to
        // it and its path under the link are escaped.
        QStringList lines;
        for (const auto& args : qAsConst(status))
            lines << args.at(0).toString();
        QCOMPARE(lines.last(), QStringLiteral("Export file created: [<a href=\"%1\">Open File</a>]<br/>%1")
                                   .arg(file.toHtmlEscaped()));
        QCOMPARE(lines.last().count(QStringLiteral("R&amp;D &lt;meters&gt;")), 2);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QString());
    }

    void sftpWithoutFileFails()
    {
        PelloryPlugin plugin;
        preparePlugin(plugin);
        plugin.setSettings(parse(R"({"pushMethod":"sftp"})"));
        plugin.filePath = QStringLiteral("/nonexistent/file.csv");
        QString error;
        QVERIFY(!plugin.pushExport(error));
        QCOMPARE(error, QStringLiteral("Failed to push to SFTP server: No file to push"));
    }
};

KELM_TEST_GUILESS_MAIN(TestPelloryPlugin)
#include "tst_pelloryplugin.moc"
