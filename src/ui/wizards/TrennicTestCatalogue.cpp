/*
 * Holds the test names, descriptions, page numbers and codes for the two families, Trennic and
 * Quibex, and converts between shown text and numeric type. Constant row lists in the unnamed
 * namespace feed the lookups and most of the tables. Tables are built on the first call and
 * returned by reference to static data, so the references stay valid while the program runs
 * normally. Descriptions are translated during that build, which means a translator has to be
 * installed before the first call to have an effect.
 */
#include "ui/wizards/TrennicTestCatalogue.h"

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace {

using Row = std::pair<const char*, const char*>;

// The key stays untranslated, so code can look it up in any language. Only the description goes
// through the family's context, and translate returns the source text where that context has no
// entry.
TrennicTestCatalogue::Table translated(TrennicTestCatalogue::Family family, const std::vector<Row>& rows)
{
    TrennicTestCatalogue::Table table;
    for (const Row& row : rows)
        table.insert(QString::fromUtf8(row.first),
                     QCoreApplication::translate(TrennicTestCatalogue::context(family), row.second));
    return table;
}

// The order matters: testCategoryDescriptions takes the first row alone for Quibex, so "Meter
// Test" has to stay in front.
const std::vector<Row>& categoryRows()
{
    static const std::vector<Row> rows{
        {"Meter Test", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "All meter related tests")},
        {"CT Test", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "All CT related tests")},
        {"VT Test", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "All VT related tests")},
        {"Site Scan", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Save phasor and metrology value of the site")},
    };
    return rows;
}

// These texts must equal those in meterTypes. A name found in only one of the two lists would lack
// either its description or its type and page.
const std::vector<Row>& meterTypeRows()
{
    static const std::vector<Row> rows{
        {"Accuracy", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Meter accuracy tests")},
        {"Time Run", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Meter time run tests")},
        {"Demand", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Meter demand tests")},
        {"Energy Delivery",
         QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Deliver a pre-determined amount of energy to the meter")},
        {"Timed Register", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Accuracy test using the internal meter register")},
        {"Drive", QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Applies a load to the meter for a set time")},
    };
    return rows;
}

struct TypeRow
{
    const char* text;
    TestSetup::TestType type;
    const char* description;
};

// Serves the description table as well as both conversions between text and type, so a new CT test
// needs only a row here.
const std::vector<TypeRow>& ctRows()
{
    static const std::vector<TypeRow> rows{
        {"Ratio w/ Burden", TestSetup::CtRatioAndBurden,
         QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Select for ratio tests with burden changes being applied")},
        {"Ratio Only", TestSetup::CtRatio, QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Measure ratios with no burden changes")},
        {"Burden Only", TestSetup::CtBurden,
         QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Measure current changes based on burden")},
        {"Admittance", TestSetup::CtAdmittance,
         QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Admittance measurement of the system")},
        {"Demagnetization", TestSetup::CtDemagnetization, QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Demagnetize the  CTs")},
        {"CT Verification", TestSetup::CtVerification,
         QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Verify CT Nameplate ratio value vs Database ratio value")},
    };
    return rows;
}

const TypeRow& vtRow()
{
    static const TypeRow row{"VT Verification", TestSetup::VtVerification,
                             QT_TRANSLATE_NOOP("u_TrennicTestSetup", "Verify VT Nameplate ratio value vs Database ratio value")};
    return row;
}

// One test sits on a different page in each family: "Accuracy" is page 6 for Trennic and 3 for
// Quibex.
struct MeterTypeRow
{
    const char* text;
    TestSetup::TestType type;
    int trennicPage;
    int quibexPage;
};

const std::vector<MeterTypeRow>& meterTypes()
{
    static const std::vector<MeterTypeRow> rows{
        {"Accuracy", TestSetup::MeterAccuracy, 6, 3},        {"Time Run", TestSetup::MeterTimeRun, 7, 4},
        {"Demand", TestSetup::MeterDemand, 8, 5},            {"Energy Delivery", TestSetup::MeterEnergyDelivery, 9, 6},
        {"Timed Register", TestSetup::MeterTimedRegister, 10, 7}, {"Drive", TestSetup::MeterDrive, 11, 8},
    };
    return rows;
}

} // namespace

const char* TrennicTestCatalogue::context(Family family)
{
    return family == Quibex ? "u_QuibexTestSetup" : "u_TrennicTestSetup";
}

const TrennicTestCatalogue::Table& TrennicTestCatalogue::testCategoryDescriptions(Family family)
{
    static const Table trennic = translated(Trennic, categoryRows());
    // Quibex offers the meter category alone, and its CT and VT tables are empty to match.
    static const Table quibex = translated(Quibex, {categoryRows().front()});
    return family == Quibex ? quibex : trennic;
}

const TrennicTestCatalogue::Table& TrennicTestCatalogue::meterTestTypeDescriptions(Family family)
{
    static const Table trennic = translated(Trennic, meterTypeRows());
    static const Table quibex = translated(Quibex, meterTypeRows());
    return family == Quibex ? quibex : trennic;
}

const QHash<QString, int>& TrennicTestCatalogue::meterTestTypePageStates(Family family)
{
    // Captures nothing and takes the family as an argument, so the one builder fills both tables
    // from the same rows.
    static const auto build = [](Family f) {
        QHash<QString, int> table;
        for (const MeterTypeRow& row : meterTypes())
            table.insert(QString::fromUtf8(row.text), f == Quibex ? row.quibexPage : row.trennicPage);
        return table;
    };
    static const QHash<QString, int> trennic = build(Trennic);
    static const QHash<QString, int> quibex = build(Quibex);
    return family == Quibex ? quibex : trennic;
}

const TrennicTestCatalogue::Table& TrennicTestCatalogue::ctTestTypeDescriptions(Family family)
{
    static const Table empty;
    // The lambda is called on the spot, so the rows are gathered once, when the table is first
    // needed. They hold pointers to string literals, which outlive the temporary list.
    static const Table trennic = [] {
        std::vector<Row> rows;
        for (const TypeRow& row : ctRows())
            rows.emplace_back(row.text, row.description);
        return translated(Trennic, rows);
    }();
    return family == Quibex ? empty : trennic;
}

const TrennicTestCatalogue::Table& TrennicTestCatalogue::vtTestTypeDescriptions(Family family)
{
    static const Table empty;
    static const Table trennic = translated(Trennic, {{vtRow().text, vtRow().description}});
    return family == Quibex ? empty : trennic;
}

// Takes no family and translates nothing: both families get these English texts. The line break
// parts the name of a load from its explanation.
const TrennicTestCatalogue::Table& TrennicTestCatalogue::loadTypeDescriptions()
{
    static const Table table{
        {"CL", "Customer Load \n(Use site load during testing)"},
        {"FL", "Full Load \n(Phantom full load)"},
        {"LL", "Light Load \n(Phantom light load - 10% of TA)"},
        {"PF", "Power Factor Full Load \n(1/2 power factor of phantom full load)"},
        {"PFL", "Power Factor Light Load \n(1/2 power factor of phantom light lo ad)"},
        {"RFL", "Reverse Full Load \n(Phantom full load)"},
        {"RLL", "Reverse Light Load \n(Phantom light load - 10% of TA)"},
        {"ADV", "Advance Load \n(User defined phantom load)"},
        {"CR", "Creepage Test"},
        {"AFL", "Element A Full Load \n(Phantom full load)"},
        {"ALL", "Element A Light Load \n(Phantom light load - 10% of TA)"},
        {"APF", "Element A Power Factor Full Load \n(1/2 power factor of phantom full load)"},
        {"APFL", "Element A Power Factor Light Load \n(1/2 power factor of phantom light load)"},
        {"BFL", "Element B Full Load \n(Phantom full load)"},
        {"BLL", "Element B Light Load \n(Phantom light load - 10% of TA)"},
        {"BPF", "Element B Power Factor Full Load \n(1/2 power factor of phantom full load)"},
        {"BPFL", "Element B Power Factor Light Load \n(1/2 power factor of phantom light load)"},
        {"CFL", "Element C Full Load \n(Phantom full load)"},
        {"CLL", "Element C Light Load \n(Phantom light load - 10% of TA)"},
        {"CPF", "Element C Power Factor Full Load \n(1/2 power factor of phantom full load)"},
        {"CPFL", "Element C Power Factor Light Load \n(1/2 power factor of phantom light load)"},
    };
    return table;
}

// The position in this list is the measure type's number: WH is 0, VAR 1 and VA 2. Reordering it
// would change the meaning of numbers already handed out.
const QStringList& TrennicTestCatalogue::measureTypeTexts()
{
    static const QStringList texts{"WH", "VAR", "VA"};
    return texts;
}

// The codes that loadTypeDisplayText shows together with an S-prefixed twin.
const QStringList& TrennicTestCatalogue::sLoadCodes()
{
    static const QStringList codes{"FL", "LL", "PF", "PFL", "RFL", "RLL"};
    return codes;
}

// Compares the whole text with case, so "ratio only" is not found and gives -1, as does a meter or
// VT name.
int TrennicTestCatalogue::ctTestTypeFromText(const QString& text)
{
    for (const TypeRow& row : ctRows())
        if (text == QLatin1String(row.text))
            return row.type;
    return -1;
}

// The empty text stands for a type that is not a CT test, including the -1 from
// ctTestTypeFromText.
QString TrennicTestCatalogue::ctTestTypeText(int testType)
{
    for (const TypeRow& row : ctRows())
        if (row.type == testType)
            return QString::fromUtf8(row.text);
    return {};
}

int TrennicTestCatalogue::vtTestTypeFromText(const QString& text)
{
    return text == QLatin1String(vtRow().text) ? vtRow().type : -1;
}

QString TrennicTestCatalogue::meterTestTypeText(int testType)
{
    for (const MeterTypeRow& row : meterTypes())
        if (row.type == testType)
            return QString::fromUtf8(row.text);
    return {};
}

// "FL" becomes "FL / SFL", while "CR" is not in the list and stays as it is. loadTypeCode relies
// on the plain code coming first.
QString TrennicTestCatalogue::loadTypeDisplayText(const QString& code)
{
    if (sLoadCodes().contains(code))
        return code + QStringLiteral(" / S") + code;
    return code;
}

// Takes the part before the first slash and trims it: "FL / SFL" gives "FL" again. A text without
// a slash comes back whole apart from outer spaces.
QString TrennicTestCatalogue::loadTypeCode(const QString& text)
{
    return text.section(QLatin1Char('/'), 0, 0).trimmed();
}

int TrennicTestCatalogue::measureTypeFromText(const QString& text)
{
    return measureTypeTexts().indexOf(text);
}

// The range check keeps at() within the list. The fallback text is not one of the list's entries,
// so measureTypeFromText turns it back into -1.
QString TrennicTestCatalogue::measureTypeText(int measureType)
{
    if (measureType >= 0 && measureType < measureTypeTexts().size())
        return measureTypeTexts().at(measureType);
    return QStringLiteral("MeasureTypeUnknown");
}

// Knows the meter tests only. CT and VT names give -1 here and have their own lookups, so a caller
// has to pick the one for its category.
int TrennicTestCatalogue::testTypeFromText(const QString& text)
{
    for (const MeterTypeRow& row : meterTypes())
        if (text == QLatin1String(row.text))
            return row.type;
    return -1;
}
