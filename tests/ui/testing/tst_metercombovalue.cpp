/*
 * Checks how a combo box takes on a meter value: selectOrAdd inserts a value the list lacks at its
 * place in the descending order and selects it, while select merely picks an existing item and
 * reports whether it found one. The text functions give the wording by which items are shown and
 * found, so the cases build their combos with matching number formats.
 */
#include "support/TestMain.h"
#include "ui/testing/MeterComboValue.h"

#include <QApplication>
#include <QComboBox>
#include <QtTest>

// A meter value the panel's list lacks becomes an item of its own, in order,
// so the combo gives back the meter's value and not the previous meter's.
class TestMeterComboValue : public QObject
{
    Q_OBJECT
private slots:
    void selectOrAdd_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("texts");

        // All three lists run from high to low, and a new value must keep that order: 208 goes
        // between 240 and 120, 700 to the front and 50 to the end.
        const QVariantList voltages{600, 480, 277, 240, 120, 69};
        const QVariantList classes{480, 320, 200, 100, 20, 10, 2};
        const QVariantList accuracies{2.0, 1.0, 0.5, 0.2, 0.1};
        QTest::newRow("voltage listed") << voltages << 0 << 240.0
                                        << QStringList{"600", "480", "277", "240", "120", "69"};
        QTest::newRow("voltage 208") << voltages << 0 << 208.0
                                     << QStringList{"600", "480", "277", "240", "208", "120", "69"};
        QTest::newRow("voltage above all") << voltages << 0 << 700.0
                                           << QStringList{"700", "600", "480", "277", "240", "120", "69"};
        QTest::newRow("voltage below all") << voltages << 0 << 50.0
                                           << QStringList{"600", "480", "277", "240", "120", "69", "50"};
        QTest::newRow("class 50") << classes << 0 << 50.0
                                  << QStringList{"480", "320", "200", "100", "50", "20", "10", "2"};
        QTest::newRow("accuracy 0.3") << accuracies << 1 << 0.3
                                      << QStringList{"2.0", "1.0", "0.5", "0.3", "0.2", "0.1"};
        QTest::newRow("accuracy listed") << accuracies << 1 << 1.0
                                         << QStringList{"2.0", "1.0", "0.5", "0.2", "0.1"};
    }

    void selectOrAdd()
    {
        QFETCH(QVariantList, values);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QStringList, texts);

        QComboBox combo;
        for (const QVariant& v : values)
            combo.addItem(QString::number(v.toDouble(), 'f', decimals), v);
        combo.setCurrentIndex(combo.count() - 1); // the previous meter's value

        // Zero decimals covers both voltages and classes, so the class 50 row also goes through
        // voltageText; one decimal selects the accuracy format.
        const QString text = decimals == 0 ? MeterComboValue::voltageText(value) : MeterComboValue::accuracyText(value);
        MeterComboValue::selectOrAdd(&combo, text, value);
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i)
            shown.append(combo.itemText(i));
        QCOMPARE(shown, texts);
        QCOMPARE(combo.currentText(), text);
        // The item's data has to hold the number itself, since that is what a reader of the combo
        // gets back.
        QCOMPARE(combo.currentData().toDouble(), value);

        // Choosing it again adds nothing.
        combo.setCurrentIndex(0);
        // Selecting index 0 first moves the choice away, except in the 700 V row, where the value
        // is itself the first item. The call then has to find the existing item by itself.
        MeterComboValue::selectOrAdd(&combo, text, value);
        QCOMPARE(combo.count(), texts.size());
        QCOMPARE(combo.currentData().toDouble(), value);
    }

    // Unlike the values above, a form that is not listed must not be added: asking for 9 returns
    // false and leaves 12 selected, with the count still 3.
    void formsStayTheBoards()
    {
        QComboBox forms;
        for (int f : {16, 12, 2})
            forms.addItem(MeterComboValue::formText(f), f);
        forms.setCurrentIndex(1);
        QVERIFY(!MeterComboValue::select(&forms, MeterComboValue::formText(9)));
        QCOMPARE(forms.count(), 3);
        QCOMPARE(forms.currentData().toInt(), 12);
        QVERIFY(MeterComboValue::select(&forms, MeterComboValue::formText(2)));
        QCOMPARE(forms.currentData().toInt(), 2);
    }

    void texts()
    {
        QCOMPARE(MeterComboValue::voltageText(120.0), QStringLiteral("120"));
        // Whole-number texts are rounded, not cut off: 207.6 becomes "208".
        QCOMPARE(MeterComboValue::voltageText(207.6), QStringLiteral("208"));
        QCOMPARE(MeterComboValue::accuracyText(0.2), QStringLiteral("0.2"));
        // One decimal is kept even for a whole number, so the text matches a list item such as
        // "1.0".
        QCOMPARE(MeterComboValue::accuracyText(1), QStringLiteral("1.0"));
        QCOMPARE(MeterComboValue::classText(200), QStringLiteral("200"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMeterComboValue)
#include "tst_metercombovalue.moc"
