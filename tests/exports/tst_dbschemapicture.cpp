/*
 * Reads the tables of a newly made database, draws them, and checks that a button of the export
 * builder writes the picture and opens it. initTestCase creates the database that the schema test
 * reads and sends file URLs to a UrlRecorder, so that no desktop program starts. cleanupTestCase
 * takes that handler away again.
 */
#include "database/DatabaseHandle.h"
#include "exports/CustomExport.h"
#include "exports/dialogs/DbSchemaPicture.h"
#include "exports/dialogs/u_CustomExportsBuilder.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

// QDesktopServices calls its handler by slot name, so open must remain a slot that takes a QUrl.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class TestDbSchemaPicture : public QObject
{
    Q_OBJECT

    UrlRecorder urls;
    QString dbPath;

private slots:
    void initTestCase()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        dbPath = QDir(folder).filePath(QStringLiteral("kelm.db"));
        // A database left by an earlier run could hold other tables, so the schema is built from
        // nothing.
        QFile::remove(dbPath);
        DatabaseHandle db(dbPath);
        // Compared as text, so a failure prints the error message.
        QCOMPARE(db.initDatabase().toString(), ErrorCodeString().toString());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void tablesOfTheSchema()
    {
        DatabaseHandle db(dbPath);
        const QVector<DbSchemaPicture::Table> tables = DbSchemaPicture::readTables(db);
        QStringList names;
        for (const DbSchemaPicture::Table& t : tables)
            names << t.name;
        QVERIFY(names.contains(QStringLiteral("Meter")));
        QVERIFY(names.contains(QStringLiteral("MeterSequenceResult")));
        // Tables with this prefix belong to SQLite itself and have no place in the picture.
        QVERIFY(std::none_of(names.cbegin(), names.cend(),
                             [](const QString& n) { return n.startsWith(QStringLiteral("sqlite_")); }));
        QStringList sorted = names;
        // SQLite table names are unique regardless of case, so this order has no ties and the
        // comparison is exact.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(names, sorted);

        const auto result = std::find_if(tables.cbegin(), tables.cend(), [](const DbSchemaPicture::Table& t) {
            return t.name == QStringLiteral("MeterSequenceResult");
        });
        QStringList lines;
        // result points to a table: the check for MeterSequenceResult above has already ended the
        // test if it is missing.
        for (const DbSchemaPicture::Column& c : result->columns)
            lines << DbSchemaPicture::columnLine(c);
        // A line starts with "PK " or three blanks, then has the name and the type in lower case;
        // a reference adds "->" and its table.
        QVERIFY(lines.contains(QStringLiteral("PK recordKey integer")));
        QVERIFY(lines.contains(QStringLiteral("   meterKey integer -> Meter")));
        QVERIFY(lines.contains(QStringLiteral("   meterSerial text")));
    }

    void pictureHoldsEveryTable()
    {
        DbSchemaPicture::Table small{QStringLiteral("A"), {{QStringLiteral("recordKey"), QStringLiteral("INTEGER"), true, {}}}};
        const QImage one = DbSchemaPicture::render({small});
        // Seven equal boxes, measured against the one-box picture, so no pixel sizes are fixed
        // here.
        const QImage seven = DbSchemaPicture::render(QVector<DbSchemaPicture::Table>(7, small));
        QVERIFY(!one.isNull());
        // Six boxes a row: a seventh starts a second row.
        QVERIFY(seven.width() > 5 * one.width());
        QVERIFY(seven.height() > one.height());
    }

    void buttonOpensThePicture()
    {
        const QString copy = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             + QStringLiteral("/Temp//DB_Schema.png");
        // Otherwise a picture from an earlier run could pass the checks below.
        QFile::remove(copy);
        ScriptedPromptService prompts;
        KelmPreferences prefs;
        u_CustomExportsBuilder dialog(prefs, CustomExport(), nullptr);
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("btnDBSchema"));
        QVERIFY(button);
        urls.opened.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(urls.opened.size(), 1);
        // The doubled slash in copy is why both paths are cleaned: /Temp//DB_Schema.png becomes
        // /Temp/DB_Schema.png.
        QCOMPARE(QDir::cleanPath(urls.opened.first().toLocalFile()), QDir::cleanPath(copy));
        const QImage picture(copy);
        // An image that could not be loaded has width 0, so this also catches a missing file.
        QVERIFY(picture.width() > 1000);
        QVERIFY(picture.height() > 500);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDbSchemaPicture)
#include "tst_dbschemapicture.moc"
