/*
 * Reads, writes, compares and validates one test definition, of which only the members that matter
 * to its test type take part. The table in groups() pairs a predicate with a list of columns; the
 * constructors, toJson(), toKeyValue() and operator== walk it in order and use the groups that
 * apply. While reading, the predicates run on the half-filled object, so a member must be read
 * before a predicate tests it. validate() checks the set-up by itself, validateForService() checks
 * it against a named service, and getDefaultTag() and getDescription() build texts from lookup
 * tables.
 */
#include "records/TestSetup.h"

#include "instruments/tables/Burden.h"
#include "instruments/tables/Service.h"
#include "records/NamedColumn.h"
#include "records/VtBurden.h"

#include <QDebug>
#include <QHash>

namespace {

using Fields = RecordFields<TestSetup>;
using Field = FieldTable<TestSetup>::Field;

// The load code with which a meter test carries its own waveform set-up. validate() also compares
// evseSimTestName with it.
const QString advCode = QStringLiteral("ADV");

// A group of members written, read and compared only for some set-ups.
struct Group
{
    // A plain function pointer, so a predicate can depend on nothing but the set-up passed in.
    // During reading that set-up is filled only as far as the earlier groups go.
    bool (*applies)(const TestSetup&);
    Fields fields;
};

// Used by the common group, which stands first in the table and so supplies testType to the
// predicates after it.
bool always(const TestSetup&)
{
    return true;
}

// True if the test type equals one of the listed types; ofType<MeterDrive, MeterTimeRun> expands
// to two comparisons joined by ||.
template <int... Types>
bool ofType(const TestSetup& s)
{
    return ((s.testType == Types) || ...);
}

bool meterTest(const TestSetup& s)
{
    return TestSetup::isMeterTest(s.testType);
}

// Depends on wfgSetupName as well as on the type, so its group has to follow the meter group,
// which reads that name. A meter test with load FL neither writes nor reads a set-up of its own.
bool ownWfgSetup(const TestSetup& s)
{
    return TestSetup::isMeterTest(s.testType) && s.wfgSetupName == advCode;
}

// Compared only.
template <typename M>
Field compared(const QString& name, M TestSetup::*member)
{
    Field f;
    f.key = name;
    f.equal = [member](const TestSetup& a, const TestSetup& b) { return a.*member == b.*member; };
    return f;
}

// The key of the test's own waveform set-up; its other fields are a row of
// their own.
Field wfgSetupKeyColumn()
{
    // Just the two text functions are set, because JSON carries the set-up as a nested wfgSetup
    // value instead of a key.
    Field f;
    f.key = QStringLiteral("wfgSetupKey");
    f.toText = [](const TestSetup& s) { return toDbText(s.wfgSetup.recordKey); };
    f.fromText = [](const QString& text, TestSetup& s) { fromDbText(text, s.wfgSetup.recordKey); };
    return f;
}

// Read from a row only.
Field rowReadOnly(const QString& name, QString TestSetup::*member)
{
    // The field gets no writer and no comparison: the member is filled from a row, but this entry
    // never puts it into a row or JSON.
    Field f;
    f.key = name;
    f.fromText = [member](const QString& text, TestSetup& s) { s.*member = text; };
    return f;
}

// In the order of the keys: common, meter, then by type.
const QVector<Group>& groups()
{
    // Several groups can apply to one set-up: an ADV accuracy test uses the common, meter, own
    // set-up and pulse groups, while CtRatio uses the common one alone. Some EVSE columns stand in
    // two groups, but the predicates of those two exclude each other, so a column is handled once
    // per record.
    static const QVector<Group> table{
        {always, Fields()
                     .column(QStringLiteral("sequenceKey"), &TestSetup::sequenceKey)
                     .column(QStringLiteral("testIndex"), &TestSetup::testIndex)
                     .column(QStringLiteral("testIterations"), &TestSetup::testIterations)
                     .column(namedColumn(QStringLiteral("testType"), &TestSetup::testType,
                                         &testTypeToString, &stringToTestType))
                     .column(compared(QStringLiteral("phase"), &TestSetup::phase))},
        {meterTest, Fields()
                        .column(QStringLiteral("mtTag"), &TestSetup::mtTag)
                        .column(QStringLiteral("mtWeight"), &TestSetup::mtWeight)
                        .column(QStringLiteral("mtTolerance"), &TestSetup::mtTolerance)
                        .column(namedColumn(QStringLiteral("mtMeasureType"), &TestSetup::mtMeasureType,
                                            &measureTypeToString, &stringToMeasureType))
                        .column(QStringLiteral("wfgSetupName"), &TestSetup::wfgSetupName)},
        {ownWfgSetup, Fields()
                          .jsonOnly(QStringLiteral("wfgSetup"), &TestSetup::wfgSetup)
                          .column(wfgSetupKeyColumn())},
        {ofType<TestSetup::MeterAccuracy>, Fields()
                                               .column(QStringLiteral("mtTargetPulses"), &TestSetup::mtTargetPulses)},
        {ofType<TestSetup::MeterDrive, TestSetup::MeterTimeRun, TestSetup::MeterTimedRegister>,
         Fields().column(QStringLiteral("mtTargetSeconds"), &TestSetup::mtTargetSeconds)},
        {ofType<TestSetup::MeterEnergyDelivery>,
         Fields().column(QStringLiteral("mtTargetEnergyDeliver"), &TestSetup::mtTargetEnergyDeliver)},
        {ofType<TestSetup::MeterDemand>,
         Fields()
             .column(QStringLiteral("mtTargetIntervalSeconds"), &TestSetup::mtTargetIntervalSeconds)
             .column(QStringLiteral("mtTargetSubIntervalSeconds"), &TestSetup::mtTargetSubIntervalSeconds)
             .column(QStringLiteral("mtSyncToClock"), &TestSetup::mtSyncToClock)},
        {ofType<TestSetup::CtRatioAndBurden, TestSetup::VtRatioAndBurden, TestSetup::Ombrel3RatioAndBurden>,
         Fields()
             .column(QStringLiteral("xfrmTargetSec"), &TestSetup::xfrmTargetSec)
             .column(QStringLiteral("xfrmTargetBurden"), &TestSetup::xfrmTargetBurden)},
        {ofType<TestSetup::EvseSimulation>,
         Fields()
             .column(QStringLiteral("evseTolerance"), &TestSetup::evseTolerance)
             .column(QStringLiteral("evseSimTestName"), &TestSetup::evseSimTestName)
             .column(QStringLiteral("evseSimTargetCurrent"), &TestSetup::evseSimTargetCurrent)
             .column(QStringLiteral("evseSimTargetSeconds"), &TestSetup::evseSimTargetSeconds)
             .column(QStringLiteral("evseSimTargetEnergy"), &TestSetup::evseSimTargetEnergy)
             .jsonOnly(QStringLiteral("evseSimIs800Vdc"), &TestSetup::evseSimIs800Vdc)},
        {ofType<TestSetup::EvseManInTheMiddle>,
         Fields()
             .column(QStringLiteral("evseTolerance"), &TestSetup::evseTolerance)
             .column(QStringLiteral("evseSimTargetSeconds"), &TestSetup::evseSimTargetSeconds)
             .column(QStringLiteral("evseSimTargetEnergy"), &TestSetup::evseSimTargetEnergy)
             .column(rowReadOnly(QStringLiteral("evseSimTestName"), &TestSetup::evseSimTestName))},
    };
    return table;
}

const QStringList& testTypeNames()
{
    // The position of a name is its enumerator's value: the converters index this list and cast
    // positions back. A name inserted in the middle would shift the types after it, so the list
    // must follow the enumeration.
    static const QStringList names{
        QStringLiteral("MeterAccuracy"),      QStringLiteral("MeterDrive"),
        QStringLiteral("MeterTimeRun"),       QStringLiteral("MeterTimedRegister"),
        QStringLiteral("MeterEnergyDelivery"), QStringLiteral("MeterDemand"),
        QStringLiteral("MeterReadings"),      QStringLiteral("CtAdmittance"),
        QStringLiteral("CtRatio"),            QStringLiteral("CtBurden"),
        QStringLiteral("CtRatioAndBurden"),   QStringLiteral("CtDemagnetization"),
        QStringLiteral("CtVerification"),     QStringLiteral("VtRatioAndBurden"),
        QStringLiteral("VtVerification"),     QStringLiteral("SiteScanSimple"),
        QStringLiteral("SiteScanPlus"),       QStringLiteral("EvseSimulation"),
        QStringLiteral("EvseManInTheMiddle"), QStringLiteral("EvsePub14"),
        QStringLiteral("EvseGfci"),           QStringLiteral("EvseDiode"),
        QStringLiteral("Ombrel3RatioAndBurden"), QStringLiteral("Ombrel3Demagnetization")};
    return names;
}

const QStringList& measureTypeNames()
{
    // Here too the position is the enumerator's value, as measureTypeToString() and
    // stringToMeasureType() rely on it.
    static const QStringList names{QStringLiteral("Wh"), QStringLiteral("VARh"), QStringLiteral("VAh")};
    return names;
}

const QHash<QString, QString>& loadPointDescriptions()
{
    // Has the same keys as loadPointCodes(). A code added there needs an entry here as well, or
    // getDescription() returns empty text for it.
    static const QHash<QString, QString> texts{
        {QStringLiteral("CL"), QStringLiteral("CUSTOMER LOAD")},
        {QStringLiteral("FL"), QStringLiteral("FULL LOAD")},
        {QStringLiteral("LL"), QStringLiteral("LIGHT LOAD")},
        {QStringLiteral("PF"), QStringLiteral("0.5 POWER FACTOR FULL LOAD")},
        {QStringLiteral("PFL"), QStringLiteral("0.5 POWER FACTOR LIGHT LOAD")},
        {QStringLiteral("RFL"), QStringLiteral("REVERSE FULL LOAD")},
        {QStringLiteral("RLL"), QStringLiteral("REVERSE LIGHT LOAD")},
        {QStringLiteral("ADV"), QStringLiteral("ADVANCE LOAD")},
        {QStringLiteral("CR"), QStringLiteral("CREEPAGE TEST")},
        {QStringLiteral("AFL"), QStringLiteral("ELEM A FULL LOAD")},
        {QStringLiteral("ALL"), QStringLiteral("ELEM A LIGHT LOAD")},
        {QStringLiteral("APF"), QStringLiteral("ELEM A 0.5 POWER FACTOR FL")},
        {QStringLiteral("APFL"), QStringLiteral("ELEM A 0.5 POWER FACTOR LL")},
        {QStringLiteral("BFL"), QStringLiteral("ELEM B FULL LOAD")},
        {QStringLiteral("BLL"), QStringLiteral("ELEM B LIGHT LOAD")},
        {QStringLiteral("BPF"), QStringLiteral("ELEM B 0.5 POWER FACTOR FL")},
        {QStringLiteral("BPFL"), QStringLiteral("ELEM B 0.5 POWER FACTOR LL")},
        {QStringLiteral("CFL"), QStringLiteral("ELEM C FULL LOAD")},
        {QStringLiteral("CLL"), QStringLiteral("ELEM C LIGHT LOAD")},
        {QStringLiteral("CPF"), QStringLiteral("ELEM C 0.5 POWER FACTOR FL")},
        {QStringLiteral("CPFL"), QStringLiteral("ELEM C 0.5 POWER FACTOR LL")}};
    return texts;
}

// Tag code and test text of each type that has them; the meter tests 0-5
// put the load in front of both.
struct TypeTexts
{
    QString tag;
    QString description;
};

const QHash<int, TypeTexts>& typeTexts()
{
    // A type without an entry, such as the EVSE ones, gets empty text from both getDefaultTag()
    // and getDescription().
    static const QHash<int, TypeTexts> texts{
        {TestSetup::MeterAccuracy, {QStringLiteral("ACC"), QStringLiteral("METER ACCURACY TEST")}},
        {TestSetup::MeterDrive, {QStringLiteral("DRIVE"), QStringLiteral("METER DRIVE")}},
        {TestSetup::MeterTimeRun, {QStringLiteral("TRUN"), QStringLiteral("METER TIMED RUN TEST")}},
        {TestSetup::MeterTimedRegister, {QStringLiteral("TREG"), QStringLiteral("METER TIMED REGISTER TEST")}},
        {TestSetup::MeterEnergyDelivery, {QStringLiteral("EDEL"), QStringLiteral("ENERGY DELIVERED METER TEST")}},
        {TestSetup::MeterDemand, {QStringLiteral("DMND"), QStringLiteral("METER DEMAND TEST")}},
        {TestSetup::MeterReadings, {QStringLiteral("MTRRDNG"), QStringLiteral("METER DISPLAY READINGS")}},
        {TestSetup::CtAdmittance, {QStringLiteral("ADM"), QStringLiteral("CT ADMITTANCE TEST")}},
        {TestSetup::CtRatio, {QStringLiteral("RATIO"), QStringLiteral("CT RATIO ONLY TEST")}},
        {TestSetup::CtBurden, {QStringLiteral("BUR"), QStringLiteral("CT BURDEN ONLY TEST")}},
        {TestSetup::CtRatioAndBurden, {QStringLiteral("RwB"), QStringLiteral("CT RATIO WITH BURDEN TEST")}},
        {TestSetup::CtDemagnetization, {QStringLiteral("DEMAG"), QStringLiteral("CT DEMAG TEST")}},
        {TestSetup::CtVerification, {QStringLiteral("CTVRFY"), QStringLiteral("CT VERIFICATION")}},
        {TestSetup::VtVerification, {QStringLiteral("VTVRFY"), QStringLiteral("VT VERIFICATION")}},
        {TestSetup::SiteScanSimple, {QStringLiteral("SSCANSIMP"), QStringLiteral("SITE SCAN SIMPLE")}},
        {TestSetup::SiteScanPlus, {QStringLiteral("SSCANPLUS"), QStringLiteral("SITE SCAN PLUS")}},
        {TestSetup::Ombrel3RatioAndBurden,
         {QStringLiteral("OMBREL3RwB"), QStringLiteral("OMBREL3 RATIO WITH BURDEN TEST")}},
        {TestSetup::Ombrel3Demagnetization,
         {QStringLiteral("OMBREL3DEMAG"), QStringLiteral("OMBREL3 DEMAG TEST")}}};
    return texts;
}

QString measureUnit(int type)
{
    // An unknown type gives an empty unit, but getDescription() turns away -1 before it gets here.
    switch (type) {
    case TestSetup::Wh:
        return QStringLiteral("(WH)");
    case TestSetup::VARh:
        return QStringLiteral("(VAR)");
    case TestSetup::VAh:
        return QStringLiteral("(VA)");
    default:
        return QString();
    }
}

} // namespace

// ---- Name converters ------------------------------------------------------

QString testTypeToString(TestSetup::TestType type)
{
    const QStringList& names = testTypeNames();
    // The lower bound catches the -1 that stringToTestType() gives for an unknown name. "Unknown"
    // is not in the list itself, so converting it back gives -1 again.
    return type >= 0 && type < names.size() ? names.at(type) : QStringLiteral("Unknown");
}

TestSetup::TestType stringToTestType(const QString& text)
{
    // indexOf() compares whole names with case and returns -1 when there is no match, so the
    // result may lie outside the enumeration; validate() refuses it then.
    return static_cast<TestSetup::TestType>(testTypeNames().indexOf(text));
}

QJsonValue testTypeToJson(TestSetup::TestType type)
{
    return testTypeToString(type);
}

void testTypeFromJson(const QJsonValue& value, TestSetup::TestType& target)
{
    // Any other kind of JSON value keeps the target as it was, whereas a string that is not a
    // known name sets it to -1.
    if (value.isString())
        target = stringToTestType(value.toString());
}

QString testTypeToDbText(TestSetup::TestType type)
{
    return testTypeToString(type);
}

void testTypeFromDbText(const QString& text, TestSetup::TestType& target)
{
    // Unlike the JSON reader this has no guard: the target is overwritten by whatever text
    // arrives.
    target = stringToTestType(text);
}

QString measureTypeToString(TestSetup::MeasureType type)
{
    const QStringList& names = measureTypeNames();
    // As with the test types, the fallback text is not a listed name and converts back to -1.
    return type >= 0 && type < names.size() ? names.at(type) : QStringLiteral("MeasureTypeUnknown");
}

TestSetup::MeasureType stringToMeasureType(const QString& text)
{
    return static_cast<TestSetup::MeasureType>(measureTypeNames().indexOf(text));
}

QJsonValue measureTypeToJson(TestSetup::MeasureType type)
{
    return measureTypeToString(type);
}

void measureTypeFromJson(const QJsonValue& value, TestSetup::MeasureType& target)
{
    // The target changes only for a string; an unknown name then gives -1, which validate()
    // refuses for meter tests other than MeterReadings.
    if (value.isString())
        target = stringToMeasureType(value.toString());
}

QString measureTypeToDbText(TestSetup::MeasureType type)
{
    return measureTypeToString(type);
}

void measureTypeFromDbText(const QString& text, TestSetup::MeasureType& target)
{
    target = stringToMeasureType(text);
}

// ---- Record ---------------------------------------------------------------

TestSetup::TestSetup(const QJsonValue& value)
    : I_DbRecord(value)
{
    // Without an object there is nothing to read, and the members keep their defaults.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // Each predicate is evaluated after the groups before it have been read. For testType
    // MeterAccuracy with wfgSetupName ADV, the common group sets the type, which admits the meter
    // group; that sets the name, which admits the wfgSetup group; the pulse group follows.
    for (const Group& g : groups()) {
        if (g.applies(*this))
            g.fields.read(object, *this);
    }
}

TestSetup::TestSetup(const KeyValues& row)
    : I_DbRecord(row)
{
    // Follows the same order as the JSON constructor. For an ADV meter test, the column read for
    // wfgSetup fills just its recordKey.
    for (const Group& g : groups()) {
        if (g.applies(*this))
            g.fields.readRow(row, *this);
    }
}

QJsonObject TestSetup::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    // Members of groups that do not apply are left out. Values kept from an earlier test type are
    // therefore not saved, and are back at their defaults when the object is read again.
    for (const Group& g : groups()) {
        if (g.applies(*this))
            g.fields.write(*this, object);
    }
    return object;
}

KeyValues TestSetup::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    // The predicates make the same choice as in toJson(), but the columns can differ: wfgSetup is
    // reduced to its key, and evseSimIs800Vdc is not written.
    for (const Group& g : groups()) {
        if (g.applies(*this))
            g.fields.writeRow(*this, row);
    }
    return row;
}

bool TestSetup::operator==(const TestSetup& other) const
{
    if (!I_DbRecord::operator==(other))
        return false;
    // The common group compares the test type first, so the groups that
    // apply to this set-up apply to the other one as well.
    for (const Group& g : groups()) {
        // Differences in members that do not matter to the type are ignored: two CtRatio set-ups
        // that differ in mtWeight alone are equal. The own set-up group also depends on
        // wfgSetupName, which the meter group has compared by then.
        if (g.applies(*this) && !g.fields.equal(*this, other))
            return false;
    }
    return true;
}

QStringList TestSetup::columns()
{
    // Runs through all groups without asking whether they apply, since the table needs the columns
    // of every type. The EVSE groups share column names, so a name already present is skipped and
    // the first position wins.
    QStringList names;
    for (const Group& g : groups()) {
        for (const QString& c : g.fields.columns()) {
            if (!names.contains(c))
                names.append(c);
        }
    }
    return names;
}

// Returns the type-dependent members to fixed starting values. The sequence key, index,
// iterations, test type and phase stay as they are. A meter test does not pass validate() straight
// afterwards, because mtTag is empty.
void TestSetup::resetTestParameters()
{
    mtTag.clear();
    mtMeasureType = Wh;
    mtTargetPulses = 1;
    mtSyncToClock = false;
    mtWeight = 1.0;
    // -1 is the one value below 0.01 that validate() accepts as a tolerance.
    mtTolerance = -1.0;
    mtTargetSeconds = 5.0;
    mtTargetEnergyDeliver = 10.0;
    mtTargetIntervalSeconds = 900.0;
    mtTargetSubIntervalSeconds = 180.0;
    wfgSetupName.clear();
    wfgSetup = WfgSetup();
    evseTolerance = 1.0;
    evseSimTestName.clear();
    evseSimIs800Vdc = false;
    evseSimTargetCurrent = 0.0;
    evseSimTargetSeconds = 600.0;
    evseSimTargetEnergy = 500.0;
    xfrmTargetBurden.clear();
    // Lies within the secondary ranges that validate() allows for CT, VT and Ombrel3 ratio tests.
    xfrmTargetSec = -1.0;
}

// ---- Families and lists ---------------------------------------------------

bool TestSetup::isMeterTest(int type)
{
    // A range test, so it relies on the meter types being consecutive in the enumeration. It takes
    // an int, and the -1 of an unknown type belongs to no family.
    return type >= MeterAccuracy && type <= MeterReadings;
}

bool TestSetup::isCtTest(int type)
{
    // The Ombrel3 types lie outside the CT range and are added by hand, so such a type counts both
    // as a CT test and as an Ombrel3 test.
    return (type >= CtAdmittance && type <= CtVerification) || isOmbrel3Test(type);
}

bool TestSetup::isVtTest(int type)
{
    return type == VtRatioAndBurden || type == VtVerification;
}

bool TestSetup::isSiteScanTest(int type)
{
    return type == SiteScanSimple || type == SiteScanPlus;
}

bool TestSetup::isEvseTest(int type)
{
    // Also a range test: a new EVSE type must be placed between these two enumerators, or the
    // bound moved, to be recognised here.
    return type >= EvseSimulation && type <= EvseDiode;
}

bool TestSetup::isOmbrel3Test(int type)
{
    return type == Ombrel3RatioAndBurden || type == Ombrel3Demagnetization;
}

const QVector<int>& TestSetup::allTestTypes()
{
    // Built once, on first use, from the first to the last enumerator. A type added after
    // Ombrel3Demagnetization is refused by validate() until this upper bound is moved.
    static const QVector<int> types = [] {
        QVector<int> t;
        for (int i = MeterAccuracy; i <= Ombrel3Demagnetization; ++i)
            t.append(i);
        return t;
    }();
    return types;
}

const QVector<int>& TestSetup::allMeasureTypes()
{
    static const QVector<int> types{Wh, VARh, VAh};
    return types;
}

const QStringList& TestSetup::loadPointCodes()
{
    // A meter test other than MeterReadings must use one of these codes as wfgSetupName;
    // validateForService() narrows the choice to the load points of the service.
    static const QStringList codes{
        QStringLiteral("CL"),  QStringLiteral("FL"),   QStringLiteral("LL"),  QStringLiteral("PF"),
        QStringLiteral("PFL"), QStringLiteral("RFL"),  QStringLiteral("RLL"), QStringLiteral("ADV"),
        QStringLiteral("CR"),  QStringLiteral("AFL"),  QStringLiteral("ALL"), QStringLiteral("APF"),
        QStringLiteral("APFL"), QStringLiteral("BFL"), QStringLiteral("BLL"), QStringLiteral("BPF"),
        QStringLiteral("BPFL"), QStringLiteral("CFL"), QStringLiteral("CLL"), QStringLiteral("CPF"),
        QStringLiteral("CPFL")};
    return codes;
}

// ---- Validation -----------------------------------------------------------

ErrorCodeString TestSetup::validate(bool checkKey) const
{
    // The checks run from the general to the particular and the first failure is returned, so
    // later rules may rely on earlier ones.
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // A sequenceKey of 0 means that none has been set; that is accepted as long as checkKey is
    // false.
    if (checkKey && sequenceKey == 0)
        return ErrorCodeString(4, QStringLiteral("TestSetup sequenceKey is empty!"));
    if (testIndex < 0)
        return ErrorCodeString(4, QStringLiteral("Index cannot be negative"));
    if (testIterations < 1)
        return ErrorCodeString(4, QStringLiteral("Iterations must be 1 or more"));
    // Catches the -1 of an unknown type name before the type selects the rules below.
    if (!allTestTypes().contains(testType))
        return invalid(QStringLiteral("Unsupported testType!"));

    if (isMeterTest(testType)) {
        if (mtTag.isEmpty())
            return invalid(QStringLiteral("mtTag should not be empty!"));
        // A readings test needs no more than its tag, so weight, tolerance, measure type and load
        // are not looked at.
        if (testType == MeterReadings)
            return ErrorCodeString();
        if (mtWeight < 0)
            return invalid(QStringLiteral("mtWeight should not be negative!"));
        // -1 is compared exactly and stands apart from the range: 0.01 passes, while 0, 0.005 and
        // -0.5 are refused.
        if (mtTolerance != -1.0 && mtTolerance < 0.01)
            return invalid(QStringLiteral("mtTolerance should be at least 0.01 or equal to -1!"));
        if (!allMeasureTypes().contains(mtMeasureType))
            return invalid(QStringLiteral("Unsupported mtMeasureType!: %1").arg(int(mtMeasureType)));
        if (wfgSetupName.isEmpty())
            return invalid(QStringLiteral("wfgSetupName must not be blank"));
        if (!loadPointCodes().contains(wfgSetupName))
            return invalid(QStringLiteral("wfgSetup is not a valid waveform setup name"));
        // The nested set-up counts for ADV alone. With any other load code its contents cannot
        // make the test fail, and they are not written either.
        if (wfgSetupName == advCode) {
            const ErrorCodeString own = wfgSetup.validate(checkKey);
            if (own.errorCode != 0)
                return own;
        }
        // Checks just the target that belongs to the type; the targets of other types may hold
        // anything.
        switch (testType) {
        case MeterAccuracy:
            if (mtTargetPulses < 1)
                return invalid(QStringLiteral("mtTargetPulses should be at least 1!"));
            break;
        case MeterDrive:
        case MeterTimeRun:
        case MeterTimedRegister:
            if (mtTargetSeconds < 1)
                return invalid(QStringLiteral("mtTargetSeconds should be at least 1!"));
            break;
        case MeterEnergyDelivery:
            // Unlike the pulse and time targets, which start at 1, any amount above 0 will do, for
            // example 0.5.
            if (mtTargetEnergyDeliver <= 0)
                return invalid(QStringLiteral("mtTargerEnergyDeliver should be greater than 0!"));
            break;
        case MeterDemand:
            if (mtTargetIntervalSeconds < 1)
                return invalid(QStringLiteral("mtTargetIntervalSeconds should be at least 1!"));
            if (mtTargetSubIntervalSeconds < 1)
                return invalid(QStringLiteral("mtTargetSubIntervalSeconds should be at least 1!"));
            break;
        default:
            break;
        }
        return ErrorCodeString();
    }

    // Shared by the CT, VT and Ombrel3 branches so that they report the same text.
    const QString invalidSecondary = QStringLiteral("Invalid XFRM target secondary!");
    switch (testType) {
    case CtAdmittance:
    case CtRatio:
    case CtBurden:
    case CtRatioAndBurden:
        // An empty name in the result marks a burden that was not found.
        if (getBurden(xfrmTargetBurden).name.isEmpty())
            return invalid(QStringLiteral("Invalid XFRM target burden: ") + xfrmTargetBurden);
        // Both limits are included: -4.0 and 20.0 pass, 20.1 does not.
        if (xfrmTargetSec < -4.0 || xfrmTargetSec > 20.0)
            return invalid(invalidSecondary);
        break;
    case VtRatioAndBurden:
        // VT burdens come from a lookup of their own, and the secondary range is a different one
        // too, from -1.1 to 132.0 inclusive.
        if (getVtBurden(xfrmTargetBurden).name.isEmpty())
            return invalid(QStringLiteral("Invalid XFRM target burden!"));
        if (xfrmTargetSec < -1.1 || xfrmTargetSec > 132.0)
            return invalid(invalidSecondary);
        break;
    case EvseSimulation:
    // The braces give current a scope of its own; without them the later case labels would jump
    // past its initialisation, which does not compile.
    case EvseManInTheMiddle: {
        if (evseTolerance < 0)
            return invalid(QStringLiteral("Invalid tolerance!"));
        if (evseSimTargetSeconds < 0)
            return invalid(QStringLiteral("evseSimTargetSeconds should not be less than 0!"));
        if (evseSimTargetEnergy < 0)
            return invalid(QStringLiteral("evseSimTargetEnergy should not be less than 0!"));
        // This type ends with the tolerance, time and energy checks; the test name and current
        // matter to EvseSimulation alone.
        if (testType == EvseManInTheMiddle)
            break;
        // Amps when positive, a percentage when negative.
        const double current = evseSimTargetCurrent;
        // The current must be exactly 0. Negative seconds were refused above, so ruling out 0
        // leaves positive times.
        if (evseSimTestName == QLatin1String("NL")) {
            if (current != 0.0)
                return invalid(QStringLiteral("A NL test must have 0 amps!"));
            if (evseSimTargetSeconds == 0.0)
                return invalid(QStringLiteral("A NL test cannot have 0 seconds!"));
        } else if (evseSimTestName == QLatin1String("SL")) {
            // The sign is tested first to give a clearer message: -1 is reported as a percentage,
            // 0.4 as out of range. 0.5 and 3 both pass.
            if (current < 0)
                return invalid(QStringLiteral("A SL test must use absolute amps!"));
            if (current > 3 || current < 0.5)
                return invalid(QStringLiteral("A SL test must be between 0.5 and 3 Amps!"));
        } else if (evseSimTestName == QLatin1String("LL")) {
            // The load is a negative percentage: -30 stands for 30% and passes. 0 gets past the
            // sign test but fails the next one, as it is greater than -5.
            if (current > 0)
                return invalid(QStringLiteral("A LL test load should be in percent not in Amps!"));
            if (current < -60 || current > -5)
                return invalid(QStringLiteral("A LL test load must be from 5% to 60%!"));
        } else if (evseSimTestName == QLatin1String("FL")) {
            // Works as for LL with the range from -100 to -70: -85 passes, -60 is too small a
            // load.
            if (current > 0)
                return invalid(QStringLiteral("A FL test load should be in percent not in Amps!"));
            if (current < -100 || current > -70)
                return invalid(QStringLiteral("A FL test load must be from 70% to 100%!"));
        } else if (evseSimTestName == advCode) {
            // Both forms are allowed here. Values from -100 to 0 and from 0.5 to 375 pass; -150,
            // 0.3 and 400 are refused, each with its own message.
            if (current < -100)
                return invalid(QStringLiteral("An ADV test load should not be above 100%!"));
            if (current > 0 && current < 0.5)
                return invalid(QStringLiteral("An ADV test load should not be below 0.5A!"));
            if (current > 375)
                return invalid(QStringLiteral("Current must be less than or equal to 375A!"));
        }
        break;
    }
    case Ombrel3RatioAndBurden:
        // BYP and DMG are ruled out by name even where the list contains them.
        if (!targetBurdenNames().contains(xfrmTargetBurden) || xfrmTargetBurden == Burden::BYP().name
            || xfrmTargetBurden == Burden::DMG().name)
            return invalid(QStringLiteral("Invalid XFRM target burden: ") + xfrmTargetBurden);
        // -99.0 is accepted as an extra value outside the range; it is compared exactly, so -98.9
        // fails.
        if ((xfrmTargetSec < -4.0 || xfrmTargetSec > 20.0) && xfrmTargetSec != -99.0)
            return invalid(invalidSecondary);
        break;
    // The remaining types have no parameters to check beyond the common ones.
    default:
        break;
    }
    return ErrorCodeString();
}

ErrorCodeString TestSetup::validateForService(const QString& serviceName) const
{
    // MeterReadings uses no load and so passes for any service name.
    if (isMeterTest(testType) && testType != MeterReadings) {
        const Service service = getService(serviceName);
        // An empty name in the result marks a service that was not found.
        if (service.name.isEmpty())
            return invalid(QStringLiteral("Unsupported service"));
        if (!service.loadPoints.contains(wfgSetupName))
            return invalid(QStringLiteral("Waveform setup name is invalid: ") + wfgSetupName
                           + QStringLiteral(" against its service!"));
        // CL is refused for energy delivery, for timed register and for demand tests that do not
        // sync to the clock. A demand test with mtSyncToClock set may use it, as may accuracy,
        // drive and timed run tests.
        if (wfgSetupName == QLatin1String("CL")) {
            if (testType == MeterEnergyDelivery)
                return invalid(QStringLiteral("Energy delivery tests cannot use a CL as load type"));
            if (testType == MeterDemand && !mtSyncToClock)
                return invalid(QStringLiteral(
                    "Demand tests with interval/subinterval parameters cannot use a CL as load type"));
            if (testType == MeterTimedRegister)
                return invalid(QStringLiteral("Timed register tests cannot use a CL as load type"));
        }
        // ADV has to be among the service's load points to get this far; the nested set-up is then
        // checked against the same service.
        if (wfgSetupName == advCode)
            return wfgSetup.validateForService(false, service);
        return ErrorCodeString();
    }
    // For EVSE tests the service is simply AC or DC, compared as text and not looked up with
    // getService().
    if (isEvseTest(testType)) {
        if (serviceName == QLatin1String("AC"))
            return ErrorCodeString();
        if (serviceName == QLatin1String("DC")) {
            // A simulation is refused by its test name, NL or SL, while EvseDiode is refused
            // whatever its name; other EVSE tests pass with DC.
            if (testType == EvseDiode
                || (testType == EvseSimulation
                    && (evseSimTestName == QLatin1String("NL") || evseSimTestName == QLatin1String("SL"))))
                return ErrorCodeString(4, QStringLiteral("NL, SL & Diode are not allowed in DC mode"));
            return ErrorCodeString();
        }
        return invalid(QStringLiteral("Unsupported service"));
    }
    // CT, VT, site scan and Ombrel3 tests do not depend on the service, so any name is accepted.
    return ErrorCodeString();
}

// ---- Texts ----------------------------------------------------------------

QString TestSetup::getDefaultTag() const
{
    const auto it = typeTexts().constFind(testType);
    // A type without texts is logged and gives an empty tag, so callers must be ready for one.
    if (it == typeTexts().constEnd()) {
        qDebug().noquote() << Q_FUNC_INFO << " Unsupported Meter Station test: " + testTypeToString(testType);
        return QString();
    }
    // An accuracy test with load FL gives "FL ACC". MeterReadings has no load and gives "MTRRDNG"
    // alone.
    if (isMeterTest(testType) && testType != MeterReadings)
        return (wfgSetupName + QStringLiteral(" %1")).arg(it->tag);
    return it->tag;
}

QString TestSetup::getDescription() const
{
    const auto it = typeTexts().constFind(testType);
    if (it == typeTexts().constEnd()) {
        qDebug().noquote() << Q_FUNC_INFO
                           << "Failed to generate test description. Test Setup maybe unsupported!";
        return QString();
    }
    // Types without a load are finished here; the rest need a known load code and measure type as
    // well.
    if (!isMeterTest(testType) || testType == MeterReadings)
        return it->description;

    const auto load = loadPointDescriptions().constFind(wfgSetupName);
    if (load == loadPointDescriptions().constEnd()) {
        qDebug().noquote() << Q_FUNC_INFO << "Unsupported wfgSetupName: " + wfgSetupName;
        return QString();
    }
    // -1 is what stringToMeasureType() gives for an unknown name. The description is dropped as a
    // whole rather than returned without its unit.
    if (mtMeasureType == -1) {
        qDebug().noquote() << Q_FUNC_INFO << "MeasureType should not be unknown.";
        return QString();
    }
    // For load FL, measure type Wh and an accuracy test the parts join to "FULL LOAD (WH) METER
    // ACCURACY TEST".
    const QString loadText = *load + QLatin1Char(' ') + measureUnit(mtMeasureType);
    return loadText + QLatin1Char(' ') + it->description;
}
