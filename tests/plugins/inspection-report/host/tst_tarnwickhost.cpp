/*
 * Loads the plugin library through QPluginLoader and drives it by its interface, as a host would.
 * A single loader serves all the slots, and plugin() fetches the same root object from it each
 * time, so what one slot sets on the plugin is still there in the next. Queries leave the plugin
 * as a signal and are answered in place from an SQLite database. The dialogs block inside run()
 * and editSettings(), so their answers are queued on timers before those calls.
 */
#include "SqliteTestHost.h"
#include "exports/plugin-api/I_Tarnwick.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QPushButton>
#include <QDialog>
#include <QJsonArray>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

class TestTarnwickHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsByBaseNameWithItsMetadata();
    void oneInstanceCastByInterface();
    void entryPoints();
    void queriesReachTheHost();
    void runShowsThePickerUntilClosed();
    void editSettingsSavesThroughItsDialog();

private:
    I_Tarnwick* plugin();
    QPluginLoader loader;
};

void TestTarnwickHost::initTestCase()
{
    // Sends QStandardPaths to test locations, so the settings file that is written and removed
    // further down is not the user's own. It has to come before a path is asked for.
    QStandardPaths::setTestModeEnabled(true);
    // The base name, as the host gives it; the loader adds "lib" and ".so".
    loader.setFileName(QStringLiteral(KELM_TARNWICK_FOLDER "/Tarnwick"));
}

I_Tarnwick* TestTarnwickHost::plugin()
{
    // instance() loads the library if that has not happened yet. The result is null when loading
    // fails or the root object lacks the interface, so callers check it first.
    return qobject_cast<I_Tarnwick*>(loader.instance());
}

void TestTarnwickHost::loadsByBaseNameWithItsMetadata()
{
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    QVERIFY(loader.fileName().endsWith(QStringLiteral("/libTarnwick.so")));
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value(QStringLiteral("IID")).toString(), QStringLiteral(I_Tarnwick_iid));
    QCOMPARE(meta.value(QStringLiteral("className")).toString(), QStringLiteral("TarnwickPlugin"));
    // The default of true makes a missing key fail here just as a debug build does.
    QCOMPARE(meta.value(QStringLiteral("debug")).toBool(true), false);
}

void TestTarnwickHost::oneInstanceCastByInterface()
{
    QObject* first = loader.instance();
    QVERIFY(first);
    QCOMPARE(loader.instance(), first);
    // The interface part of the object may lie at another address than its QObject part, so the
    // cast by IID is compared with the interface pointer and not with first.
    QCOMPARE(first->qt_metacast(I_Tarnwick_iid), static_cast<void*>(plugin()));
    QVERIFY(first->qt_metacast("TarnwickPlugin"));
    QVERIFY(!first->qt_metacast("org.example.Other/1.0"));
    QVERIFY(plugin());
}

void TestTarnwickHost::entryPoints()
{
    I_Tarnwick* p = plugin();
    QVERIFY(p);
    QCOMPARE(p->version(), QStringLiteral("1.0.0"));
    QCOMPARE(p->dbSchemaVersion(), QStringLiteral("4.1.12r"));
    QCOMPARE(p->settingsFilePath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                        + QStringLiteral("/Extra/MeasurementCanada/EvseRepeatabilityReportSettings.json"));
}

void TestTarnwickHost::queriesReachTheHost()
{
    I_Tarnwick* p = plugin();
    QVERIFY(p);
    SqliteTestHost host;
    QVERIFY(host.exec(QStringLiteral("CREATE TABLE t (a TEXT, b TEXT); INSERT INTO t VALUES ('x''y', NULL);")));
    // Both objects live in one thread, so the lambda runs inside dbQuery() and has filled rows and
    // err by the time that returns.
    QMetaObject::Connection c = connect(p, &I_Tarnwick::dbQuerySig, this,
                                        [&host](QString q, QVector<QMap<QString, QString>>& rows, QString& err) {
                                            host.answer(q, rows, err);
                                        });
    QString err;
    const auto rows = p->dbQuery(QStringLiteral("SELECT a, b FROM t"), err);
    QVERIFY(err.isEmpty());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("a")), QStringLiteral("x'y"));
    // QString compares null and empty as equal, so either form of the NULL column passes.
    QCOMPARE(rows.first().value(QStringLiteral("b")), QString());
    QVERIFY(p->dbQuery(QStringLiteral("SELECT * FROM missing"), err).isEmpty());
    QVERIFY(err.startsWith(QStringLiteral("1001: ")));
    // The lambda refers to the local host, while the plugin lives on after this slot.
    disconnect(c);
}

void TestTarnwickHost::runShowsThePickerUntilClosed()
{
    I_Tarnwick* p = plugin();
    QVERIFY(p);
    p->chargerJson = QJsonObject{{QStringLiteral("chargerSerial"), QStringLiteral("SN1")},
                                 {QStringLiteral("ports"), QJsonArray{QJsonObject{{QStringLiteral("portType"), QStringLiteral("NACS")}}}}};
    p->defaultExportDir = QStringLiteral("/tmp");
    QString shownTitle;
    // run() blocks in the dialog's event loop, and the timer fires from there. The title is copied
    // out because the dialog is gone once run() returns.
    QTimer::singleShot(100, this, [&shownTitle] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            shownTitle = dialog->windowTitle();
            dialog->reject();
        }
    });
    LogCapture log;
    QVERIFY(p->run());
    QCOMPARE(shownTitle, QStringLiteral("EVSE Inspection Report"));
    QCOMPARE(log.count(QStringLiteral("-- I_Popup destroyed!")), 1);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestTarnwickHost::editSettingsSavesThroughItsDialog()
{
    I_Tarnwick* p = plugin();
    QVERIFY(p);
    const QString path = p->settingsFilePath();
    // A file left by an earlier run would spoil the check that Close writes nothing.
    QFile::remove(path);
    // Must be called just before editSettings(): the zero timer waits for the next event loop,
    // which is the dialog's own.
    auto answerWith = [this](const char* box, const char* button) {
        QTimer::singleShot(0, this, [box, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            if (box)
                dialog->findChild<QCheckBox*>(QLatin1String(box))->click();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
    };
    answerWith("chkExclEmptyResults", "btnClose");
    p->editSettings();
    QVERIFY(!QFile::exists(path));

    // The tick dropped by Close was not kept, so one click on the unticked box saves true.
    answerWith("chkExclEmptyResults", "btnSave");
    p->editSettings();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(saved.value(QStringLiteral("exclEmptyRes")).toBool(), true);
    QCOMPARE(saved.value(QStringLiteral("exclErrTests")).toBool(), false);
    // The next opening starts from the saved settings.
    QTimer::singleShot(0, this, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("chkExclEmptyResults"))->isChecked());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    p->editSettings();
    QFile::remove(path);
}

KELM_TEST_MAIN_IMPL(QApplication, TestTarnwickHost)
#include "tst_tarnwickhost.moc"
