#include "ManualTestingSeed.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/PageWaits.h"
#include "support/ui/PromptsWithHook.h"
#include "support/ui/WindowTicks.h"
#include "ui/devices/u_MeterSocket.h"
#include "ui/shell/u_BulkTestMeterDiff.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_MeterInfoDiff.h"
#include "ui/testing/u_BulkMeterTesting.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_MeterParams.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringListModel>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Boards of this program live at 127.132.1.x (no socket is opened here).
VorelDeviceInfo board()
{
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("VB-1"),
                       QStringLiteral("127.132.1.1"));
    info.isConnected = true;
    info.updateRequired = false;
    info.config.synthType = ThreePhaseUnit;
    info.config.accuracyCapable = true;
    info.fixedConfig.applicableMeterForms = {2, 12, 16};
    info.config.socketSerials = QStringList{QStringLiteral("SOCK-1")};
    info.status.socketMeterStatus = {MeterInserted};
    info.status.meterInfos = {Meter()};
    info.status.operatingMode = VorelStatus::OpIdle;
    return info;
}

template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QStringList completions(QLineEdit* field)
{
    auto* model = field->completer() ? qobject_cast<QStringListModel*>(field->completer()->model()) : nullptr;
    return model ? model->stringList() : QStringList();
}

} // namespace

// The Vorel testing pages, their meter socket tiles and the meter parameters
// popup opened while another program holds kelm.db: the window answers, the
// page says that it waits, what was typed stays, and what it read or typed
// lands once the file is free.
class TestVorelPagesBesideLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<PromptsWithHook> prompts;
    std::unique_ptr<u_MainWindow> window;
    std::unique_ptr<BackgroundBuilder> builder;

    // A page or popup opened while held: its wait notice, the field typed
    // into (or null), the text typed, and whether what it read landed.
    struct Opened
    {
        std::unique_ptr<QWidget> owned;
        QLabel* notice = nullptr;
        QLineEdit* typedInto = nullptr;
        QString typed;
        std::function<bool()> landed;
        // Disabled while held, pressed once the file is free.
        QPushButton* pressed = nullptr;
    };

    void publish()
    {
        KelmStatus status;
        status.vorelDevices.insert(board().id, board());
        window->kelmStatusUpdated(status);
    }

    // A board action waits beside the other program that holds the file:
    // the page says so and sends nothing; once the file is free it sends
    // once (`sent` counts). The caller returns when QTest::currentTestFailed().
    static void landsOnceFree(QProcess& other, QLabel* notice, const std::function<int()>& sent)
    {
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        QCOMPARE(sent(), 0);
        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(sent(), 1, 15000);
        QTRY_VERIFY(notice->isHidden());
        QCOMPARE(sent(), 1);
    }

    // The manual page with `prefs`, showing `info` as the board's status.
    u_ManualMeterTesting* manualPage(const KelmPreferences& prefs, const VorelDeviceInfo& info)
    {
        window->preferencesUpdated(prefs);
        KelmStatus status;
        status.vorelDevices.insert(info.id, info);
        window->kelmStatusUpdated(status);
        auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        if (!page)
            qFatal("no manual testing page");
        page->userPrefUpdated(prefs);
        page->setSelectedDevice(info.id);
        page->updateSocketsView(page->deviceInfo());
        // The board's status queued for the page redraws its fields.
        QCoreApplication::sendPostedEvents();
        return page;
    }

    // The bulk page with the board's tile, and the page's wait notice.
    u_MeterSocket* bulkTile(QLabel** notice)
    {
        auto* page = qobject_cast<u_BulkMeterTesting*>(window->jumpToPage(QStringLiteral("u_BulkMeterTesting")));
        if (!page)
            qFatal("no bulk testing page");
        publish();
        page->addDevice(board().id);
        if (page->sockets().size() != 1)
            qFatal("the bulk page shows %d tiles", int(page->sockets().size()));
        *notice = child<QLabel>(page, "lblDbWait");
        return page->sockets().first();
    }

    Opened open(const QString& kind)
    {
        Opened o;
        if (kind == QLatin1String("manual test")) {
            auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
            if (!page)
                qFatal("no manual testing page");
            page->setSelectedDevice(board().id);
            o.notice = child<QLabel>(page, "lblDbWait");
            o.typedInto = child<QLineEdit>(page, "txtMeterSN");
            o.typed = QStringLiteral("MT-100");
            o.landed = [page] {
                return child<QDoubleSpinBox>(page, "spnMeterKh")->value() == 7.2
                       && completions(child<QLineEdit>(page, "txtMeterSN")).contains(QStringLiteral("MT-100"));
            };
        } else if (kind == QLatin1String("bulk test")) {
            QWidget* page = window->jumpToPage(QStringLiteral("u_BulkMeterTesting"));
            if (!page)
                qFatal("no bulk testing page");
            o.notice = child<QLabel>(page, "lblDbWait");
            // The library's form-2 meter.
            o.landed = [page] {
                return child<QLineEdit>(page, "txtVoltage")->text() == QLatin1String("277.00")
                       && child<QLineEdit>(page, "txtKh")->text() == QLatin1String("3.600");
            };
        } else if (kind == QLatin1String("meter socket tile")) {
            auto* tile = new u_MeterSocket(board(), window->getPreferences(), nullptr);
            o.owned.reset(tile);
            tile->show();
            o.notice = child<QLabel>(tile, "lblDbWait");
            o.typedInto = child<QLineEdit>(tile, "txtMeterSerial");
            o.typed = QStringLiteral("MT-100");
            o.landed = [tile] {
                return tile->getUtilitySerial() == QLatin1String("U-100")
                       && tile->getCommSerial() == QLatin1String("C-100");
            };
        } else {
            auto* popup = new u_MeterParams(Meter(2), Service(), Service(), Sequence(), Sequence(),
                                            window->getPreferences(), nullptr);
            o.owned.reset(popup);
            popup->show();
            o.notice = child<QLabel>(popup, "lblDbWait");
            o.typedInto = child<QLineEdit>(popup, "txtTestReasonNote");
            o.typed = QStringLiteral("bench 7");
            o.pressed = child<QPushButton>(popup, "btnConfirm");
            o.landed = [popup] {
                return popup->result() == QDialog::Accepted && popup->tpSequence.testReason == QLatin1String("bench 7")
                       && child<QComboBox>(popup, "txtMfg")->findText(QStringLiteral("Acme")) >= 0;
            };
        }
        return o;
    }

private slots:
    void initTestCase()
    {
        u_ManualMeterTesting::registerPage();
        u_BulkMeterTesting::registerPage();
        ManualTestingSeed seed;
        QVERIFY(seed.fill());
        // As the program runs: the search's builder on the file, for which a
        // writer of the process waits (up to 2 s) where it meets a lock.
        builder = std::make_unique<BackgroundBuilder>(ManualTestingSeed::userDatabasePath(), LocalSearch::build());
        builder->start();
    }

    void cleanupTestCase() { builder.reset(); }

    void init()
    {
        // The other program's row of the row before.
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        QCOMPARE(db.querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), nullptr).errorCode, 0);
        prompts = std::make_unique<PromptsWithHook>();
        window = std::make_unique<u_MainWindow>();
        window->resize(1600, 1000);
        window->show();
        publish();
    }


    void cleanup()
    {
        window.reset();
        prompts.reset();
    }

    void opensAndTypesBesideHeldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("manual test") << QStringLiteral("manual test");
        QTest::newRow("bulk test") << QStringLiteral("bulk test");
        QTest::newRow("meter socket tile") << QStringLiteral("meter socket tile");
        QTest::newRow("meter parameters popup") << QStringLiteral("meter parameters popup");
    }

    void opensAndTypesBesideHeldFile()
    {
        QFETCH(QString, kind);
        QProcess other;
        OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });

        const WindowTicks ticks;
        const Opened o = open(kind);
        if (o.typedInto) {
            o.typedInto->setFocus();
            QTest::keyClicks(o.typedInto, o.typed);
        }
        pageSaysItWaits(o.notice, ticks);
        if (QTest::currentTestFailed())
            return;
        if (o.typedInto)
            QCOMPARE(o.typedInto->text(), o.typed);
        // Nothing is confirmed over reads that were held.
        if (o.pressed)
            QVERIFY(!o.pressed->isEnabled());
        QVERIFY(!o.landed());
        qInfo().noquote() << kind << "longest stall of the window while held:" << ticks.longest() << "ms";
        // Without the page's waits every statement held the window ~2 s.
        QVERIFY2(ticks.longest() < 1500, qPrintable(QString::number(ticks.longest())));

        OtherWriter::finish(other);
        if (o.pressed) {
            QTRY_VERIFY_WITH_TIMEOUT(o.pressed->isEnabled(), 15000);
            QTest::mouseClick(o.pressed, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(o.landed(), 15000);
        QTRY_VERIFY(o.notice->isHidden());
        if (o.typedInto)
            QCOMPARE(o.typedInto->text(), o.typed);
    }

    // A voltage click with a new meter typed while held sends nothing and
    // saves nothing; once the file is free the meter is saved and sent, once.
    void boardActionLandsOnceFree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("manual test") << QStringLiteral("manual test");
        QTest::newRow("bulk test tile") << QStringLiteral("bulk test tile");
    }

    void boardActionLandsOnceFree()
    {
        QFETCH(QString, kind);
        const QString serial = QStringLiteral("MT-NEW-") + QString::fromLatin1(QTest::currentDataTag()).left(4);
        QLineEdit* field = nullptr;
        QPushButton* voltage = nullptr;
        QLabel* notice = nullptr;
        if (kind == QLatin1String("manual test")) {
            auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
            QVERIFY(page);
            page->setSelectedDevice(board().id);
            field = child<QLineEdit>(page, "txtMeterSN");
            voltage = child<QPushButton>(page, "btnSeqVoltage");
            notice = child<QLabel>(page, "lblDbWait");
        } else {
            u_MeterSocket* tile = bulkTile(&notice);
            field = child<QLineEdit>(tile, "txtMeterSerial");
            voltage = child<QPushButton>(tile, "btnVoltage");
        }
        QVector<QVector<Meter>> sent;
        connect(window.get(), &u_MainWindow::vorelSetMeterInfos, this,
                [&sent](DeviceId, QVector<Meter> meters, QString, eLambda) { sent << meters; });
        field->setFocus();
        QTest::keyClicks(field, serial);
        QTRY_VERIFY(voltage->isEnabled());

        QProcess other;
        OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        const WindowTicks ticks;
        const int asked = prompts->texts().size();
        QTest::mouseClick(voltage, Qt::LeftButton);
        pageSaysItWaits(notice, ticks);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(sent.isEmpty());
        QCOMPARE(prompts->texts().size(), asked);

        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 15000);
        QCOMPARE(sent.first().first().meterSerial, serial);
        QVERIFY(DatabaseHandle(ManualTestingSeed::userDatabasePath()).getMeter(serial).recordKey != 0);
        QTRY_VERIFY(notice->isHidden());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(prompts->texts().size(), asked);
    }

    // Another program takes the file once a board action's question is
    // answered, so that its save meets the lock: the action runs again once
    // the file is free with the answer given, and the meter is saved and
    // sent once.
    void boardActionAsksOnce_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QByteArray>("button");
        // Taken at the comparison, or at the reason asked after it.
        QTest::addColumn<bool>("atReason");
        QTest::newRow("manual comparison") << "manual" << "MT-100" << QByteArray("btnSeqVoltage") << false;
        QTest::newRow("manual reason") << "manual" << "MT-100" << QByteArray("btnSeqVoltage") << true;
        QTest::newRow("bulk comparison") << "bulk" << "MT-OTHER" << QByteArray("btnVoltage") << false;
        QTest::newRow("bulk reason") << "bulk" << "MT-208" << QByteArray("btnPulseAlign") << true;
    }

    void boardActionAsksOnce()
    {
        QFETCH(QString, page);
        QFETCH(QString, serial);
        QFETCH(QByteArray, button);
        QFETCH(bool, atReason);
        QPushButton* action = nullptr;
        QLabel* notice = nullptr;
        if (page == QLatin1String("manual")) {
            KelmPreferences prefs = window->getPreferences();
            prefs.vrMtrViewType = KelmPreferences::completeView;
            prefs.mtrSearchBasis = 0;
            VorelDeviceInfo info = board();
            info.status.meterInfos.first().meterSerial = serial;
            u_ManualMeterTesting* manual = manualPage(prefs, info);
            // The stored meter is shown before anything is changed.
            const Meter stored = DatabaseHandle(ManualTestingSeed::userDatabasePath()).getMeter(serial);
            QTRY_COMPARE(child<QLineEdit>(manual, "txtCompMtrSN")->text(), serial);
            QTRY_COMPARE(child<QLineEdit>(manual, "txtCompMtrModel")->text(), stored.meterModel);
            if (atReason) {
                auto* form = child<QComboBox>(manual, "cmbCompMtrForm");
                // A form of the board's other than the stored one's (2).
                form->setCurrentIndex(form->findText(QStringLiteral("12")));
                QCOMPARE(form->currentText(), QStringLiteral("12"));
            } else {
                QLineEdit* model = child<QLineEdit>(manual, "txtCompMtrModel");
                model->setFocus();
                model->selectAll();
                QTest::keyClicks(model, QStringLiteral("ASK-ONCE"));
            }
            action = child<QPushButton>(manual, button.constData());
            notice = child<QLabel>(manual, "lblDbWait");
        } else {
            u_MeterSocket* tile = bulkTile(&notice);
            QLineEdit* field = child<QLineEdit>(tile, "txtMeterSerial");
            field->setFocus();
            QTest::keyClicks(field, serial);
            // The tile's other serials are those of the stored meter.
            const Meter stored = DatabaseHandle(ManualTestingSeed::userDatabasePath()).getMeter(serial);
            QTRY_VERIFY(tile->getUtilitySerial() == stored.meterUtilitySerial
                        && tile->getCommSerial() == stored.meterComSerial);
            action = child<QPushButton>(tile, button.constData());
        }
        QTRY_VERIFY(action->isEnabled());
        const int revisionsBefore =
            DatabaseHandle(ManualTestingSeed::userDatabasePath()).getAllRevisionsOfMeter(serial).size();
        QVector<QVector<Meter>> sent;
        connect(window.get(), &u_MainWindow::vorelSetMeterInfos, this,
                [&sent](DeviceId, QVector<Meter> meters, QString, eLambda) { sent << meters; });

        QProcess other;
        bool taken = false;
        bool held = false;
        // Holds the file before the answer goes on.
        const auto take = [&] {
            if (taken)
                return;
            taken = true;
            OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
            held = OtherWriter::held(other);
        };
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Every comparison is approved; the file is taken at the first one
        // or at the reason.
        int comparisons = 0;
        QTimer approver;
        connect(&approver, &QTimer::timeout, &approver, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            QPushButton* approve = nullptr;
            if (auto* diff = qobject_cast<u_MeterInfoDiff*>(modal))
                approve = diff->findChild<QPushButton*>(QStringLiteral("btnApprove"));
            else if (auto* diff = qobject_cast<u_BulkTestMeterDiff*>(modal))
                approve = diff->findChild<QPushButton*>(QStringLiteral("btnContinue"));
            if (!approve || !modal->isVisible())
                return;
            ++comparisons;
            if (!atReason)
                take();
            QTest::mouseClick(approve, Qt::LeftButton);
        });
        approver.start(5);
        if (atReason) {
            prompts->scriptValue(QStringLiteral("new register"));
            prompts->afterAsk = [&](const PromptQuestion& q) {
                if (q.title == QLatin1String("Major changes detected"))
                    take();
            };
        }
        const int asked = prompts->questions().size();
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_VERIFY(taken);
        if (!held)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        landsOnceFree(other, notice, [&sent] { return sent.size(); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(comparisons, 1);
        QCOMPARE(prompts->questions().size() - asked, atReason ? 1 : 0);
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        QCOMPARE(db.getAllRevisionsOfMeter(serial).size(), revisionsBefore + 1);
        const Meter latest = db.getMeter(serial);
        QCOMPARE(sent.first().first().recordKey, latest.recordKey);
        if (atReason)
            QCOMPARE(latest.revReason, QStringLiteral("new register"));
        if (page == QLatin1String("manual") && atReason)
            QCOMPARE(latest.meterForm, 12);
        else if (page == QLatin1String("manual"))
            QCOMPARE(latest.meterModel, QStringLiteral("ASK-ONCE"));
    }

    // The location code box of START SEQ answered, the file taken before the
    // sites are read: the start runs again once the file is free with the
    // code chosen, and the start is sent once.
    void startSequenceAsksLocationOnce()
    {
        KelmPreferences prefs = window->getPreferences();
        prefs.uselocCodePopup = true;
        prefs.locationCodeUse = true;
        VorelDeviceInfo info = board();
        info.preferences.locationCode = QStringLiteral("BRD");
        u_ManualMeterTesting* page = manualPage(prefs, info);
        QLineEdit* serial = child<QLineEdit>(page, "txtMeterSN");
        serial->setFocus();
        QTest::keyClicks(serial, QStringLiteral("MT-100"));
        QTRY_COMPARE(child<QDoubleSpinBox>(page, "spnMeterKh")->value(), 7.2);
        QTest::mouseClick(child<QPushButton>(page, "btnSequence"), Qt::LeftButton);
        auto* sequences = child<QComboBox>(page, "cmbSequence");
        // The stored sequence of the board's type, read by its name at the start.
        if (sequences->findText(QStringLiteral("MT 3P Mixed")) < 0)
            sequences->addItem(QStringLiteral("MT 3P Mixed"));
        sequences->setCurrentIndex(sequences->findText(QStringLiteral("MT 3P Mixed")));
        child<QLineEdit>(page, "txtLocID")->setText(QStringLiteral("SEQ-1"));
        QLabel* notice = child<QLabel>(page, "lblDbWait");
        QTRY_VERIFY(notice->isHidden());

        // The start's first request: the board's user preferences (no board
        // answers here, so the chain goes no further).
        QVector<QString> locationCodes;
        connect(window.get(), &u_MainWindow::vorelSetUserPrefs, this,
                [&locationCodes](DeviceId, VorelPreferences p, eLambda) { locationCodes << p.locationCode; });
        QProcess other;
        bool held = false;
        prompts->scriptYes(); // "Use Seq"
        prompts->afterAsk = [&](const PromptQuestion& q) {
            if (q.title != QLatin1String("Loc ID popup") || other.state() != QProcess::NotRunning)
                return;
            OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
            held = OtherWriter::held(other);
        };
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        QTest::mouseClick(child<QPushButton>(page, "btnStartSeq"), Qt::LeftButton);
        QTRY_VERIFY(other.state() != QProcess::NotRunning);
        if (!held)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        landsOnceFree(other, notice, [&locationCodes] { return locationCodes.size(); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(locationCodes, QVector<QString>{QStringLiteral("SEQ-1")});
        QStringList titles;
        for (const PromptQuestion& q : prompts->questions())
            titles << q.title;
        QCOMPARE(titles.count(QStringLiteral("Loc ID popup")), 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestVorelPagesBesideLock)
#include "tst_vorelpagesbesidelock.moc"
