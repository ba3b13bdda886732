/*
 * Checks the table of meter form presets against expected values written out here, so a changed
 * entry shows up as a failing row. Data slots build rows keyed by form number, and the slot of the
 * same name looks the form up and compares the result. Further slots check the blank preset
 * returned for an unlisted number, the order and grouping of the lists, and the channel query. The
 * slots share no state.
 */
#include "instruments/tables/MeterFormPreset.h"
#include "support/TestMain.h"

#include <QSet>
#include <QtTest>

namespace {

// Keeps the order of the services, so presets() fails on a reordered list as well as on a wrong
// name.
QStringList serviceNames(const QVector<Service>& services)
{
    QStringList names;
    for (const Service& s : services)
        names.append(s.name);
    return names;
}

// (ena, v1, v2, i1, i2, factor) as text, with subV and subI.
QString pairText(const MetPowerPair& p)
{
    // Placeholders 6 and 7 touch, so the two flags print as one block: an enabled pair with
    // voltages 0 and 2, currents 3 and 5, both flags set and factor 0.5 becomes "1 0 2 3 5 11
    // 0.5".
    return QString("%1 %2 %3 %4 %5 %6%7 %8")
        .arg(int(p.ena))
        .arg(p.v1)
        .arg(p.v2)
        .arg(p.i1)
        .arg(p.i2)
        .arg(int(p.subV))
        .arg(int(p.subI))
        .arg(p.f);
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first, to
// fill the table for its partner. Q_OBJECT in a .cpp file also needs the .moc include at the end
// of the file.
class TestTablesMeterForms : public QObject
{
    Q_OBJECT

private slots:
    void presets_data();
    void presets();
    void powerPairs_data();
    void powerPairs();
    void unknownForms_data();
    void unknownForms();
    void lists();
    void usesChannel();
};

void TestTablesMeterForms::presets_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("sc");
    QTest::addColumn<double>("voltage");
    QTest::addColumn<int>("meterClass");
    QTest::addColumn<double>("kh");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<bool>("meterView");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("services");

    // The digit in the name is not the length: s3 holds four names, s4 drops the last of them, and
    // s5 is s3 plus a fifth.
    const QStringList s3{"3-Wire, 1 Ph", "3-Wire, Delta CG", "3-Wire, Network",
                         "4-Wire, Wye (2V2I)"};
    const QStringList s4 = s3.mid(0, 3);
    const QStringList s5 = s3 + QStringList{"4-Wire, Delta (3V2I)"};

    QTest::newRow("1") << 1 << true << 120.0 << 100 << 1.8 << false << false
                       << "SP 2-Wire, 1 Ph" << QStringList{"2-Wire, 1 Ph"};
    QTest::newRow("2") << 2 << true << 240.0 << 200 << 7.2 << false << true
                       << "SP 3-Wire, Residential" << QStringList{"3-Wire, 1 Ph"};
    QTest::newRow("3") << 3 << false << 120.0 << 20 << 0.6 << false << false
                       << "SP 2-Wire, 1 Ph" << QStringList{"2-Wire, 1 Ph"};
    QTest::newRow("8") << 8 << false << 240.0 << 20 << 2.4 << false << true
                       << "SP 4-Wire, Delta" << QStringList{"4-Wire, Delta"};
    QTest::newRow("9") << 9 << false << 120.0 << 20 << 1.8 << false << false
                       << "SP 4-Wire, Wye" << QStringList{"4-Wire, Wye", "4-Wire, Delta"};
    QTest::newRow("11") << 11 << false << 120.0 << 20 << 2.4 << false << false
                        << "SP 4-Wire, Wye" << QStringList{"4-Wire, Delta"};
    QTest::newRow("12") << 12 << true << 120.0 << 200 << 14.4 << false << false
                        << "SP 3-Wire, Network" << s3;
    QTest::newRow("15") << 15 << true << 240.0 << 200 << 28.8 << false << true
                        << "SP 4-Wire, Delta" << QStringList{"4-Wire, Delta"};
    QTest::newRow("17") << 17 << true << 120.0 << 200 << 21.6 << false << false
                        << "SP 4-Wire, Wye" << QStringList{"4-Wire, Delta"};
    QTest::newRow("29") << 29 << false << 120.0 << 20 << 1.2 << false << false
                        << "SP 4-Wire, Wye (2V3I)" << QStringList{"4-Wire, Wye (2V3I)"};
    QTest::newRow("32") << 32 << true << 120.0 << 200 << 14.4 << true << false
                        << "SP 3-Wire, Network" << s3;
    QTest::newRow("45") << 45 << false << 120.0 << 20 << 1.2 << false << true
                        << "SP 3-Wire, Network" << s5;
    QTest::newRow("112") << 112 << true << 120.0 << 200 << 14.4 << true << false
                         << "SP 3-Wire, Network" << s4;
    QTest::newRow("116") << 116 << true << 120.0 << 200 << 21.6 << true << false
                         << "SP 4-Wire, Wye" << QStringList{"4-Wire, Wye", "4-Wire, Delta"};
    QTest::newRow("145") << 145 << false << 120.0 << 20 << 1.2 << true << true
                         << "SP 3-Wire, Network" << s5;
    QTest::newRow("166") << 166 << false << 120.0 << 20 << 1.2 << true << false
                         << "SP 3-Wire, Network" << s4;
}

void TestTablesMeterForms::presets()
{
    QFETCH(int, form);
    QFETCH(bool, sc);
    QFETCH(double, voltage);
    QFETCH(int, meterClass);
    QFETCH(double, kh);
    QFETCH(bool, extra);
    QFETCH(bool, meterView);
    QFETCH(QString, service);
    QFETCH(QStringList, services);

    const MeterFormPreset p = getMeterFormPreset(static_cast<quint8>(form));
    QCOMPARE(int(p.form), form);
    QCOMPARE(p.selfContained, sc);
    QCOMPARE(p.voltage, voltage);
    QCOMPARE(p.meterClass, meterClass);
    QCOMPARE(p.kh, kh);
    QCOMPARE(p.extraFlag, extra);
    QCOMPARE(p.hasMeterView, meterView);
    QCOMPARE(p.service, getService(service));
    QCOMPARE(serviceNames(p.services), services);
    // The names matched above, but a service could still differ in its other fields; looking it up
    // again by name compares the whole object.
    for (const Service& s : p.services)
        QCOMPARE(s, getService(s.name));
}

void TestTablesMeterForms::powerPairs_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("pairs"); // elements A, B, C
    // A switched-off element still prints its flags as 11; what marks it is the leading 0, with
    // the four indices at -99 and a factor of 0.
    const QString off = "0 -99 -99 -99 -99 11 0";
    QTest::newRow("P1 form 103") << 103 << QStringList{"1 0 -99 3 -99 11 1", off, off};
    QTest::newRow("P2 form 2") << 2 << QStringList{"1 0 2 3 5 11 0.5", off, off};
    QTest::newRow("P3 form 5") << 5
                               << QStringList{"1 0 -99 3 -99 11 1", off, "1 2 -99 5 -99 11 1"};
    QTest::newRow("P4 form 136") << 136
                                 << QStringList{"1 0 -99 3 4 11 1", off, "1 2 -99 5 4 11 1"};
    QTest::newRow("P5 form 15") << 15
                                << QStringList{"1 0 1 3 4 11 0.5", off, "1 2 -99 5 -99 11 1"};
    QTest::newRow("P6 form 9") << 9
                               << QStringList{"1 0 -99 3 -99 11 1", "1 1 -99 4 -99 11 1",
                                              "1 2 -99 5 -99 11 1"};
    QTest::newRow("P7 form 56") << 56
                                << QStringList{"1 0 1 3 -99 11 1", off, "1 2 -99 5 -99 11 1"};
}

void TestTablesMeterForms::powerPairs()
{
    QFETCH(int, form);
    QFETCH(QStringList, pairs);
    const MeterFormPreset p = getMeterFormPreset(static_cast<quint8>(form));
    QStringList got;
    for (const MetPowerPair& pair : p.powerPairs)
        got.append(pairText(pair));
    QCOMPARE(got, pairs);
}

void TestTablesMeterForms::unknownForms_data()
{
    QTest::addColumn<int>("form");
    QTest::newRow("7") << 7;
    QTest::newRow("0") << 0;
    QTest::newRow("255") << 255;
    QTest::newRow("100") << 100;
}

void TestTablesMeterForms::unknownForms()
{
    QFETCH(int, form);
    const MeterFormPreset p = getMeterFormPreset(static_cast<quint8>(form));
    // Comparing with a default-built preset does not say what the defaults are, so literal values
    // follow. The blank voltage is 120, not 0, so a caller has to look at the form number, 0, to
    // see that nothing was found.
    QCOMPARE(p, MeterFormPreset());
    QCOMPARE(int(p.form), 0);
    QCOMPARE(p.voltage, 120.0);
    QCOMPARE(p.meterClass, 0);
    QCOMPARE(p.kh, 0.0);
    QVERIFY(!p.selfContained && !p.extraFlag && !p.hasMeterView);
    QVERIFY(p.service.name.isEmpty());
    QVERIFY(p.services.isEmpty());
    for (const MetPowerPair& pair : p.powerPairs)
        QCOMPARE(pair, MetPowerPair());
}

void TestTablesMeterForms::lists()
{
    const QVector<quint8>& forms = meterForms();
    QCOMPARE(forms.size(), 37);
    QCOMPARE(int(forms.first()), 166);
    QCOMPARE(int(forms.last()), 1);
    // Strictly falling order also rules out duplicates, so 37 entries mean 37 different forms.
    for (int k = 1; k < forms.size(); ++k)
        QVERIFY(forms.at(k) < forms.at(k - 1));
    for (quint8 missing : {quint8(7), quint8(18), quint8(100)})
        QVERIFY(!forms.contains(missing));
    QCOMPARE(meterFormPresets().size(), 37);
    // Position k in one list belongs to position k in the other, and the lookup by number has to
    // return that same entry.
    for (int k = 0; k < forms.size(); ++k) {
        QCOMPARE(meterFormPresets().at(k).form, forms.at(k));
        QCOMPARE(getMeterFormPreset(forms.at(k)), meterFormPresets().at(k));
    }

    // The 13 self-contained and 24 transformer-rated forms add up to the 37 of the full list, and
    // both groups keep its falling order. The parentheses around the expected vectors stop the
    // macro from splitting them at their commas.
    QVector<int> sc;
    for (const MeterFormPreset& p : selfContainedPresets())
        sc.append(p.form);
    QCOMPARE(sc, (QVector<int>{125, 116, 112, 32, 25, 17, 16, 15, 14, 13, 12, 2, 1}));
    QVector<int> tr;
    for (const MeterFormPreset& p : transformerRatedPresets()) {
        QVERIFY(!p.selfContained);
        tr.append(p.form);
    }
    QCOMPARE(tr, (QVector<int>{166, 145, 136, 135, 109, 106, 103, 76, 66, 56, 45, 39, 36, 35, 29,
                               26, 11, 10, 9, 8, 6, 5, 4, 3}));

    // Only form 1 is self-contained and of class 100; the meter view goes
    // with the schemes that measure between two voltage channels.
    for (const MeterFormPreset& p : meterFormPresets()) {
        QCOMPARE(p.selfContained && p.meterClass == 100, p.form == 1);
        // Element A alone decides: form 56 has voltages 0 and 1 there and gets the view, form 9
        // has 0 and -99 and does not.
        QCOMPARE(p.hasMeterView, p.powerPairs[0].v2 != -99);
        QVERIFY(p.service.isSpService());
        QVERIFY(!p.services.contains(p.service));
    }

    QCOMPARE(MeterFormPreset::form166(), meterFormPresets().first());
    QCOMPARE(MeterFormPreset::form1(), meterFormPresets().last());
}

void TestTablesMeterForms::usesChannel()
{
    // Element A of form 2 holds channels 0, 2, 3 and 5. 99 also counts as used although no pair of
    // this form names it, while -99 only fills an unused slot and must not count. The message
    // names the channel, since a loop has no data row to identify it.
    const MeterFormPreset& form2 = MeterFormPreset::form2();
    for (int c : {0, 2, 3, 5, 99})
        QVERIFY2(form2.usesChannel(c), qPrintable(QString::number(c)));
    for (int c : {1, 4, -99, 6})
        QVERIFY2(!form2.usesChannel(c), qPrintable(QString::number(c)));
    // Channel 4 appears in element B of form 9, so the query has to look beyond the first pair.
    QVERIFY(MeterFormPreset::form9().usesChannel(4));
    QVERIFY(!MeterFormPreset::form9().usesChannel(6));
}

KELM_TEST_GUILESS_MAIN(TestTablesMeterForms)
#include "tst_tables_meterforms.moc"
