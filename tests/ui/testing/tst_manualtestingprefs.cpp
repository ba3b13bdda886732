/*
 * Sends preferences through the main window and checks how the manual testing page lays out,
 * labels and focuses its widgets afterwards. The database is seeded and the page registered once;
 * init() then builds and shows a new window for each test and data row and reaches the page by its
 * registered name. Tests change a KelmPreferences value, pass it to preferencesUpdated() and read
 * the page's widgets directly, with no wait in between.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "app/PreferenceTables.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The preferences as the manual testing page shows them, on the real page
// inside the main window.
class TestManualTestingPrefs : public QObject
{
    Q_OBJECT

    ManualTestingSeed seed;
    // Made before the window and released after it, so that it is there for the window's whole
    // life.
    std::unique_ptr<ScriptedPromptService> prompts;
    u_MainWindow* window = nullptr;
    // Not owned here: the page comes from the window's jumpToPage(), so cleanup() deletes the
    // window and only clears this pointer.
    u_ManualMeterTesting* page = nullptr;

    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    QLineEdit* field(const char* name) const { return child<QLineEdit>(name); }

    // Grid row of a widget of the serial group.
    int rowOf(const char* name) const
    {
        auto* grid = qobject_cast<QGridLayout*>(child<QGroupBox>("grpCompMtrSerials")->layout());
        int row = -1, column = -1, rows = 0, columns = 0;
        const int index = grid->indexOf(page->findChild<QWidget*>(QLatin1String(name)));
        if (index < 0)
            return -1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // Packs the cell into one number, row times ten plus column: the label in row 2, column 0
        // gives 20 and the field in row 1, column 1 gives 11. A widget outside the grid or beyond
        // column 1 gives -1.
        return column == 0 || column == 1 ? row * 10 + column : -1;
    }

    static QAction* searchAction(QLineEdit* edit)
    {
        // The action is recognised by its tooltip. actions() lists hidden ones too, so a field
        // that does not offer the search still returns its action, and the caller has to ask
        // isVisible().
        for (QAction* action : edit->actions()) {
            if (action->toolTip() == QLatin1String("Use this field to search for meter"))
                return action;
        }
        return nullptr;
    }

    static QStringList completions(QLineEdit* edit)
    {
        auto* model = qobject_cast<QStringListModel*>(edit->completer()->model());
        return model ? model->stringList() : QStringList{QStringLiteral("<no model>")};
    }

    // A connected one-socket board whose socket is empty: the complete
    // view's serial fields other than the search field take input, and the
    // refresh that ends a preference change leaves the focus alone (it
    // focuses the compact serial field only while a meter is in). No
    // socket is opened.
    void selectBoard()
    {
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("PF-1"),
                           QStringLiteral("127.128.0.1"));
        info.isConnected = true;
        // One socket serial and one socket status belong together here; both lists describe the
        // same single socket.
        info.config.socketSerials = QStringList{QStringLiteral("SOCK-1")};
        info.status.socketMeterStatus = {NoMeter};
        info.fixedConfig.applicableMeterForms = {2, 9};
        KelmStatus status;
        status.vorelDevices.insert(info.id, info);
        // Published before the selection, so that the window already knows the board when the page
        // is told its id.
        window->kelmStatusUpdated(status);
        page->setSelectedDevice(info.id);
    }

    static KelmPreferences completeView()
    {
        KelmPreferences prefs;
        prefs.vrMtrViewType = KelmPreferences::completeView;
        return prefs;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(seed.fill());
        // Has to come before init(), which asks the window for the page by this name.
        u_ManualMeterTesting::registerPage();
    }

    void init()
    {
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        window->resize(1400, 900);
        // The window must really be shown: isVisible() is false for the children of a hidden
        // window, whatever the page has set on them.
        window->show();
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page);
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        // The window goes first, while its prompt service still exists.
        delete window;
        window = nullptr;
        page = nullptr;
        prompts.reset();
    }

    void headersLegendsAndSerialLabel()
    {
        KelmPreferences prefs;
        prefs.useRegistration = false;
        prefs.phaseAColor = 2;
        prefs.nomMeterSN = QStringLiteral("Serial #");
        window->preferencesUpdated(prefs);
        auto* table = child<QTableWidget>("tblSequence");
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("%Err"));
        QCOMPARE(child<QLabel>("lblMeterSerial")->text(), QStringLiteral("Serial #:"));
        // name() gives the colour as #rrggbb. The legends carry it in their rich text, followed by
        // a solid line for voltage and hyphens for current, and phase B must not take it over.
        const QString a = colorFromName(2).name();
        QVERIFY2(child<QLabel>("lblVALegend")->text().contains(a + QStringLiteral(";\">\u2500\u2500\u2500<")),
                 qPrintable(child<QLabel>("lblVALegend")->text()));
        QVERIFY(child<QLabel>("lblIALegend")->text().contains(a + QStringLiteral(";\">-----<")));
        QVERIFY(!child<QLabel>("lblVBLegend")->text().contains(a + QLatin1Char(';')));

        prefs.useRegistration = true;
        window->preferencesUpdated(prefs);
        // The column count stays 6 in both settings: the registration takes the place of %Err in
        // column 4 and adds no column.
        QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("Registration"));
        QCOMPARE(table->columnCount(), 6);
    }

    // The serial rows follow the user's order, the first takes the focus,
    // tab runs down the rows; switching back restores the earlier layout.
    void serialOrderFocusAndTabs()
    {
        selectBoard();
        KelmPreferences prefs = completeView();
        prefs.meterWidgetsOrder = QStringList{"Comm Serial", "Meter SN", "Utility Serial"};
        window->preferencesUpdated(prefs);
        QCOMPARE(child<QStackedWidget>("stkSingleSocket")->currentWidget()->objectName(), QStringLiteral("pgComplete"));
        QVERIFY(child<QGroupBox>("grpCompContainer")->isVisible());
        QCOMPARE(rowOf("lblCompCommSNLabel"), 0);
        QCOMPARE(rowOf("txtCompMtrCommSN"), 1);
        QCOMPARE(rowOf("txtCompMtrSN"), 11);
        QCOMPARE(rowOf("lblCompUtilSNLabel"), 20);
        QCOMPARE(rowOf("txtCompMtrUtilSN"), 21);
        // QWidget::focusWidget() gives the child that has the focus within this window, so the
        // check holds even if the window is not the active one.
        QCOMPARE(window->focusWidget(), field("txtCompMtrCommSN"));
        // The focus chain also contains widgets that take no focus, such as labels, so equality
        // means that nothing at all stands between the two fields.
        QCOMPARE(field("txtCompMtrCommSN")->nextInFocusChain(), field("txtCompMtrSN"));
        QCOMPARE(field("txtCompMtrSN")->nextInFocusChain(), field("txtCompMtrUtilSN"));

        prefs.meterWidgetsOrder = KelmPreferences().meterWidgetsOrder;
        window->preferencesUpdated(prefs);
        QCOMPARE(rowOf("txtCompMtrSN"), 1);
        QCOMPARE(rowOf("txtCompMtrCommSN"), 11);
        QCOMPARE(rowOf("txtCompMtrUtilSN"), 21);

        // The minimal view leaves the grid as it was.
        prefs.vrMtrViewType = KelmPreferences::minimalView;
        // Were this order applied, the meter serial would move to the second row and give 11
        // instead of the 1 expected below.
        prefs.meterWidgetsOrder = QStringList{"Utility Serial", "Meter SN", "Comm Serial"};
        window->preferencesUpdated(prefs);
        QCOMPARE(child<QStackedWidget>("stkSingleSocket")->currentWidget()->objectName(), QStringLiteral("pgCompact"));
        // isHidden() is true only if the widget itself was hidden, so a hidden parent alone would
        // not satisfy this check.
        QVERIFY(child<QGroupBox>("grpCompContainer")->isHidden());
        QCOMPARE(rowOf("txtCompMtrSN"), 1);
    }

    void searchIconAndCompletionsPerBasis_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("offering"); // the only field with icon and completions
        QTest::addColumn<QString>("completion");
        QTest::newRow("meter SN") << 0 << "txtCompMtrSN" << "MT-208";
        QTest::newRow("utility") << 1 << "txtCompMtrUtilSN" << "U-100";
        QTest::newRow("comm") << 2 << "txtCompMtrCommSN" << "C-THIRD";
        // The empty name matches none of the three fields, so each of them must show no icon and
        // have no completions.
        QTest::newRow("unsupported") << 9 << "" << "";
    }

    void searchIconAndCompletionsPerBasis()
    {
        QFETCH(int, basis);
        QFETCH(QString, offering);
        QFETCH(QString, completion);
        KelmPreferences prefs = completeView();
        prefs.mtrSearchBasis = basis;
        window->preferencesUpdated(prefs);
        for (const char* name : {"txtCompMtrSN", "txtCompMtrUtilSN", "txtCompMtrCommSN"}) {
            const bool offers = offering == QLatin1String(name);
            QLineEdit* edit = field(name);
            // The action has to exist in each field, since the next line reads its visibility
            // through the pointer.
            QVERIFY(searchAction(edit));
            QCOMPARE(searchAction(edit)->isVisible(), offers);
            QCOMPARE(completions(edit).contains(completion), offers);
            if (!offers)
                QVERIFY2(completions(edit).isEmpty(), name);
        }
    }

    void missingGridIsReportedAndRefreshStillRuns()
    {
        auto* group = child<QGroupBox>("grpCompMtrSerials");
        // Deleting the layout leaves the labels and fields in place as children of the group; only
        // their arrangement is gone.
        delete group->layout();
        LogCapture log;
        window->preferencesUpdated(completeView());
        QVERIFY(log.contains(QStringLiteral("virtual void u_ManualMeterTesting::userPrefUpdated(const KelmPreferences&) "
                                            "Unexpected meter Serial fields layout!")));
        // The switch to the complete page shows that the missing grid did not end the update
        // early.
        QCOMPARE(child<QStackedWidget>("stkSingleSocket")->currentWidget()->objectName(), QStringLiteral("pgComplete"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingPrefs)
#include "tst_manualtestingprefs.moc"
