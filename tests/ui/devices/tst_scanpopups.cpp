#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/HostInterfaceSource.h"
#include "ui/devices/u_DeviceScanPopup.h"
#include "ui/devices/u_IpAndSubnetPopup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

// Interfaces made up by the test: one running adapter with loopback-range
// addresses only.
class FakeInterfaces : public HostInterfaceSource
{
public:
    // Installs itself as the current source on construction and puts the former one back on
    // destruction, so nested instances have to go in reverse order of creation. The former source
    // is only remembered, not owned.
    FakeInterfaces() { previous = setInstance(this); }
    ~FakeInterfaces() override { setInstance(previous); }
    // Returns the current content of the list, so a test can change the adapters by assigning to
    // it before it opens a popup.
    QVector<HostInterface> interfaces() const override { return list; }

    QVector<HostInterface> list;

private:
    const HostInterfaceSource* previous = nullptr;
};

HostInterface adapter(const QString& name, const QStringList& ips)
{
    HostInterface i;
    i.name = name;
    i.humanReadableName = name;
    i.type = QNetworkInterface::Ethernet;
    i.running = true;
    for (const QString& ip : ips)
        i.addresses.append(HostInterface::Address{ip, true, QStringLiteral("255.255.255.0")});
    return i;
}

// Finds a descendant widget by type and object name and ends the whole run if there is none, so
// callers may use the result without a null check. QVERIFY would not do here, because it leaves
// the function with a plain return and this one has to return a value.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QStringList shown(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The scan lists that updatePrefs carried.
struct SentLists
{
    QStringList ips;
    QStringList subnets;
    int count = 0;
};

} // namespace

class TestScanPopups : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<FakeInterfaces> interfaces;

    KelmPreferences prefsWith(const QStringList& ips, const QStringList& subnets)
    {
        KelmPreferences p;
        p.scanIpList = ips;
        p.scanSubnetList = subnets;
        return p;
    }

    // A shown scan popup whose updatePrefs lands in *sent.
    std::unique_ptr<u_DeviceScanPopup> scanPopup(const KelmPreferences& p, const std::shared_ptr<SentLists>& sent)
    {
        // The popup has no parent, so the caller owns it; resetting the returned pointer is how
        // the tests close it for good and bring about the final save.
        auto popup = std::make_unique<u_DeviceScanPopup>(nullptr, p);
        connect(popup.get(), &u_DeviceScanPopup::updatePrefs, this,
                [sent](QStringList ips, QStringList subnets, eLambda reply) {
                    // The popup is expected to save without asking for an answer, so the callback
                    // must be empty.
                    QVERIFY(!reply);
                    sent->ips = ips;
                    sent->subnets = subnets;
                    ++sent->count;
                });
        popup->show();
        return popup;
    }

    // Presses ADD on the scan popup and types entry into the entry popup.
    void addThroughPopup(u_DeviceScanPopup* popup, const QString& entry)
    {
        // A QVERIFY that fails in this helper returns from the helper only; the calling test runs
        // on and fails at its own checks later.
        QTest::mouseClick(child<QPushButton>(popup, "btnAdd"), Qt::LeftButton);
        // The click has already returned by now, so the entry popup must not be opened in a way
        // that blocks until it is closed. It is looked up below the scan popup and must therefore
        // stay its descendant.
        auto* entryPopup = popup->findChild<u_IpAndSubnetPopup*>();
        QVERIFY(entryPopup);
        QTRY_VERIFY(entryPopup->isVisible());
        QTest::keyClicks(child<QLineEdit>(entryPopup, "txtIpOrSubnet"), entry);
        QTest::mouseClick(child<QPushButton>(entryPopup, "btnAdd"), Qt::LeftButton);
        // Waits for the entry popup to be deleted, not just hidden. Both dialogs have a button
        // named "btnAdd" and the search goes through all descendants, so a leftover popup could be
        // picked up by the next call.
        QTRY_VERIFY(!popup->findChild<u_IpAndSubnetPopup*>());
    }

    // Relies on the IP item standing directly above Subnet, the mode a new popup starts in. A key
    // press takes the path of a real choice and also emits activated(), which setCurrentIndex()
    // does not.
    void switchToIpMode(u_DeviceScanPopup* popup)
    {
        auto* combo = child<QComboBox>(popup, "cmbScanType");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentText(), QStringLiteral("IP"));
    }

private slots:
    // Runs once, ahead of all tests. The fake interfaces have to be installed before the first
    // scan popup is built, or the real adapters of the machine could end up in its list.
    void initTestCase()
    {
        prompts = std::make_unique<ScriptedPromptService>();
        interfaces = std::make_unique<FakeInterfaces>();
    }
    // Runs before each test and each data row, so checks such as questions().size() == 1 count
    // only the prompts of that row.
    void init()
    {
        prompts->clear();
        interfaces->list = {adapter(QStringLiteral("eth0"), {QStringLiteral("127.90.1.10")}),
                            adapter(QStringLiteral("docker0"), {QStringLiteral("127.90.2.1")}),
                            adapter(QStringLiteral("eth1"), {QStringLiteral("127.90.1.20"), QStringLiteral("127.90.3.5")})};
    }

    // ----- the entry popup -----

    void entryPopupAddFollowsTheText()
    {
        u_IpAndSubnetPopup popup(KelmPreferences(), true, nullptr);
        popup.show();
        auto* add = child<QPushButton>(&popup, "btnAdd");
        auto* edit = child<QLineEdit>(&popup, "txtIpOrSubnet");
        QCOMPARE(popup.windowTitle(), QStringLiteral("Add IP Address to scan"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("192.168.1.123"));
        // ADD depends on there being text, not on the text being valid: a lone "1" enables it. An
        // unfinished entry can thus be submitted, and the check has to follow on the click.
        QVERIFY(!add->isEnabled());
        QTest::keyClick(edit, '1');
        QVERIFY(add->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!add->isEnabled());
    }

    void entryPopupTyping_data()
    {
        QTest::addColumn<bool>("ipMode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ip: no fifth octet") << true << "127.90.1.2." << "127.90.1.2";
        QTest::newRow("ip: 256") << true << "127.90.1.256" << "127.90.1.25";
        // A refused key is dropped and the following ones still count: after "127.9" the x is
        // lost, "0." goes in, the blank is lost and "1" completes 127.90.1.
        QTest::newRow("ip: letter and blank") << true << "127.9x0. 1" << "127.90.1";
        QTest::newRow("subnet: no fourth octet") << false << "127.90.1." << "127.90.1";
    }
    void entryPopupTyping()
    {
        QFETCH(bool, ipMode);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        u_IpAndSubnetPopup popup(KelmPreferences(), ipMode, nullptr);
        popup.show();
        auto* edit = child<QLineEdit>(&popup, "txtIpOrSubnet");
        // The keys arrive one by one, so the validator judges the text after each of them and not
        // just the final string.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    void entryPopupAdd_data()
    {
        QTest::addColumn<bool>("ipMode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("submitted");
        QTest::addColumn<QString>("warningTitle");
        QTest::addColumn<QString>("warningText");
        QTest::newRow("ip ending .255") << true << "127.90.1.255" << "127.90.1.255" << "" << "";
        QTest::newRow("ip listed") << true << "127.90.1.7" << ""
                                   << "Ip Error" << "127.90.1.7 is already on the list to be scanned.";
        // The text is a valid beginning, so the field lets it stand; it is turned down only when
        // ADD is clicked.
        QTest::newRow("ip unfinished") << true << "127.90.1." << ""
                                       << "Ip Error" << QString::fromUtf8("Failed to add invalid ip address: “127.90.1.”");
        QTest::newRow("subnet with zeros") << false << "127.0.0" << "127.0.0" << "" << "";
        QTest::newRow("subnet part 255") << false << "127.90.255" << ""
                                         << "Subnet Error" << QString::fromUtf8("Failed to add invalid subnet: “127.90.255”");
        QTest::newRow("subnet two parts") << false << "127.90" << ""
                                          << "Subnet Error" << QString::fromUtf8("Failed to add invalid subnet: “127.90”");
        QTest::newRow("subnet listed") << false << "127.90.4" << ""
                                       << "Subnet Error" << "127.90.4 is already in the list to be scanned.";
    }
    void entryPopupAdd()
    {
        QFETCH(bool, ipMode);
        QFETCH(QString, typed);
        QFETCH(QString, submitted);
        QFETCH(QString, warningTitle);
        QFETCH(QString, warningText);
        prompts->scriptYes();
        // Both lists hold one entry each, which the two "listed" rows type again to provoke the
        // duplicate warning.
        u_IpAndSubnetPopup popup(prefsWith({"127.90.1.7"}, {"127.90.4"}), ipMode, nullptr);
        QSignalSpy spy(&popup, &u_IpAndSubnetPopup::ipOrSubnetSubmitted);
        QSignalSpy finished(&popup, &QDialog::finished);
        popup.show();
        QTest::keyClicks(child<QLineEdit>(&popup, "txtIpOrSubnet"), typed);
        QTest::mouseClick(child<QPushButton>(&popup, "btnAdd"), Qt::LeftButton);

        // Each row ends in exactly one of two ways: the entry is submitted, or a warning is raised
        // and nothing is submitted.
        QCOMPARE(spy.size(), submitted.isEmpty() ? 0 : 1);
        if (!submitted.isEmpty())
            QCOMPARE(spy.first().first().toString(), submitted);
        QCOMPARE(prompts->questions().size(), warningTitle.isEmpty() ? 0 : 1);
        if (!warningTitle.isEmpty()) {
            QCOMPARE(prompts->questions().first().kind, PromptQuestion::Kind::Warning);
            QCOMPARE(prompts->questions().first().title, warningTitle);
            QCOMPARE(prompts->questions().first().text, warningText);
        }
        // Every ADD closes the dialog.
        QCOMPARE(finished.size(), 1);
        // The result is Accepted for a refused entry too, so only ipOrSubnetSubmitted tells a
        // caller whether an entry was taken.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }

    void entryPopupCancel()
    {
        u_IpAndSubnetPopup popup(KelmPreferences(), false, nullptr);
        QSignalSpy spy(&popup, &u_IpAndSubnetPopup::ipOrSubnetSubmitted);
        popup.show();
        QCOMPARE(popup.windowTitle(), QStringLiteral("Add Subnet to scan"));
        // The text is a valid subnet, so it is CANCEL alone that keeps it from being submitted.
        QTest::keyClicks(child<QLineEdit>(&popup, "txtIpOrSubnet"), QStringLiteral("127.90.9"));
        QTest::mouseClick(child<QPushButton>(&popup, "btnCancel"), Qt::LeftButton);
        QCOMPARE(popup.result(), int(QDialog::Rejected));
        QVERIFY(spy.isEmpty());
    }

    // ----- the scan popup -----

    void emptySubnetListComesFromTheInterfaces()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(KelmPreferences(), sent);
        QCOMPARE(popup->windowTitle(), QStringLiteral("Scan For Devices"));
        QCOMPARE(child<QComboBox>(popup.get(), "cmbScanType")->currentText(), QStringLiteral("Subnet"));
        QCOMPARE(child<QPushButton>(popup.get(), "btnAdd")->text(), QStringLiteral("ADD SUBNET"));
        QCOMPARE(child<QPushButton>(popup.get(), "btnBeginScan")->text(), QStringLiteral("SCAN SUBNETS"));
        // The extra parentheses keep the preprocessor from splitting the list at its comma, since
        // braces do not protect macro arguments.
        QCOMPARE(shown(child<QListWidget>(popup.get(), "ipSubnetList")), (QStringList{"127.90.1", "127.90.3"}));
        QCOMPARE(sent->count, 0);

        // CANCEL at once still saves the derived subnets.
        QSignalSpy finished(popup.get(), &QDialog::finished);
        QTest::mouseClick(child<QPushButton>(popup.get(), "btnCancel"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        // The lists are checked after the popup is gone, when no further save can follow; the
        // count of 1 thus also rules out a second save on destruction.
        popup.reset();
        QCOMPARE(sent->count, 1);
        QCOMPARE(sent->subnets, (QStringList{"127.90.1", "127.90.3"}));
        QVERIFY(sent->ips.isEmpty());
    }

    void savedSubnetsAreKept()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({}, {"127.91.7"}), sent);
        // A saved list is taken as it is: the subnets of the fake adapters, 127.90.1 and 127.90.3,
        // are not merged into it.
        QCOMPARE(shown(child<QListWidget>(popup.get(), "ipSubnetList")), QStringList{"127.91.7"});
    }

    void modesShowTheirListAndTexts()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({"127.90.5.1", "127.90.5.2"}, {"127.90.6"}), sent);
        auto* list = child<QListWidget>(popup.get(), "ipSubnetList");
        switchToIpMode(popup.get());
        QCOMPARE(child<QPushButton>(popup.get(), "btnAdd")->text(), QStringLiteral("ADD IP"));
        QCOMPARE(child<QPushButton>(popup.get(), "btnBeginScan")->text(), QStringLiteral("SCAN IPS"));
        QCOMPARE(shown(list), (QStringList{"127.90.5.1", "127.90.5.2"}));
        QCOMPARE(list->item(0)->textAlignment(), int(Qt::AlignCenter));
        // Going back to Subnet must refill the same list widget, so no IP entry may remain from
        // the other mode.
        QTest::keyClick(child<QComboBox>(popup.get(), "cmbScanType"), Qt::Key_Down);
        QCOMPARE(child<QPushButton>(popup.get(), "btnAdd")->text(), QStringLiteral("ADD SUBNET"));
        QCOMPARE(child<QPushButton>(popup.get(), "btnBeginScan")->text(), QStringLiteral("SCAN SUBNETS"));
        QCOMPARE(shown(list), QStringList{"127.90.6"});
    }

    void addedEntriesAreSavedOnClose()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({"127.90.5.1"}, {"127.90.6"}), sent);
        // The popup starts in subnet mode, so this entry belongs to the subnets; the next one
        // follows the switch and belongs to the IPs.
        addThroughPopup(popup.get(), QStringLiteral("127.90.7"));
        switchToIpMode(popup.get());
        addThroughPopup(popup.get(), QStringLiteral("127.90.5.9"));
        // A duplicate is refused by the entry popup.
        prompts->scriptYes();
        addThroughPopup(popup.get(), QStringLiteral("127.90.5.1"));
        // The count covers all three additions, so it also shows that the first two went through
        // without a warning.
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(shown(child<QListWidget>(popup.get(), "ipSubnetList")), (QStringList{"127.90.5.1", "127.90.5.9"}));
        // Adding does not save by itself. Both lists go out together in one updatePrefs when the
        // popup is destroyed, including the one of the mode not on display.
        QCOMPARE(sent->count, 0);
        popup.reset();
        QCOMPARE(sent->count, 1);
        QCOMPARE(sent->ips, (QStringList{"127.90.5.1", "127.90.5.9"}));
        QCOMPARE(sent->subnets, (QStringList{"127.90.6", "127.90.7"}));
    }

    void removeSelected()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({}, {"127.90.1", "127.90.2", "127.90.3", "127.90.4"}), sent);
        auto* list = child<QListWidget>(popup.get(), "ipSubnetList");
        auto* remove = child<QPushButton>(popup.get(), "btnRemoveSelected");

        // Nothing is selected yet, so the click must end in a warning, with the list untouched and
        // nothing saved.
        prompts->scriptYes();
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Selection Error"));
        QCOMPARE(prompts->questions().first().text, QStringLiteral("Please select an ip/subnet to remove."));
        QCOMPARE(list->count(), 4);
        QCOMPARE(sent->count, 0);

        // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget around it.
        auto clickRow = [list](int row, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
        };
        clickRow(0, Qt::NoModifier);
        // With Shift the selection runs from row 0 to row 2, three entries in all, which leaves
        // only 127.90.4.
        clickRow(2, Qt::ShiftModifier);
        QCOMPARE(list->selectedItems().size(), 3);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(shown(list), QStringList{"127.90.4"});
        // Unlike an addition, a removal is saved at once, while the popup is still open.
        QCOMPARE(sent->count, 1);
        QCOMPARE(sent->subnets, QStringList{"127.90.4"});
    }

    void scanSendsTheAddresses_data()
    {
        QTest::addColumn<bool>("ipMode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("subnets") << false << 510 << "127.90.8.0" << "127.91.8.254";
        QTest::newRow("ips") << true << 2 << "127.90.9.1" << "127.90.9.2";
    }
    void scanSendsTheAddresses()
    {
        QFETCH(bool, ipMode);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({"127.90.9.1", "127.90.9.2"}, {"127.90.8", "127.91.8"}), sent);
        if (ipMode)
            switchToIpMode(popup.get());
        QVector<QString> requested;
        connect(popup.get(), &u_DeviceScanPopup::beginDeviceScan, this, [&](QVector<QString> ips, eLambda reply) {
            requested = ips;
            // The answer comes from the event loop, after the click has been handled, as it would
            // from a real scan request. The callback is copied into the lambda because the slot's
            // own argument is gone by then. An ErrorCodeString without arguments stands for
            // success and closes the popup.
            QTimer::singleShot(0, this, [reply]() { reply(ErrorCodeString()); });
        });
        QSignalSpy finished(popup.get(), &QDialog::finished);
        QTest::mouseClick(child<QPushButton>(popup.get(), "btnBeginScan"), Qt::LeftButton);
        // The connected lambda runs inside the click, so the addresses are there without waiting;
        // only the closing of the popup has to be awaited.
        QCOMPARE(requested.size(), count);
        QCOMPARE(requested.first(), first);
        QCOMPARE(requested.last(), last);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(prompts->questions().isEmpty());
    }

    void refusedScanKeepsThePopupOpen()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({}, {"127.90.8"}), sent);
        switchToIpMode(popup.get());
        // Filled beforehand, so that an empty list afterwards proves the signal was sent with no
        // addresses, and not that it was never sent.
        QVector<QString> requested{QStringLiteral("not sent")};
        connect(popup.get(), &u_DeviceScanPopup::beginDeviceScan, this, [&](QVector<QString> ips, eLambda reply) {
            requested = ips;
            QTimer::singleShot(0, this, [reply]() { reply(ErrorCodeString(4, QStringLiteral("No IPs given to scan"))); });
        });
        QSignalSpy finished(popup.get(), &QDialog::finished);
        prompts->scriptYes();
        QTest::mouseClick(child<QPushButton>(popup.get(), "btnBeginScan"), Qt::LeftButton);
        QVERIFY(requested.isEmpty()); // an empty IP list is still sent
        // The warning joins code and text, so ErrorCodeString(4, ...) reads "4: No IPs given to
        // scan". The popup stays open afterwards and the user can add an entry and try again.
        QTRY_COMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Scan Begin Error"));
        QCOMPARE(prompts->questions().first().text, QStringLiteral("4: No IPs given to scan"));
        QVERIFY(popup->isVisible());
        QCOMPARE(finished.size(), 0);
    }

    void replyAfterThePopupIsGone()
    {
        auto sent = std::make_shared<SentLists>();
        auto popup = scanPopup(prefsWith({"127.90.9.1"}, {}), sent);
        // Holds the callback beyond the life of the popup, as happens when the answer to a scan
        // request comes in late.
        eLambda kept;
        connect(popup.get(), &u_DeviceScanPopup::beginDeviceScan, this,
                [&kept](QVector<QString>, eLambda reply) { kept = reply; });
        switchToIpMode(popup.get());
        QTest::mouseClick(child<QPushButton>(popup.get(), "btnBeginScan"), Qt::LeftButton);
        QVERIFY(bool(kept));
        popup.reset();
        // While the popup lives, an error reply raises a warning. Once it is destroyed, the
        // callback must neither touch it nor show a prompt, so no answer is scripted here.
        kept(ErrorCodeString(7, QStringLiteral("Scan already in progress")));
        QVERIFY(prompts->questions().isEmpty());
    }
};

// The dialogs are widgets and need a full QApplication.
KELM_TEST_MAIN_IMPL(QApplication, TestScanPopups)
#include "tst_scanpopups.moc"
