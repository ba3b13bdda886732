#include "database/DatabaseHandle.h"
#include "support/TestMain.h"
#include "ui/shell/DeletedRecordsTable.h"
#include "ui/shell/u_DelRecordsPopup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QStandardPaths>
#include <QTableView>

#include <memory>

namespace {
using View = DeletedRecordsTable::View;

QDateTime utc(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

Ct storedCt(const QString& serial)
{
    Ct c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.ctSerial = serial;
    c.ctRatios.first().ctKey = c.recordKey;
    c.ctRatios.first().priNoml = 100;
    return c;
}

MeterStation station(const QString& id)
{
    MeterStation s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.meterStationId = id;
    s.insertedBy = QStringLiteral("u");
    s.insertedDateTime = utc(QStringLiteral("2020-01-02 03:04:05.000"));
    s.site.recordKey = DatabaseHandle::generateRecordKey();
    s.site.siteName = id + QStringLiteral(" site");
    s.site.siteAddress = QStringLiteral("1 Main St");
    s.site.siteCity = QStringLiteral("Springfield");
    s.meter.recordKey = DatabaseHandle::generateRecordKey();
    s.meter.meterSerial = id + QStringLiteral(" meter");
    s.meter.meterForm = 9;
    for (int phase = 0; phase < 3; ++phase)
        s.ct[phase] = storedCt(id + QStringLiteral(" ct%1").arg(phase));
    return s;
}

// A deleted sequence row as the database keeps it.
Sequence deletedSequence(const QString& name, const QString& service, double tolerance)
{
    Sequence s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.sequenceName = name;
    s.deviceType = Sequence::Fennick;
    s.dirty = true;
    s.service = service;
    s.tolerance = tolerance;
    s.insertedBy = QStringLiteral("u");
    s.insertedDateTime = utc(QStringLiteral("2020-01-01 00:00:00.000"));
    s.setups.clear();
    return s;
}

MeterStationSequenceResult visit(const MeterStation& s, const QString& id, const QString& start)
{
    MeterStationSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = id;
    r.meterStationKey = s.recordKey;
    r.meterStationId = s.meterStationId;
    r.service = s.stationService;
    r.sequenceName = QStringLiteral("Site visit");
    r.deviceSerial = QStringLiteral("V-1");
    r.deviceModel = QStringLiteral("Vorel");
    r.userName = QStringLiteral("tech");
    r.startTime = utc(start);
    r.endTime = r.startTime;
    r.insertedBy = QStringLiteral("u");
    r.insertedDateTime = utc(start);
    r.dirty = true;
    return r;
}

QString cell(QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

QStringList headerLabels(QTableView* table)
{
    QStringList labels;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        labels.append(table->model()->headerData(c, Qt::Horizontal).toString());
    return labels;
}
} // namespace

class TestDeletedRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        DatabaseHandle db(QDir(folder).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        // Sequences: the built-in ones are current; two deleted (one
        // without a service).
        QVERIFY(!db.getAllKeys(QStringLiteral("Sequence")).isEmpty());
        const Sequence gone = deletedSequence(QStringLiteral("Gone"), QStringLiteral("3-Wire, Delta"), 0.123456789);
        const Sequence bare = deletedSequence(QStringLiteral("Bare"), QString(), 2.0);
        for (const Sequence& s : {gone, bare})
            QCOMPARE(db.saveSequence(s).errorCode, 0);
        // Sites: A deleted, B and C kept.
        const MeterStation a = station(QStringLiteral("A"));
        const MeterStation b = station(QStringLiteral("B"));
        const MeterStation c = station(QStringLiteral("C"));
        for (const MeterStation& s : {a, b, c})
            QCOMPARE(db.saveMeterStation(s).errorCode, 0);
        QCOMPARE(db.markAsDirty(a).errorCode, 0);
    }

    void viewsAndColumns_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("firstWidth");
        QTest::newRow("Sites") << "Sites" << int(View::Sites) << 9 << 140;
        QTest::newRow("Sequences") << "Sequences" << int(View::Sequences) << 3 << 200;
        QTest::newRow("Test Results") << "Test Results" << int(View::TestResults) << 13 << -1;
        QTest::newRow("case matters") << "sites" << int(View::None) << 0 << -1;
    }

    void viewsAndColumns()
    {
        QFETCH(QString, choice);
        QFETCH(int, view);
        QFETCH(int, columns);
        QFETCH(int, firstWidth);
        const View v = DeletedRecordsTable::viewOf(choice);
        QCOMPARE(int(v), view);
        QCOMPARE(DeletedRecordsTable::headers(v).size(), columns);
        QCOMPARE(DeletedRecordsTable::widths(v).value(0, -1), firstWidth);
    }

    void siteRuns_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("runs");
        QTest::newRow("three then two") << QStringList{"A", "A", "A", "B", "B"} << "0+3 3+2";
        QTest::newRow("singles") << QStringList{"A", "B", "C"} << "0+1 1+1 2+1";
        QTest::newRow("empty IDs group too") << QStringList{"", "", "X"} << "0+2 2+1";
        QTest::newRow("none") << QStringList{} << "";
    }

    void siteRuns()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, runs);
        QStringList got;
        for (const auto& run : DeletedRecordsTable::siteRuns(ids))
            got.append(QStringLiteral("%1+%2").arg(run.first).arg(run.second));
        QCOMPARE(got.join(' '), runs);
    }

    void rowTexts()
    {
        Sequence s = deletedSequence("S", QString(), 0.123456789);
        QCOMPARE(DeletedRecordsTable::sequenceRow(s), (QStringList{"S", "Universal", "0.123457"}));
        MeterStationSequenceResult r = visit(station("X"), "{x}", "2021-12-31 23:59:00.000");
        const QStringList row = DeletedRecordsTable::resultRow(r, "X");
        QCOMPARE(row.size(), 13);
        QCOMPARE(row.at(1), QStringLiteral("12/31/2021 23:59"));
        QCOMPARE(row.at(2), QStringLiteral("tech"));
        QCOMPARE(row.at(12), QString::number(r.recordKey));
    }

    void popupShowsDeletedRecords()
    {
        QPointer<u_DelRecordsPopup> popup = new u_DelRecordsPopup(KelmPreferences_1_0_3(), nullptr);
        QVERIFY(popup->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(popup->windowTitle(), QStringLiteral("View Deleted Records"));
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        auto* table = popup->findChild<QTableView*>("tblTable");
        auto* combo = popup->findChild<QComboBox*>("cmbItem");
        // Opens on Sites, headers and widths at once.
        QCOMPARE(combo->currentText(), QStringLiteral("Sites"));
        QCOMPARE(headerLabels(table), DeletedRecordsTable::headers(View::Sites));
        QCOMPARE(table->horizontalHeader()->sectionSize(3), 220);
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(cell(table, 0, 0), QStringLiteral("A"));
        QCOMPARE(cell(table, 0, 1), QStringLiteral("A site"));
        QCOMPARE(cell(table, 0, 6), QStringLiteral("Springfield"));
        QVERIFY(!(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(table->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        // Sequences: only the deleted ones, an empty service as "Universal".
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("Sequences"));
        QStringList names;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            names.append(cell(table, r, 0) + "/" + cell(table, r, 1) + "/" + cell(table, r, 2));
        names.sort();
        QCOMPARE(names, (QStringList{"Bare/Universal/2", "Gone/3-Wire, Delta/0.123457"}));

        // Test Results: no result is marked deleted here.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("Test Results"));
        QCOMPARE(headerLabels(table), DeletedRecordsTable::headers(View::TestResults));
        QCOMPARE(table->model()->rowCount(), 0);

        // Back to Sites: rows and merged cells of the results are gone.
        QTest::keyClick(combo, Qt::Key_Home);
        QCOMPARE(combo->currentText(), QStringLiteral("Sites"));
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(table->rowSpan(0, 0), 1);
        QCOMPARE(table->model()->columnCount(), 9);

        popup->close();
        QTRY_VERIFY(popup.isNull());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDeletedRecords)
#include "tst_deletedrecords.moc"
