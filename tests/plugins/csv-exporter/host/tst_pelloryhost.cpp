#include "exports/plugin-api/I_Pellory.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/ssh/SshdFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The next free address when another program or suite holds this one.
const QString address = LoopbackClaim::claim(QStringLiteral("127.101.0.1"));
const quint16 port = 22102;
const QString account = QStringLiteral("kelmhost");
const QString password = QStringLiteral("Host-Pw-4411");

QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace

// A host of its own: loads the built libPellory.so by its interface
// identifier and runs exports through the interface alone.
class TestPelloryHost : public QObject
{
    Q_OBJECT

    QPluginLoader loader{QStringLiteral(KELM_PELLORY_FOLDER "/libPellory.so")};
    I_Pellory* plugin = nullptr;
    QTemporaryDir work;
    QByteArray expectedCsv;
    // The boxes the plug-in showed and the statuses of its exports, in turn.
    QStringList events;
    // Answers every box that shows, as a user would.
    QTimer answerer;

    bool runExport(QString* error)
    {
        const QMetaObject::Connection statuses = connect(
            plugin, &I_Pellory::updateStatus, this, [this](const QString& status) { events << "status " + status; });
        plugin->initExporter();
        plugin->defaultExportDir = work.filePath(QStringLiteral("default/"));
        plugin->setData({"A1", "B2"}, {{{"Meter Number", "A1"}, {"Reason for Test", "NB"}, {"Remarks", "first"}},
                                       {{"Meter Number", "B2"}, {"Reason for Test", "XX"}}});
        QSignalSpy finished(plugin, &I_Pellory::exportFinished);
        const bool ok = plugin->exportCsv();
        *error = finished.value(0).value(0).toString();
        disconnect(statuses);
        return ok;
    }

private slots:
    void initTestCase()
    {
        connect(&answerer, &QTimer::timeout, this, [this]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && box->isVisible()) {
                    events << "box " + box->windowTitle() + ": " + box->text();
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                }
            }
        });
        answerer.start(20);
        const QJsonObject meta = loader.metaData();
        QCOMPARE(meta.value("IID").toString(), QStringLiteral(I_Pellory_iid));
        QCOMPARE(meta.value("className").toString(), QStringLiteral("PelloryPlugin"));
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
        plugin = qobject_cast<I_Pellory*>(loader.instance());
        QVERIFY(plugin);
        QCOMPARE(plugin->version(), QStringLiteral("1.0.0"));
        QCOMPARE(plugin->pushMethods().keys(), (QStringList{"none", "sftp"}));
    }

    void exportWithoutPush()
    {
        const QString folder = work.filePath(QStringLiteral("none/"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(I_Pellory::settingsPath(),
                          QJsonDocument(QJsonObject{{"csv", QJsonObject{{"exportPath", folder}}},
                                                    {"pushMethod", "none"}})
                              .toJson()));
        QString error;
        QVERIFY2(runExport(&error), qPrintable(error));
        // The note on the key ring came once, and was answered before the
        // export said anything.
        QVERIFY(events.size() > 1);
        QCOMPARE(events.first(), QStringLiteral("box KELM: The SFTP password is sealed with a key kept in the desktop "
                                                "key ring, or in a private file when there is none."));
        QCOMPARE(events.filter(QRegularExpression("^box ")).size(), 1);
        QVERIFY(plugin->exportFilePath().startsWith(folder + QStringLiteral("MTU-")));
        expectedCsv = readFile(plugin->exportFilePath());
        const QList<QByteArray> lines = expectedCsv.split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith("ELEC,A1,"));
        QCOMPARE(lines.at(0).split(',').value(12), QByteArray("NB"));
        QCOMPARE(lines.at(1).split(',').value(12), QByteArray("MT"));
        QCOMPARE(lines.at(1).split(',').value(14), QByteArray("TSC"));
    }

    void exportWithSftpPush()
    {
        QVERIFY(!expectedCsv.isEmpty());
        SshdFixture sshd(address, port);
        sshd.usePasswordAccount(account, password);
        const SshdFixture::Start started = sshd.start();
        if (started == SshdFixture::Start::Unavailable)
            QSKIP(qPrintable(sshd.errorText()));
        QVERIFY2(started == SshdFixture::Start::Started, qPrintable(sshd.errorText()));
        // The server is known already: nothing asks.
        const QString knownHosts = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                       .filePath(QStringLiteral("Pellory_known_hosts"));
        QVERIFY(writeFile(knownHosts, QStringLiteral("[%1]:%2 ").arg(address).arg(port).toUtf8()
                                          + readFile(sshd.hostPublicKeyPath())));
        const QString folder = work.filePath(QStringLiteral("sftp/"));
        QVERIFY(QDir().mkpath(folder));
        // A file of an older version, with the password in clear.
        QVERIFY(writeFile(I_Pellory::settingsPath(),
                          QJsonDocument(QJsonObject{{"csv", QJsonObject{{"exportPath", folder}}},
                                                    {"pushMethod", "sftp"},
                                                    {"sftp", QJsonObject{{"enable", true},
                                                                         {"url", address},
                                                                         {"port", port},
                                                                         {"uname", account},
                                                                         {"password", password}}}})
                              .toJson()));
        QString error;
        events.clear();
        QVERIFY2(runExport(&error), qPrintable(error));
        QCOMPARE(events.filter(QRegularExpression("^box ")), QStringList());
        const QString name = QFileInfo(plugin->exportFilePath()).fileName();
        QCOMPARE(readFile(QDir(sshd.accountHome()).filePath(name)), expectedCsv);
        QVERIFY(!QFile::exists(plugin->exportFilePath()));
        // The end of the export wrote the settings back, sealed.
        const QByteArray settings = readFile(I_Pellory::settingsPath());
        QVERIFY(settings.contains("kelmseal:1:"));
        QVERIFY(!settings.contains(password.toUtf8()));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestPelloryHost)
#include "tst_pelloryhost.moc"
