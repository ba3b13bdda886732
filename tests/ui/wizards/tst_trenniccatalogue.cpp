/*
 * Checks the lookup tables that tie the wizards' texts to test type numbers, page numbers,
 * descriptions and load codes, for the Trennic and the Quibex family. A translator that puts the
 * context name in front of the wizard texts is installed before the first table is read, because
 * the descriptions keep the wording they were built with. The first test slot compares the marked
 * descriptions and then removes the translator. The later slots check sizes, keys and two-way
 * conversions, which the marking does not change.
 */
#include "support/TestMain.h"
#include "ui/wizards/TrennicTestCatalogue.h"

#include <QTranslator>
#include <QtTest>

namespace {

// Marks every text of the two wizard contexts with its context.
class MarkingTranslator : public QTranslator
{
public:
    // The base class counts as empty while no translation file is loaded, and installTranslator()
    // returns false for an empty translator, which would fail initTestCase().
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        const QByteArray ctx(context);
        // Both values go into a single arg() call, so a percent sign in the source text is not
        // taken for a placeholder.
        if (ctx == "u_TrennicTestSetup" || ctx == "u_QuibexTestSetup")
            return QStringLiteral("[%1] %2").arg(QString::fromLatin1(ctx), QString::fromUtf8(sourceText));
        // A null string tells Qt that there is no translation here, so texts of other contexts
        // keep their source wording.
        return QString();
    }
};

using Cat = TrennicTestCatalogue;

} // namespace

class TestTrennicCatalogue : public QObject
{
    Q_OBJECT

    MarkingTranslator translator;

private slots:
    void initTestCase()
    {
        // Installed before the tables are first used, as the program does.
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }

    void descriptionsTranslatedInTheirWizardsContext()
    {
        QCOMPARE(Cat::testCategoryDescriptions(Cat::Trennic).value("Site Scan"),
                 QString("[u_TrennicTestSetup] Save phasor and metrology value of the site"));
        QCOMPARE(Cat::meterTestTypeDescriptions(Cat::Quibex).value("Drive"),
                 QString("[u_QuibexTestSetup] Applies a load to the meter for a set time"));
        QCOMPARE(Cat::ctTestTypeDescriptions(Cat::Trennic).value("Demagnetization"),
                 QString("[u_TrennicTestSetup] Demagnetize the  CTs"));
        // Load notes are never translated.
        QCOMPARE(Cat::loadTypeDescriptions().value("CR"), QString("Creepage Test"));
        // Translated once, when built: a translator gone later changes nothing.
        QCoreApplication::removeTranslator(&translator);
        // The Trennic meter texts are first asked for here, after the translator is gone, so the
        // prefix shows that they were built while it was still installed.
        QVERIFY(Cat::meterTestTypeDescriptions(Cat::Trennic).value("Demand").startsWith("[u_TrennicTestSetup]"));
    }

    // Quibex offers meter tests only: its CT and VT tables exist but are empty, while Trennic has
    // entries in each of them.
    void familyTables()
    {
        QCOMPARE(Cat::testCategoryDescriptions(Cat::Trennic).size(), 4);
        QCOMPARE(Cat::testCategoryDescriptions(Cat::Quibex).keys(), QStringList{"Meter Test"});
        QVERIFY(Cat::ctTestTypeDescriptions(Cat::Quibex).isEmpty());
        QVERIFY(Cat::vtTestTypeDescriptions(Cat::Quibex).isEmpty());
        QCOMPARE(Cat::ctTestTypeDescriptions(Cat::Trennic).size(), 6);
        QCOMPARE(Cat::vtTestTypeDescriptions(Cat::Trennic).keys(), QStringList{"VT Verification"});
        QCOMPARE(Cat::loadTypeDescriptions().size(), 21);
        // The two iterators come from separate calls, so the loop relies on the function returning
        // a reference to one lasting table.
        for (auto it = Cat::loadTypeDescriptions().cbegin(); it != Cat::loadTypeDescriptions().cend(); ++it)
            QCOMPARE(it.value().count('\n'), it.key() == "CR" ? 0 : 1);
    }

    // In the rows with a known text the Quibex page is three below the Trennic page, for example 6
    // and 3 for "Accuracy". The last row shows that case matters: "accuracy" gives -1 in all three
    // lookups.
    void meterTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("trennicPage");
        QTest::addColumn<int>("quibexPage");
        QTest::newRow("accuracy") << "Accuracy" << 0 << 6 << 3;
        QTest::newRow("time run") << "Time Run" << 2 << 7 << 4;
        QTest::newRow("demand") << "Demand" << 5 << 8 << 5;
        QTest::newRow("energy") << "Energy Delivery" << 4 << 9 << 6;
        QTest::newRow("timed register") << "Timed Register" << 3 << 10 << 7;
        QTest::newRow("drive") << "Drive" << 1 << 11 << 8;
        QTest::newRow("other case") << "accuracy" << -1 << -1 << -1;
    }
    void meterTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, trennicPage);
        QFETCH(int, quibexPage);
        QCOMPARE(Cat::testTypeFromText(text), type);
        QCOMPARE(Cat::meterTestTypePageStates(Cat::Trennic).value(text, -1), trennicPage);
        QCOMPARE(Cat::meterTestTypePageStates(Cat::Quibex).value(text, -1), quibexPage);
        // A type of -1 has no text to convert back to.
        if (type >= 0)
            QCOMPARE(Cat::meterTestTypeText(type), text);
    }

    void transformerTypes()
    {
        const QVector<QPair<QString, int>> ct{{"Ratio w/ Burden", 10}, {"Ratio Only", 8},      {"Burden Only", 9},
                                              {"Admittance", 7},       {"Demagnetization", 11}, {"CT Verification", 12}};
        for (const auto& row : ct) {
            QCOMPARE(Cat::ctTestTypeFromText(row.first), row.second);
            QCOMPARE(Cat::ctTestTypeText(row.second), row.first);
        }
        QCOMPARE(Cat::ctTestTypeFromText("ratio only"), -1);
        // A VT type is outside the CT table, so the result is an empty text and not the VT name.
        QCOMPARE(Cat::ctTestTypeText(TestSetup::VtVerification), QString());
        QCOMPARE(Cat::vtTestTypeFromText("VT Verification"), 14);
        QCOMPARE(Cat::vtTestTypeFromText("VT"), -1);
    }

    // Loads with an S variant show both names, so "FL" becomes "FL / SFL", while the others show
    // their code alone. An unknown code such as "fl" passes unchanged in both directions.
    void loadTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("display");
        QTest::newRow("s-load") << "FL" << "FL / SFL";
        QTest::newRow("s-load rll") << "RLL" << "RLL / SRLL";
        QTest::newRow("cl") << "CL" << "CL";
        QTest::newRow("adv") << "ADV" << "ADV";
        QTest::newRow("element") << "APFL" << "APFL";
        QTest::newRow("other case") << "fl" << "fl";
    }
    void loadTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, display);
        QCOMPARE(Cat::loadTypeDisplayText(code), display);
        QCOMPARE(Cat::loadTypeCode(display), code);
    }

    void loadCodeOfOddTexts()
    {
        // The code is the part before the slash without the blanks around it, so nothing before
        // the slash gives an empty code.
        QCOMPARE(Cat::loadTypeCode(" FL / SFL"), QString("FL"));
        QCOMPARE(Cat::loadTypeCode("/FL"), QString());
        QCOMPARE(Cat::loadTypeCode(""), QString());
        // loadTexts() has already asked for "fl", so this also shows that the lookup left no new
        // entry in the table.
        QVERIFY(!Cat::loadTypeDescriptions().contains("fl"));
    }

    void measureTypes()
    {
        QCOMPARE(Cat::measureTypeTexts(), (QStringList{"WH", "VAR", "VA"}));
        // Types 0 to 2 must survive the trip to text and back. Numbers outside that range share
        // one placeholder text, which converts to -1 and not to a type.
        for (int type = 0; type < 3; ++type)
            QCOMPARE(Cat::measureTypeFromText(Cat::measureTypeText(type)), type);
        QCOMPARE(Cat::measureTypeText(3), QString("MeasureTypeUnknown"));
        QCOMPARE(Cat::measureTypeText(-1), QString("MeasureTypeUnknown"));
        QCOMPARE(Cat::measureTypeFromText("MeasureTypeUnknown"), -1);
        QCOMPARE(Cat::measureTypeFromText("Wh"), -1);
    }
};

KELM_TEST_GUILESS_MAIN(TestTrennicCatalogue)
#include "tst_trenniccatalogue.moc"
