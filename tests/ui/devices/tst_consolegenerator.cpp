#include "support/LogCapture.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "ui/devices/ConsoleDataGenerator.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/EvseCharger.h"
#include "records/MeterStation.h"

#include <QRegularExpression>
#include <QSet>

namespace {
int rows(DatabaseHandle& db, const char* table)
{
    return db.getNumTableRecords(QLatin1String(table));
}

// Rows that carry the generator's mark.
int marked(DatabaseHandle& db, const char* table)
{
    KeyValueArray result;
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT count(1) AS n FROM \"%1\" WHERE \"insertedBy\" = ?")
                                     .arg(QLatin1String(table)),
                                 {ConsoleDataGenerator::Mark}),
                    &result);
    return result.isEmpty() ? -1 : result.first().value(QStringLiteral("n")).toInt();
}

// Distinct values of one column of a table.
QSet<QString> column(DatabaseHandle& db, const char* table, const char* name)
{
    KeyValueArray result;
    db.querySqlite3(QStringLiteral("SELECT DISTINCT \"%1\" FROM \"%2\"").arg(QLatin1String(name), QLatin1String(table)),
                    &result);
    QSet<QString> values;
    for (const KeyValues& row : qAsConst(result))
        values.insert(row.value(QLatin1String(name)));
    return values;
}
} // namespace

class TestConsoleGenerator : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;

private slots:
    void initTestCase()
    {
        QVERIFY(copies.prepare());
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<int>("meters");
        QTest::newRow("zero") << "generate meter 0" << QStringList{"0: not a valid amount"} << 0;
        QTest::newRow("too many") << "generate meter 100001" << QStringList{"100001: not a valid amount"} << 0;
        QTest::newRow("negative") << "generate meter -5" << QStringList{"Done."} << 0;
        QTest::newRow("not a number") << "generate meter five" << QStringList{"five: not a valid number"} << 0;
        QTest::newRow("unknown item") << "generate meters 5" << QStringList{"meters: not a generatable item"} << 0;
        QTest::newRow("no amount") << "generate meter" << QStringList{"meter: not valid parameters"} << 0;
        QTest::newRow("two blanks") << "generate meter  5" << QStringList{"meter  5: not valid parameters"} << 0;
        QTest::newRow("upper case") << "GENERATE METER 2" << QStringList{"Done."} << 2;
    }

    void parsing()
    {
        QFETCH(QString, line);
        QFETCH(int, meters);
        DatabaseHandle db(copies.nextCopy());
        QTEST(ConsoleDataGenerator(db).run(line), "answer");
        QCOMPARE(db.getAllMeterSerials().size(), meters);
    }

    // Every item is stored as a valid record: no save is refused.
    void everyItemIsSaved_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("table");
        for (const auto& pair : QVector<QPair<QString, QString>>{{"meter", "Meter"},
                                                                  {"meterstation", "MeterStation"},
                                                                  {"evsecharger", "EvseCharger"},
                                                                  {"meterstationsequence", "Sequence"},
                                                                  {"metersequence", "Sequence"},
                                                                  {"evsesequence", "Sequence"},
                                                                  {"metersequenceresult", "MeterSequenceResult"},
                                                                  {"meterstationsequenceresult", "MeterStationSequenceResult"},
                                                                  {"evsesequenceresult", "EvseSequenceResult"}})
            QTest::newRow(qPrintable(pair.first)) << pair.first << pair.second;
    }

    void everyItemIsSaved()
    {
        QFETCH(QString, item);
        QFETCH(QString, table);
        DatabaseHandle db(copies.nextCopy());
        LogCapture log;
        ConsoleDataGenerator generator(db);
        // Results need items to belong to.
        QCOMPARE(generator.run(QStringLiteral("generate meterstation 4")), QStringList{"Done."});
        QCOMPARE(generator.run(QStringLiteral("generate evsecharger 4")), QStringList{"Done."});
        const int before = rows(db, qPrintable(table));
        const int markedBefore = marked(db, qPrintable(table));
        QCOMPARE(generator.run(QStringLiteral("generate %1 25").arg(item)), QStringList{"Done."});
        QCOMPARE(rows(db, qPrintable(table)) - before, 25);
        QCOMPARE(marked(db, qPrintable(table)) - markedBefore, 25);
        QVERIFY2(!log.contains(QStringLiteral("Could not save")), qPrintable(log.messages().join('\n')));
    }

    void resultsWithoutItemsWriteNothing()
    {
        DatabaseHandle db(copies.nextCopy());
        LogCapture log;
        ConsoleDataGenerator generator(db);
        for (const char* item : {"metersequenceresult", "meterstationsequenceresult", "evsesequenceresult"})
            QCOMPARE(generator.run(QStringLiteral("generate %1 3").arg(QLatin1String(item))), QStringList{"Done."});
        QCOMPARE(rows(db, "MeterSequenceResult"), 0);
        QCOMPARE(rows(db, "MeterStationSequenceResult"), 0);
        QCOMPARE(rows(db, "EvseSequenceResult"), 0);
        QVERIFY(log.messages().isEmpty());
    }

    // The result's item is drawn from the whole list: a single item, and the
    // one that sorts last, receive results too.
    void resultItemFromWholeList()
    {
        DatabaseHandle db(copies.nextCopy());
        ConsoleDataGenerator generator(db);
        generator.run(QStringLiteral("generate meter 1"));
        generator.run(QStringLiteral("generate metersequenceresult 3"));
        QCOMPARE(column(db, "MeterSequenceResult", "meterSerial"), QSet<QString>{db.getAllMeterSerials().first()});

        generator.run(QStringLiteral("generate meter 1"));
        generator.run(QStringLiteral("generate metersequenceresult 60"));
        const QStringList serials = db.getAllMeterSerials();
        QCOMPARE(column(db, "MeterSequenceResult", "meterSerial"), QSet<QString>(serials.begin(), serials.end()));

        generator.run(QStringLiteral("generate evsecharger 1"));
        generator.run(QStringLiteral("generate evsesequenceresult 2"));
        QCOMPARE(rows(db, "EvseSequenceResult"), 2);
    }

    void generatedItemsKeepTheirRules()
    {
        DatabaseHandle db(copies.nextCopy());
        ConsoleDataGenerator generator(db);
        generator.run(QStringLiteral("generate evsecharger 30"));
        for (const QString& serial : db.getAllEvseChargerSerials()) {
            const EvseCharger charger = db.getEvseCharger(serial);
            QVERIFY(charger.ports.size() >= 1 && charger.ports.size() <= 9);
            for (int i = 0; i < charger.ports.size(); ++i) {
                QCOMPARE(charger.ports.at(i).portIndex, i);
                QVERIFY(charger.ports.at(i).portType != EvsePortChademo);
            }
            QVERIFY(charger.site.siteAddress2.startsWith(QStringLiteral("Bldg ")));
        }

        generator.run(QStringLiteral("generate meterstation 40"));
        for (const QString& id : db.getAllMeterStationIds()) {
            const MeterStation station = db.getMeterStation(id, false);
            QCOMPARE(station.validate(true).errorCode, 0);
            QVERIFY(station.site.siteAddress.endsWith(QStringLiteral("  Street")));
            QVERIFY(station.site.siteState != QStringLiteral("WY"));
            // Self-contained meters store no CTs.
            const bool selfContained = getMeterFormPreset(static_cast<quint8>(station.meter.meterForm)).selfContained;
            for (int phase = 0; phase < 3; ++phase) {
                if (!station.ct[phase].ctSerial.isEmpty())
                    QCOMPARE(db.getCt(station.ct[phase].ctSerial).recordKey != 0, !selfContained);
            }
        }

        const QString letters = ConsoleDataGenerator::randomLetters();
        QVERIFY(letters.size() >= 3 && letters.size() <= 19);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Y]+$")).match(letters).hasMatch());
    }

    // The items of a command are saved together or not at all, and the
    // answer says why not.
    void failedSaveSavesNothing()
    {
        const QString path = copies.nextCopy();
        DatabaseHandle readOnly(path, true);
        const QStringList answer = ConsoleDataGenerator(readOnly).run(QStringLiteral("generate meter 2"));
        QCOMPARE(answer.size(), 1);
        QVERIFY2(answer.first().startsWith(QStringLiteral("Nothing was saved: ")), qPrintable(answer.first()));
        QVERIFY2(answer.first().contains(QStringLiteral("readonly")), qPrintable(answer.first()));
        QCOMPARE(DatabaseHandle(path).getAllMeterSerials().size(), 0);
    }
};

KELM_TEST_GUILESS_MAIN(TestConsoleGenerator)
#include "tst_consolegenerator.moc"
