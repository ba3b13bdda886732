#include "database/DatabaseHandle.h"
#include "database/UntrustedDatabaseCheck.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Damage { None, Missing, Empty, NotADatabase, BrokenPage };

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestUntrustedDatabase : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tables");

        const QString base = QStringLiteral("CREATE TABLE Meter(recordKey INTEGER PRIMARY KEY, meterSerial TEXT);"
                                            "INSERT INTO Meter VALUES(1, 'A');");
        QTest::newRow("plain tables") << base + QStringLiteral("CREATE TABLE Ct(recordKey INTEGER);")
                                      << Damage::None << 0 << QString()
                                      << QStringList{QStringLiteral("Meter"), QStringLiteral("Ct")};
        QTest::newRow("indexes are ignored")
            << base + QStringLiteral("CREATE INDEX other_idx ON Meter(meterSerial);"
                                     "CREATE TABLE U(a TEXT UNIQUE);")
            << Damage::None << 0 << QString() << QStringList{QStringLiteral("Meter"), QStringLiteral("U")};
        QTest::newRow("sqlite_ tables are ignored")
            << base + QStringLiteral("CREATE TABLE Seq(id INTEGER PRIMARY KEY AUTOINCREMENT);"
                                     "INSERT INTO Seq DEFAULT VALUES; ANALYZE;")
            << Damage::None << 0 << QString() << QStringList{QStringLiteral("Meter"), QStringLiteral("Seq")};
        QTest::newRow("empty file") << QString() << Damage::Empty << 0 << QString() << QStringList();

        QTest::newRow("trigger") << base + QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Meter BEGIN "
                                                          "DELETE FROM Meter; END;")
                                 << Damage::None << 1023 << QStringLiteral("trigger \"t\"") << QStringList();
        QTest::newRow("view") << base + QStringLiteral("CREATE VIEW v AS SELECT * FROM Meter;") << Damage::None
                              << 1023 << QStringLiteral("view \"v\"") << QStringList();
        QTest::newRow("virtual table") << base + QStringLiteral("CREATE VIRTUAL TABLE r USING rtree(id, x0, x1);")
                                       << Damage::None << 1023 << QStringLiteral("virtual table \"r\"")
                                       << QStringList();
        QTest::newRow("missing file") << QString() << Damage::Missing << 101
                                      << QStringLiteral("Database does not exist") << QStringList();
        QTest::newRow("not a database") << QString() << Damage::NotADatabase << 1026
                                        << QStringLiteral("not a database") << QStringList();
        QTest::newRow("broken page") << base << Damage::BrokenPage << -1 << QString() << QStringList();
    }

    // Every refusal has a text, the file is never written, and nothing of it
    // runs: the trigger row keeps the table as it was.
    void check()
    {
        QFETCH(QString, sql);
        QFETCH(Damage, damage);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QStringList, tables);

        const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".db");
        if (damage != Damage::Missing) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (damage == Damage::NotADatabase)
                f.write(QByteArray(8192, 'x'));
        }
        if (!sql.isEmpty()) {
            // Big enough that page 2 is a b-tree page of Meter.
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(sql, nullptr).errorCode, 0);
            if (damage == Damage::BrokenPage) {
                QString fill;
                for (int i = 2; i < 400; ++i)
                    fill += QStringLiteral("INSERT INTO Meter VALUES(%1, '%2');").arg(i).arg(QString(40, 'm'));
                QCOMPARE(db.querySqlite3(fill, nullptr).errorCode, 0);
            }
        }
        if (damage == Damage::BrokenPage) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 3 * 4096);
            f.seek(2 * 4096 + 8);
            f.write(QByteArray(64, '\x7f'));
        }
        const QByteArray before = readAll(path);

        QStringList found{QStringLiteral("stale")};
        const ErrorCodeString result = UntrustedDatabaseCheck::check(path, &found);
        if (code < 0)
            QVERIFY2(result.errorCode > 1000, qPrintable(result.toString()));
        else
            QCOMPARE(result.errorCode, code);
        if (result.errorCode != 0) {
            QVERIFY(!result.errorString.isEmpty());
            QVERIFY2(result.errorString.contains(text), qPrintable(result.errorString));
            QVERIFY(found.isEmpty());
        } else {
            QCOMPARE(found, tables);
        }
        QCOMPARE(readAll(path), before);
        QCOMPARE(QFile::exists(path), damage != Damage::Missing);
    }

private:
    QTemporaryDir dir;
};

KELM_TEST_GUILESS_MAIN(TestUntrustedDatabase)
#include "tst_untrusteddatabase.moc"
