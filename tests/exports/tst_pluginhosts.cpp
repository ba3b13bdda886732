/*
 * Runs the two plug-in hosts, Pellory for the billing export and Tarnwick for the inspection
 * report, against test plug-ins and a small real database. initTestCase() stores one charger, one
 * meter and one result; each plug-in test then picks a plug-in folder, builds a host and reads
 * popups, log, status dialog and files. rootOf() returns the very object the host works with,
 * which lets a test prepare it and inspect it afterwards. That object outlives the hosts, so
 * whatever one test leaves in it is seen by the next. The folder has to be set before a host is
 * constructed, because loading happens in the constructor.
 */
#include "app/KelmCore.h"
#include "database/DatabaseHandle.h"
#include "exports/PluginHostLoader.h"
#include "exports/hosts/Pellory.h"
#include "exports/hosts/Tarnwick.h"
#include "exports/hosts/u_VeskExportStatus.h"
#include "exports/plugin-api/I_Pellory.h"
#include "records/EvseCharger.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"
#include "support/ui/ScriptedPromptService.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// KELM_TEST_PLUGINS is a string literal from the build. The tests use the names "good", "broken",
// "wrong" and "none" below it.
QString pluginFolder(const char* name)
{
    return QDir(QStringLiteral(KELM_TEST_PLUGINS)).filePath(QString::fromLatin1(name));
}

// QPluginLoader hands out one root object per library, and destroying the loader does not unload
// it. The temporary loader here is therefore enough, and the result is shared with the hosts. Null
// when the library cannot be loaded.
QObject* rootOf(const QString& baseName)
{
    return QPluginLoader(QDir(pluginFolder("good")).filePath(QStringLiteral("lib%1.so").arg(baseName))).instance();
}

// Serves to notice a change in the database file; a file that cannot be opened gives an empty
// array.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

EvseCharger charger()
{
    EvseCharger c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.chargerSerial = QStringLiteral("EV-7");
    c.chargerManufacturer = QStringLiteral("Dallix, Inc");
    c.chargerModel = QStringLiteral("DX-50");
    c.customerName = QStringLiteral("Fleet");
    c.site.recordKey = DatabaseHandle::generateRecordKey();
    c.site.siteName = QStringLiteral("Depot");
    c.site.siteAddress = QStringLiteral("5 Main St");
    c.site.siteCity = QStringLiteral("Dallas");
    c.site.siteState = QStringLiteral("TX");
    c.ports = {EvsePort(0, QStringLiteral("Left"), EvsePortCcs1Dc)};
    // The ports are built without knowing their charger, so the key is filled in here to tie them
    // to the record.
    for (EvsePort& p : c.ports)
        p.evseChargerKey = c.recordKey;
    return c;
}

} // namespace

// Reveals of the status dialog's links end here instead of a file manager.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot with this signature: QDesktopServices calls its handler by name through the
    // meta-object.
    void open(const QUrl& url) { urls.append(url); }
};

class TestPluginHosts : public QObject
{
    Q_OBJECT

    QString dbPath;
    // Shared by the tests and removed together with the test object.
    QTemporaryDir exportDir;

private slots:
    // Runs once before the tests. They pass no database path to the hosts, so the data has to be
    // in kelm.db in the application data folder. The tables are created before anything is saved.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
        dbPath = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db"));
        DatabaseHandle db(dbPath);
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(db.saveEvseCharger(charger()).toString(), ErrorCodeString().toString());
        const Meter m = SyncFixtures::meter(QStringLiteral("M1"), 0);
        MeterSequenceResult r = SyncFixtures::result(m, 1);
        // The run began 120 seconds ago and took 45, so it ended 75 seconds ago and lies wholly in
        // the past.
        r.startTime = QDateTime::currentDateTimeUtc().addSecs(-120);
        r.endTime = r.startTime.addSecs(45);
        QCOMPARE(db.saveMeters({m}).toString(), ErrorCodeString().toString());
        QCOMPARE(db.saveMeterSequenceResult({r}).toString(), ErrorCodeString().toString());
    }

    // Runs after each test. The folder is set through a static call and would otherwise carry over
    // into the next one.
    void cleanup() { PluginHostLoader::setFolder(QString()); }

    // Three ways for a load to fail, each with its own text for the two hosts: no library, a file
    // that is no plug-in, and a plug-in with a different interface.
    void unusablePlugins_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pelloryText");
        QTest::addColumn<QString>("tarnwickText");
        QTest::newRow("missing") << "none"
                                 << "Export failed. Please install export dll first!"
                                 << "Operation failed. Please install report creator dll first!";
        QTest::newRow("not a plug-in")
            << "broken" << "Export failed. Export dll corrupted/invalid. Please install correct dll."
            << "Operation failed. Report creator dll corrupted/invalid. Please install correct dll.";
        QTest::newRow("another interface") << "wrong"
                                           << "Export failed. Please install correct dll."
                                           << "Operation failed. Please install correct dll.";
    }
    void unusablePlugins()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pelloryText);
        QFETCH(QString, tarnwickText);
        PluginHostLoader::setFolder(pluginFolder(folder.toLatin1().constData()));
        ScriptedPromptService prompts;
        QWidget parent;
        {
            // The warning comes from the constructor. The calls after it must stay silent and
            // leave no file path, or the list of popups below would grow.
            Pellory host(&parent);
            QVERIFY(!host.isLoaded());
            host.exportSerials({QStringLiteral("M1")}, exportDir.path() + QLatin1Char('/'));
            host.editSettings(exportDir.path());
            QCOMPARE(host.exportFilePath(), QString());
        }
        {
            Tarnwick host(&parent);
            QVERIFY(!host.isLoaded());
            host.createReport(QStringLiteral("EV-7"), exportDir.path());
        }
        // One warning each, at construction; nothing more.
        QCOMPARE(prompts.texts(), QStringList({pelloryText, tarnwickText}));
        QCOMPARE(prompts.questions().first().title, QStringLiteral("KELM"));
    }

    void billingExportThroughThePlugin()
    {
        PluginHostLoader::setFolder(pluginFolder("good"));
        ScriptedPromptService prompts;
        QWidget parent;
        QPointer<u_VeskExportStatus> dialog;
        {
            // Created before the host, since the "loaded" line is logged during construction.
            LogCapture log;
            Pellory host(&parent);
            QVERIFY(host.isLoaded());
            QVERIFY(log.contains(QStringLiteral("Pellory .so loaded.")));
            // M9 is not in the database. The export still goes through with M1's line alone, as
            // the check of the file's content shows.
            host.exportSerials({QStringLiteral("M1"), QStringLiteral("M9")}, exportDir.path());
            // Fetched while the host exists; the QPointer then tells whether the dialog survives
            // it.
            dialog = host.lastStatusDialog();
            QVERIFY(dialog);
            QVERIFY(!host.exportFilePath().isEmpty());
            QVERIFY(QFile::exists(host.exportFilePath()));
        }
        QVERIFY(prompts.texts().isEmpty());
        // The dialog outlives the host: the status lines in order, green at
        // the end, Close enabled.
        QVERIFY(dialog);
        const QString status = dialog->statusText();
        QVERIFY(status.startsWith(QStringLiteral("<br/>Initializing CSV export ...<br/>Creating export file...")));
        QVERIFY(status.contains(QStringLiteral("Writing to CSV file...<br/>Pushed ")));
        QVERIFY(status.endsWith(QStringLiteral("<span style=\"color:green;\">Export Successful!</span>")));
        QPushButton* close = dialog->findChild<QPushButton*>(QStringLiteral("btnClose"));
        QVERIFY(close && close->isEnabled());
        QTest::mouseClick(close, Qt::LeftButton);
        // The dialog deletes itself after Close by way of the event loop, so its end is awaited.
        QTRY_VERIFY(!dialog);

        // A second host gets the same plug-in object, its state kept.
        auto* plugin = qobject_cast<I_Pellory*>(rootOf(QStringLiteral("Pellory")));
        QVERIFY(plugin);
        const QString first = plugin->filePath;
        // Called on the spot, so the file is closed again before the checks.
        const QByteArray line = [&] {
            QFile f(first);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(line.startsWith("ELEC,M1,"));
        QVERIFY(!line.contains('\n'));
        // 138 columns give 137 commas. With a single row there is no line break, as breaks stand
        // between rows and not after the last.
        QCOMPARE(line.count(','), 137);
        // This host has exported nothing itself; the path it reports comes from the shared plug-in
        // object.
        Pellory again(&parent);
        QCOMPARE(again.exportFilePath(), first);
        QCOMPARE(plugin->columns.size(), 138);
    }

    void billingExportFailures()
    {
        PluginHostLoader::setFolder(pluginFolder("good"));
        ScriptedPromptService prompts;
        QWidget parent;
        Pellory host(&parent);
        // An unknown serial ends with a popup before any status dialog is made.
        host.exportSerials({QStringLiteral("NOPE")}, exportDir.path());
        QVERIFY(!host.lastStatusDialog());
        auto* plugin = qobject_cast<I_Pellory*>(rootOf(QStringLiteral("Pellory")));
        QVERIFY(plugin);
        // The switch is set in the shared object and also written to the settings file, so reading
        // the settings again does not lose it.
        plugin->jsonSettings.insert(QStringLiteral("failPush"), true);
        plugin->writeSettings();
        Pellory failing(&parent);
        failing.exportSerials({QStringLiteral("M1")}, exportDir.path());
        QVERIFY(failing.lastStatusDialog());
        // The reason is shown, as plain text.
        QVERIFY(failing.lastStatusDialog()->statusText().endsWith(
            QStringLiteral("<span style=\"color:red;\">Export Failed!</span><br/>push refused: &lt;550&gt; no space")));
        // Undone in both places, because the object and the file outlive this test and later
        // exports would fail too.
        plugin->jsonSettings.remove(QStringLiteral("failPush"));
        plugin->writeSettings();
        // The single popup belongs to the unknown serial; the refused push is reported in the
        // dialog instead.
        QCOMPARE(prompts.texts(), QStringList({QStringLiteral("No results for selected meter serials")}));
    }

    void pluginSettingsDialogGetsTheExportFolder()
    {
        PluginHostLoader::setFolder(pluginFolder("good"));
        ScriptedPromptService prompts;
        QWidget parent;
        Pellory host(&parent);
        host.editSettings(QStringLiteral("/exports/here"));
        auto* plugin = qobject_cast<I_Pellory*>(rootOf(QStringLiteral("Pellory")));
        QCOMPARE(plugin->jsonSettings.value(QStringLiteral("editedFor")).toString(), QStringLiteral("/exports/here"));
    }

    void statusLinkRevealsTheFile()
    {
        UrlCatcher catcher;
        // Takes over file links, so that opening one is recorded in the catcher and no window
        // appears.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QWidget parent;
        auto* dialog = new u_VeskExportStatus(&parent);
        dialog->updateStatus(QStringLiteral("<a href=\"file:///data/MTU-1.csv\">MTU-1.csv</a>"));
        QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lblStatus"));
        QVERIFY(label);
        // Emits the label's signal by name, as a click on the link would. The slots run before
        // this returns, so the handler can be removed right after.
        QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, QStringLiteral("file:///data/MTU-1.csv")));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Without a file manager on the session bus, the folder is opened.
        if (catcher.urls.isEmpty())
            QSKIP("a desktop file manager answered over D-Bus");
        QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/data"))}));
    }

    void inspectionReportQueries()
    {
        PluginHostLoader::setFolder(pluginFolder("good"));
        ScriptedPromptService prompts;
        QObject* root = rootOf(QStringLiteral("Tarnwick"));
        QVERIFY(root);
        const QString vacuumTarget = exportDir.filePath(QStringLiteral("copy.db"));
        // One plain read and four that must be turned down: a syntax error, a write, a write
        // hidden behind a read, and a copy of the database into a new file.
        root->setProperty("queries", QStringList{
                                         QStringLiteral("SELECT chargerSerial FROM EvseCharger"),
                                         QStringLiteral("SELEC nothing"),
                                         QStringLiteral("DELETE FROM EvseCharger"),
                                         QStringLiteral("SELECT 1; DELETE FROM EvseCharger"),
                                         QStringLiteral("VACUUM INTO '%1'").arg(vacuumTarget),
                                     });
        const QByteArray before = digest(dbPath);
        QWidget parent;
        {
            LogCapture log;
            Tarnwick host(&parent);
            QVERIFY(host.isLoaded());
            QVERIFY(log.contains(QStringLiteral("Tarnwick .so loaded.")));
            host.createReport(QStringLiteral("EV-7"), QStringLiteral("/reports"));
        }
        QCOMPARE(root->property("charger").toString(), QStringLiteral("EV-7"));
        QCOMPARE(root->property("exportDir").toString(), QStringLiteral("/reports"));
        const QVariantList answers = root->property("answers").toList();
        QCOMPARE(answers.size(), 5);
        const QVariantMap ok = answers.at(0).toMap();
        QCOMPARE(ok.value(QStringLiteral("rows")).toInt(), 1);
        QCOMPARE(ok.value(QStringLiteral("first")).toString(), QStringLiteral("EV-7"));
        QCOMPARE(ok.value(QStringLiteral("error")).toString(), QString());
        // Starts at 1 to skip the valid read. A refused query gives no rows and an error text that
        // begins with "10".
        for (int i = 1; i < answers.size(); ++i) {
            const QVariantMap refused = answers.at(i).toMap();
            QCOMPARE(refused.value(QStringLiteral("rows")).toInt(), 0);
            QVERIFY2(refused.value(QStringLiteral("error")).toString().startsWith(QStringLiteral("10")),
                     qPrintable(refused.value(QStringLiteral("error")).toString()));
        }
        // VACUUM INTO leaves the source database as it is, so the digest would not notice it; the
        // absent target file does. The digest covers the two deletes.
        QVERIFY(!QFile::exists(vacuumTarget));
        QCOMPARE(digest(dbPath), before);
        QVERIFY(prompts.texts().isEmpty());
    }

    void inspectionReportUnknownCharger()
    {
        PluginHostLoader::setFolder(pluginFolder("good"));
        ScriptedPromptService prompts;
        QObject* root = rootOf(QStringLiteral("Tarnwick"));
        // The shared object still holds a charger from an earlier report. Cleared first, an empty
        // value at the end proves that the plug-in was not given one.
        root->setProperty("charger", QString());
        QWidget parent;
        Tarnwick host(&parent);
        host.createReport(QStringLiteral("NO-SUCH"), QStringLiteral("/reports"));
        QCOMPARE(prompts.texts(), QStringList({QStringLiteral("Internal error: Failed to get charger information in DB!")}));
        QCOMPARE(root->property("charger").toString(), QString());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestPluginHosts)
#include "tst_pluginhosts.moc"
