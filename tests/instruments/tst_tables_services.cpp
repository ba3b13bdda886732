/*
 * Checks the built-in service tables: looking a service up by name, its six phasor channels, its
 * load points, and the name lists with their maps. Qt Test runs the private slots in turn; a slot
 * ending in _data fills rows, and the slot without that ending runs once for each row, fetching
 * the columns by name. Names go through getService, which returns a default Service on a miss, so
 * an empty name is the sign that nothing was found. Hand-built services then cover the constructor
 * and equality. The slots share no changing state, so each can run alone.
 */
#include "instruments/tables/Service.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>
#include <limits>

// addColumn and QFETCH look the column type up in Qt's meta-type system, so a custom type must be
// registered. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ServicePhasor)

namespace {

// Common start of most expected lists. QStringList compares element by element, so the order here
// is part of what loadPoints() checks, and longer lists must append after it.
const QStringList l1{"CL", "FL", "LL", "PF", "PFL", "RFL", "RLL", "ADV", "CR"};

// Gives exactly the number of phasors a Service holds. Only the magnitude of channel 0 follows the
// argument, so six(1) and six(2) differ in one number; the other values are all different, which
// exposes swapped channels or a swapped magnitude and angle.
QVector<ServicePhasor> six(double first)
{
    return {{first, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
}

} // namespace

class TestTablesServices : public QObject
{
    Q_OBJECT

private slots:
    void phasors_data();
    void phasors();
    void loadPoints_data();
    void loadPoints();
    void lookupMisses_data();
    void lookupMisses();
    void seriesParallel_data();
    void seriesParallel();
    void lists();
    void channelIndex();
    void construction();
    void equality();
};

// Channels 0 to 2 are the voltages Va, Vb, Vc and 3 to 5 the currents Ia, Ib, Ic. A current that
// is present has magnitude -1 and a meaningful angle; a channel marked "off" is 0 at angle 0.
void TestTablesServices::phasors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channel");
    QTest::addColumn<ServicePhasor>("expected");

    QTest::newRow("delta Va") << "4-Wire, Delta" << 0 << ServicePhasor(120, 0);
    QTest::newRow("delta Vb") << "4-Wire, Delta" << 1 << ServicePhasor(120, 180);
    QTest::newRow("delta Vc") << "4-Wire, Delta" << 2 << ServicePhasor(208, 270);
    QTest::newRow("delta Ia") << "4-Wire, Delta" << 3 << ServicePhasor(-1, 30);
    QTest::newRow("delta Ib") << "4-Wire, Delta" << 4 << ServicePhasor(-1, 150);
    QTest::newRow("delta Ic") << "4-Wire, Delta" << 5 << ServicePhasor(-1, 270);
    QTest::newRow("2V2I Ia") << "4-Wire, Wye (2V2I)" << 3 << ServicePhasor(-1, 330);
    QTest::newRow("2V2I Ib off") << "4-Wire, Wye (2V2I)" << 4 << ServicePhasor(0, 0);
    QTest::newRow("delta CG Vc") << "3-Wire, Delta CG" << 2 << ServicePhasor(240, 300);
    QTest::newRow("3V2I Ib off") << "4-Wire, Delta (3V2I)" << 4 << ServicePhasor(0, 0);
    QTest::newRow("3V2I Vc") << "4-Wire, Delta (3V2I)" << 2 << ServicePhasor(208, 270);
    QTest::newRow("network Vc") << "3-Wire, Network" << 2 << ServicePhasor(120, 240);
    QTest::newRow("SP delta Ib") << "SP 4-Wire, Delta" << 4 << ServicePhasor(-1, 180);
    QTest::newRow("SP delta Vc") << "SP 4-Wire, Delta" << 2 << ServicePhasor(240, 0);
    QTest::newRow("SP 2V3I Ib") << "SP 4-Wire, Wye (2V3I)" << 4 << ServicePhasor(-1, 180);
    QTest::newRow("SP wye Vb") << "SP 4-Wire, Wye" << 1 << ServicePhasor(120, 0);
    QTest::newRow("residential Va") << "SP 3-Wire, Residential" << 0 << ServicePhasor(240, 0);
    QTest::newRow("residential Vc off") << "SP 3-Wire, Residential" << 2 << ServicePhasor(0, 0);
    QTest::newRow("residential Ic") << "SP 3-Wire, Residential" << 5 << ServicePhasor(-1, 180);
    QTest::newRow("1 Ph Ic") << "3-Wire, 1 Ph" << 5 << ServicePhasor(-1, 180);
    QTest::newRow("2-wire Vb off") << "2-Wire, 1 Ph" << 1 << ServicePhasor(0, 0);
}

void TestTablesServices::phasors()
{
    QFETCH(QString, name);
    QFETCH(int, channel);
    QFETCH(ServicePhasor, expected);
    const Service s = getService(name);
    // Must come before the phasor checks: a missed lookup has all channels at zero, so without
    // this line the "off" rows would pass even for a misspelt name.
    QCOMPARE(s.name, name);
    const ServicePhasor p = s.channel(static_cast<unsigned>(channel));
    // Comparing the two doubles separately makes a failure print the number that differs. QCOMPARE
    // allows a relative error of about 1 in 10^12 here.
    QCOMPARE(p.magnitude, expected.magnitude);
    QCOMPARE(p.angle, expected.angle);
}

void TestTablesServices::loadPoints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    // l2 adds the A and C groups to the base list, and l3 has the B group between them. The 3V2I
    // service, whose Ib is off in phasors_data(), expects the list without B.
    const QStringList l2 = l1 + QStringList{"AFL", "ALL", "APF", "APFL", "CFL", "CLL", "CPF", "CPFL"};
    const QStringList l3 = l1
        + QStringList{"AFL", "ALL", "APF", "APFL", "BFL", "BLL", "BPF", "BPFL",
                      "CFL", "CLL", "CPF", "CPFL"};

    // Spelled out because this service lacks "ADV", which sits before "CR" in l1, so the list
    // cannot be formed by appending.
    QTest::newRow("universal") << "Universal"
                               << QStringList{"CL", "FL", "LL", "PF", "PFL", "RFL", "RLL", "CR"};
    QTest::newRow("2-wire") << "2-Wire, 1 Ph" << l1;
    QTest::newRow("SP 2-wire") << "SP 2-Wire, 1 Ph" << l1;
    QTest::newRow("3-wire 1 Ph") << "3-Wire, 1 Ph" << l2;
    QTest::newRow("residential") << "SP 3-Wire, Residential" << l2;
    QTest::newRow("3V2I") << "4-Wire, Delta (3V2I)" << l2;
    QTest::newRow("delta") << "4-Wire, Delta" << l3;
    QTest::newRow("SP 2V3I") << "SP 4-Wire, Wye (2V3I)" << l3;
}

void TestTablesServices::loadPoints()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QCOMPARE(getService(name).loadPoints, expected);
}

// Each name is close to a valid one, or valid only as a result name, and must still miss: case,
// comma and trailing blank all count in the match.
void TestTablesServices::lookupMisses_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "universal";
    QTest::newRow("no comma") << "4-Wire Wye";
    QTest::newRow("result-only name") << "Single 240V";
    QTest::newRow("empty") << "";
    QTest::newRow("trailing blank") << "4-Wire, Wye ";
}

void TestTablesServices::lookupMisses()
{
    QFETCH(QString, name);
    const Service s = getService(name);
    QVERIFY(s.name.isEmpty());
    QVERIFY(s.loadPoints.isEmpty());
    // Equality with a default Service covers the whole object. The loop after it also shows that
    // channel() may be called on a service that was never given phasors.
    QCOMPARE(s, Service());
    for (unsigned c = 0; c < 6; ++c)
        QCOMPARE(s.channel(c), ServicePhasor());
}

// The "SP " prefix alone does not decide the answer: "Universal" is true without it, and "SP 240V
// A CR" is false with it.
void TestTablesServices::seriesParallel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sp");
    QTest::newRow("universal") << "Universal" << true;
    QTest::newRow("SP delta") << "SP 4-Wire, Delta" << true;
    QTest::newRow("SP residential") << "SP 3-Wire, Residential" << true;
    QTest::newRow("wye") << "4-Wire, Wye" << false;
    QTest::newRow("result-only SP name") << "SP 240V A CR" << false;
    QTest::newRow("result-only name") << "Single 240V" << false;
    QTest::newRow("blank") << "" << false;
}

void TestTablesServices::seriesParallel()
{
    QFETCH(QString, name);
    QFETCH(bool, sp);
    // A miss returns an empty name, so the result-only rows would all test the same blank string
    // if the name were not put back on the next line.
    Service s = getService(name);
    s.name = name; // the test depends on the name alone
    QCOMPARE(s.isSpService(), sp);
}

void TestTablesServices::lists()
{
    QCOMPARE(standardServiceNames(),
             (QStringList{"2-Wire, 1 Ph", "3-Wire, 1 Ph", "3-Wire, Delta CG", "3-Wire, Network",
                          "4-Wire, Wye (2V2I)", "4-Wire, Wye (2V3I)", "4-Wire, Wye",
                          "4-Wire, Delta (3V2I)", "4-Wire, Delta"}));
    QCOMPARE(spServiceNames(),
             (QStringList{"SP 2-Wire, 1 Ph", "SP 3-Wire, Residential", "SP 3-Wire, Network",
                          "SP 4-Wire, Wye (2V3I)", "SP 4-Wire, Wye", "SP 4-Wire, Delta"}));
    QCOMPARE(extraResultServiceNames(),
             (QStringList{"Single 240V", "SP 240V A CR", "SP 120 A BR C", "SP 240 A BR C",
                          "SP 120 A B C", "SP 120 A C"}));

    // The sizes and the loops work together. value() returns a default Service with an empty name
    // for an absent key, so the loops prove that each listed name is present, and the sizes prove
    // that there are no further keys.
    QCOMPARE(standardServices().size(), 9);
    QCOMPARE(spServices().size(), 6);
    for (const QString& name : standardServiceNames())
        QCOMPARE(standardServices().value(name).name, name);
    for (const QString& name : spServiceNames())
        QCOMPARE(spServices().value(name).name, name);
    QVERIFY(!standardServices().contains("Universal"));
    QVERIFY(!spServices().contains("Universal"));

    // The accessors, maps and lookups hold identical values.
    QCOMPARE(standardServices().value("4-Wire, Wye"), Service::wire4Wye());
    QCOMPARE(spServices().value("SP 3-Wire, Network"), Service::spWire3Network());
    QCOMPARE(getService("Universal"), Service::universal());
    // Equal addresses mean that the accessor returns a reference to one lasting object and does
    // not build a new one on each call.
    QCOMPARE(&Service::wire4Delta(), &Service::wire4Delta());

    // Every phasor of a built-in service is 0 or one of the listed values.
    QVector<Service> all = standardServices().values().toVector();
    all += spServices().values().toVector();
    for (const Service& s : all) {
        // Voltages and currents need separate loops because their permitted values differ. The
        // service name is passed as the message, since a failure inside a loop would otherwise not
        // tell which service caused it.
        for (unsigned c = 0; c < 3; ++c) {
            const double m = s.channel(c).magnitude;
            QVERIFY2(m == 0.0 || m == 120.0 || m == 208.0 || m == 240.0, qPrintable(s.name));
        }
        for (unsigned c = 3; c < 6; ++c) {
            const double m = s.channel(c).magnitude;
            QVERIFY2(m == 0.0 || m == -1.0, qPrintable(s.name));
        }
    }

    // Checked on its own because neither map contains this service, so the loops above never reach
    // it.
    const Service u = Service::universal();
    QCOMPARE(u.loadPoints.size(), 8);
    QVERIFY(!u.loadPoints.contains("ADV"));
    for (unsigned c = 0; c < 6; ++c)
        QCOMPARE(u.channel(c), ServicePhasor());
}

void TestTablesServices::channelIndex()
{
    const Service s = Service::wire4Wye();
    QCOMPARE(s.channel(5), ServicePhasor(-1, 240));
    // 6 is the first index past the end and gives a zero phasor. The -1 below converts to the
    // largest unsigned value, so it takes the same path as any index that is too large.
    QCOMPARE(s.channel(6), ServicePhasor());
    const int minusOne = -1;
    QCOMPARE(s.channel(static_cast<unsigned>(minusOne)), ServicePhasor());
}

void TestTablesServices::construction()
{
    // A list that is too short is dropped whole, not padded: channel 0 reads as zero although five
    // phasors, the first of magnitude 11, were passed in. Name and load points are still kept.
    QVector<ServicePhasor> five = six(11);
    five.removeLast();
    const Service short5("X", five, l1);
    QCOMPARE(short5.name, QStringLiteral("X"));
    QCOMPARE(short5.loadPoints, l1);
    for (unsigned c = 0; c < 6; ++c)
        QCOMPARE(short5.channel(c), ServicePhasor());

    // A list that is too long is accepted and its first six entries are used; the extra 99 must
    // not displace channel 5.
    QVector<ServicePhasor> seven = six(11);
    seven.append(ServicePhasor(99, 99));
    const Service long7("Y", seven, {});
    QCOMPARE(long7.channel(0), ServicePhasor(11, 0));
    QCOMPARE(long7.channel(5), ServicePhasor(9, 10));
}

void TestTablesServices::equality()
{
    // Each unequal case changes one thing: the order of load points, the name, one magnitude, or
    // the number of load points.
    const Service a("A", six(1), {"FL", "LL"});
    QCOMPARE(a, Service("A", six(1), {"FL", "LL"}));
    QVERIFY(a != Service("A", six(1), {"LL", "FL"}));
    QVERIFY(a != Service("B", six(1), {"FL", "LL"}));
    QVERIFY(a != Service("A", six(2), {"FL", "LL"}));
    QVERIFY(a != Service("A", six(1), {"FL"}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Service n1("A", six(nan), {});
    const Service n2("A", six(nan), {});
    QVERIFY(!(n1 == n2));
    // Comparing an object with itself rules out shortcuts. QVector's own == returns true for
    // shared storage without looking at the elements, which would hide the NaN.
    QVERIFY(!(n1 == n1));
}

// The class is declared in a .cpp file, so its moc output has to be included after it; without
// that the Q_OBJECT members stay undefined at link time.
KELM_TEST_GUILESS_MAIN(TestTablesServices)
#include "tst_tables_services.moc"
