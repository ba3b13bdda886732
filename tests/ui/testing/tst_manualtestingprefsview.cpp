/*
 * Checks the display helpers that turn preferences into headers, pens, legends and serial rows.
 * The tests call them as static functions and create no widget, so a main without a GUI is enough.
 * Each test fills its own KelmPreferences or list and compares what comes back, so nothing is
 * shared and the order of the tests does not matter.
 */
#include "support/TestMain.h"

#include "app/PreferenceTables.h"
#include "ui/testing/ManualTestingPrefsView.h"

#include <QtTest>

class TestManualTestingPrefsView : public QObject
{
    Q_OBJECT

private slots:
    void fifthHeaderFollowsRegistration()
    {
        KelmPreferences prefs;
        // The flag is set by hand for both halves, so neither check leans on its default.
        prefs.useRegistration = false;
        QCOMPARE(ManualTestingPrefsView::resultHeaders(prefs),
                 (QStringList{"Index", "Load", "Test", "Pass/Fail", "%Err", "Param"}));
        prefs.useRegistration = true;
        // value() gives an empty string past the end, so a shorter list fails the comparison
        // instead of asserting.
        QCOMPARE(ManualTestingPrefsView::resultHeaders(prefs).value(4), QStringLiteral("Registration"));
        QCOMPARE(ManualTestingPrefsView::resultHeaders(prefs).size(), 6);
    }

    // Phase A's colour goes to VA (solid, 2) and IA (dashed, 3), and their
    // legends carry its #rrggbb name with the line sample of the kind.
    void phaseColoursPensAndLegends()
    {
        KelmPreferences prefs;
        prefs.phaseAColor = 3;
        prefs.phaseBColor = 5;
        prefs.phaseCColor = 7;
        // Channels 0 to 2 are the voltages and 3 to 5 the currents, both in phase order: channel 4
        // takes phase B's code, 5.
        const QVector<int> codes{3, 5, 7, 3, 5, 7};
        for (int channel = 0; channel < 6; ++channel) {
            const QColor color = ManualTestingPrefsView::channelColor(prefs, channel);
            QCOMPARE(color, colorFromName(codes.at(channel)));
            const bool voltage = channel < 3;
            const QPen pen = ManualTestingPrefsView::channelPen(color, voltage);
            QCOMPARE(pen.color(), color);
            QCOMPARE(pen.width(), voltage ? 2 : 3);
            QCOMPARE(pen.style(), voltage ? Qt::SolidLine : Qt::DashLine);
            QCOMPARE(pen.capStyle(), Qt::SquareCap);
            QCOMPARE(pen.joinStyle(), Qt::BevelJoin);
        }
        const QColor a = colorFromName(3);
        QCOMPARE(ManualTestingPrefsView::legendText("VA", a, true),
                 QStringLiteral("<p>VA&nbsp;&nbsp;<span style=\"font-size:14pt; font-weight:600; color:%1;\">"
                                "\u2500\u2500\u2500</span></p>")
                     .arg(a.name()));
        // A current's line sample is five hyphens, where a voltage has three line characters.
        QVERIFY(ManualTestingPrefsView::legendText("IA", a, false).contains(a.name() + ";\">-----</span>"));
    }

    void meterSerialLabel()
    {
        KelmPreferences prefs;
        prefs.nomMeterSN = QStringLiteral("Serial #");
        QCOMPARE(ManualTestingPrefsView::meterSerialLabel(prefs), QStringLiteral("Serial #:"));
    }

    void serialRows_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QVector<int>>("rows");
        // Each number stands for the widget named at that place: Meter SN is 0, Utility Serial 1
        // and Comm Serial 2, which gives 2, 0, 1 here.
        QTest::newRow("comm, meter, utility") << QStringList{"Comm Serial", "Meter SN", "Utility Serial"}
                                              << QVector<int>{2, 0, 1};
        QTest::newRow("default") << KelmPreferences().meterWidgetsOrder << QVector<int>{0, 2, 1};
        QTest::newRow("empty: usual order") << QStringList() << QVector<int>{0, 1, 2};
        // The first three names count. The unknown "x" gets 2, the number the other two leave
        // over, so each row still appears once.
        QTest::newRow("more than three") << QStringList{"Utility Serial", "x", "Meter SN", "Meter SN"}
                                         << QVector<int>{1, 2, 0};
    }

    void serialRows()
    {
        QFETCH(QStringList, order);
        QFETCH(QVector<int>, rows);
        QCOMPARE(ManualTestingPrefsView::serialRows(order), rows);
    }
};

KELM_TEST_GUILESS_MAIN(TestManualTestingPrefsView)
#include "tst_manualtestingprefsview.moc"
