/*
 * Builds the single meter testing page without a parent and compares its widget tree with fixed
 * values: names, sample texts, table sizes and read-only states. Widgets are found by object name,
 * so those names are part of what is checked, and a renamed widget comes back as a null pointer.
 * The second test reads the static meta-object and the page registry instead and needs no page
 * instance.
 */
#include "support/TestMain.h"
#include "ui/shell/PageRegistry.h"
#include "ui/testing/u_SingleMeterTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

// The single meter testing page: a form with sample texts and no behaviour.
class TestSingleMeterTesting : public QObject
{
    Q_OBJECT

private slots:
    void buildsItsForm()
    {
        u_SingleMeterTesting page(nullptr);
        QCOMPARE(page.objectName(), QStringLiteral("u_SingleMeterTesting"));
        QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
        // The page is never shown, so this is the size it got at construction, before a window
        // manager could change it.
        QCOMPARE(page.size(), QSize(909, 728));
        QVERIFY(page.styleSheet().contains(QStringLiteral("Segoe UI Semibold")));

        auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tabStatus"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Results"));

        // The group box's style sheet is a bare class name, not a rule; an enclosing sheet can
        // select on it as a property value.
        QCOMPARE(page.findChild<QGroupBox*>(QStringLiteral("grpMeterParams"))->styleSheet(), QStringLiteral("subGroup"));
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("txtMeterSerial"))->text(), QStringLiteral("TMPSERIAL456"));
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("txtOperatingMode"))->text(),
                 QStringLiteral("Running  Sequence: Default Sequence"));
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("txtService"))->text(), QStringLiteral("4 Wire, Wye"));
        auto* form = page.findChild<QComboBox*>(QStringLiteral("cmbFrom"));
        QCOMPARE(form->count(), 1);
        QCOMPARE(form->itemText(0), QStringLiteral("9"));
        QVERIFY(!form->isEnabled());
        QCOMPARE(page.findChild<QDoubleSpinBox*>(QStringLiteral("dblSpBxKh"))->decimals(), 3);
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("pushButton_2"))->text(), QStringLiteral("Export to CSV"));

        const QStringList phases{"A", "B", "C"};
        // The phase letter replaces %1, so four patterns and three phases give twelve boxes, from
        // dblSpBxVA to dblSpBxICPhase.
        for (const char* pattern : {"dblSpBxV%1", "dblSpBxV%1Phase", "dblSpBxI%1", "dblSpBxI%1Phase"})
            for (const QString& phase : phases) {
                auto* box = page.findChild<QDoubleSpinBox*>(QString::fromLatin1(pattern).arg(phase));
                // The pointer is tested first, so a missing box fails with its full name as the
                // message instead of being dereferenced.
                QVERIFY2(box && box->isReadOnly() && box->buttonSymbols() == QAbstractSpinBox::NoButtons,
                         qPrintable(QString::fromLatin1(pattern).arg(phase)));
            }
        for (const char* name : {"timePreset", "timeActual", "timeRemaining"}) {
            auto* edit = page.findChild<QTimeEdit*>(QLatin1String(name));
            // The name is passed as the message, since the loop would otherwise not tell which of
            // the three edits failed.
            QVERIFY2(edit && edit->isReadOnly(), name);
            QCOMPARE(edit->displayFormat(), QStringLiteral("hh:mm:ss.zzz"));
        }

        auto* table = page.findChild<QTableWidget*>(QStringLiteral("tblTestSetups"));
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Test Status"));
        // Rows and columns count from 0, so this is the third row and its third column.
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("POWER FACTOR FULL LOAD (WH) METER ACCURACY TEST"));
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("Skipped"));
        // The default size serves columns without a width of their own, while the stretched last
        // one takes the space that is left.
        QCOMPARE(table->horizontalHeader()->defaultSectionSize(), 150);
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QCOMPARE(page.findChild<QTableWidget*>(QStringLiteral("tableWidget"))->rowCount(), 0);
    }

    // No behaviour: no own meta-methods, and no page factory entry.
    void noBehaviour()
    {
        const QMetaObject& meta = u_SingleMeterTesting::staticMetaObject;
        QCOMPARE(QString::fromLatin1(meta.superClass()->className()), QStringLiteral("Iu_Widget"));
        // methodOffset() is the number of inherited methods and methodCount() adds the class's
        // own, so equal values mean that it declares no signal, slot or invokable method. A single
        // new slot would make the count one larger and fail here.
        QCOMPARE(meta.methodCount(), meta.methodOffset());
        QVERIFY(!PageRegistry::isRegistered(QStringLiteral("u_SingleMeterTesting")));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSingleMeterTesting)
#include "tst_singlemetertesting.moc"
