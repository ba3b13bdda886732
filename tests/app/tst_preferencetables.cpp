#include "app/KelmPreferences_1_0_3.h"
#include "app/PreferenceTables.h"
#include "support/TestMain.h"

// The value tables of the preferences and their name and colour lookups.
class TestPreferenceTables : public QObject
{
    Q_OBJECT

private slots:
    void colors_data();
    void colors();
    void unknownColors();
    void valueNames();
    void datExportFolders();
};

void TestPreferenceTables::colors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("light");
    QTest::newRow("Red") << "Red" << 0 << QColor(255, 0, 0) << QColor(255, 200, 200);
    QTest::newRow("Blue") << "Blue" << 1 << QColor(0, 0, 255) << QColor(200, 215, 255);
    QTest::newRow("Green") << "Green" << 2 << QColor(0, 181, 0) << QColor(200, 255, 200);
    QTest::newRow("Brown") << "Brown" << 3 << QColor(105, 50, 50) << QColor(215, 150, 113);
    QTest::newRow("Black") << "Black" << 4 << QColor(0, 0, 0) << QColor(204, 204, 204);
    QTest::newRow("Orange") << "Orange" << 5 << QColor(227, 92, 3) << QColor(255, 150, 66);
    QTest::newRow("Yellow") << "Yellow" << 6 << QColor(255, 204, 0) << QColor(255, 232, 138);
    QTest::newRow("Purple") << "Purple" << 7 << QColor(157, 0, 255) << QColor(222, 168, 255);
}

void TestPreferenceTables::colors()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QColor, dark);
    QFETCH(QColor, light);
    QCOMPARE(colorNameToIndex(name), index);
    QCOMPARE(colorIndexToName(index), name);
    QCOMPARE(phaseColorNames().value(name), index);
    QCOMPARE(colorFromName(index), dark);
    QCOMPARE(colorFromName(name), dark);
    QCOMPARE(colorFromName(index).alpha(), 255);
    QCOMPARE(phaseColors().value(index), dark);
    QCOMPARE(phaseLightColors().value(index), light);
}

void TestPreferenceTables::unknownColors()
{
    QCOMPARE(phaseColorNames().size(), 8);
    QCOMPARE(colorNameToIndex("red"), 8);
    QCOMPARE(colorNameToIndex(QString()), 8);
    QCOMPARE(colorIndexToName(8), QString());
    QCOMPARE(colorIndexToName(-1), QString());
    QCOMPARE(colorFromName(8), QColor(0, 0, 0));
    QCOMPARE(colorFromName(-3), QColor(0, 0, 0));
    QCOMPARE(colorFromName(QStringLiteral("RED")), QColor(0, 0, 0));
}

void TestPreferenceTables::valueNames()
{
    QCOMPARE(meterViewTypeNames().value(1), QStringLiteral("completeView"));
    QCOMPARE(meterViewTypeFromName("completeView"), 1);
    QCOMPARE(meterViewTypeFromName("CompleteView"), 0);
    QCOMPARE(meterViewTypeName(5), QStringLiteral("minimalView"));
    QCOMPARE(meterSearchBasisFromName("searchViaTopSN"), 3);
    QCOMPARE(meterSearchBasisFromName("searchViaCommSN"), 2);
    QCOMPARE(meterSearchBasisFromName("nothing"), 0);
    QCOMPARE(meterSearchBasisName(1), QStringLiteral("searchViaUtilSN"));
    QCOMPARE(meterSearchBasisName(-1), QStringLiteral("searchViaMeterSN"));
    QCOMPARE(firstRevisionDeviceFamilies(), QVector<int>({0, 1, 2, 3}));
    QCOMPARE(searchBasisLabelToValue("Utility Serial"), 1);
    QCOMPARE(searchBasisLabelToValue("Comm Serial"), 2);
    QCOMPARE(searchBasisLabelToValue("Site"), 0);
    QCOMPARE(searchBasisLabels().size(), 3);
}

void TestPreferenceTables::datExportFolders()
{
    QVERIFY(::datExportFolders().isEmpty());
    QCOMPARE(KelmPreferences().datFileExportPath, QString());
    const QStringList folders{"/mnt/a/dat", "/mnt/b/dat"};
    setDatExportFolders(folders);
    QCOMPARE(::datExportFolders(), folders);
    // The first folder is the default of new preferences.
    QCOMPARE(KelmPreferences().datFileExportPath, QStringLiteral("/mnt/a/dat"));
    setDatExportFolders({});
}

KELM_TEST_GUILESS_MAIN(TestPreferenceTables)
#include "tst_preferencetables.moc"
