/*
 * Tests the illustrated step-by-step guides at three levels: the GuidePager that counts pages, the
 * GuidePageTables that hold a picture path and a text per page, and the dialogs that show them.
 * The pager and table cases need no window. The dialog cases press NEXT and BACK with the mouse
 * and compare the labels with the table entry for the page expected. Page numbers count from 0
 * throughout, so the last page is the table size less one. Several cases name fixed pages, so
 * inserting or moving a page means adjusting them.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/shell/GuidePageTables.h"
#include "ui/shell/GuidePageView.h"
#include "ui/shell/GuidePager.h"
#include "ui/shell/u_BulkMeterTestingGuide.h"
#include "ui/shell/u_DeviceScanGuide.h"
#include "ui/shell/u_ImportCsvGuide.h"

#include <QApplication>
#include <QHostAddress>
#include <QImage>
#include <QRegularExpression>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

QPushButton* next(QWidget* g)
{
    return child<QPushButton>(g, "btnNext");
}

QPushButton* back(QWidget* g)
{
    return child<QPushButton>(g, "btnBack");
}

QString guideText(QWidget* g)
{
    return child<QLabel>(g, "lblGuideText")->text();
}

// ReturnByValue gives a copy that is simply null when the label has no picture, so callers can
// test isNull() without handling a pointer.
QPixmap guideImage(QWidget* g)
{
    return child<QLabel>(g, "lblGuideImage")->pixmap(Qt::ReturnByValue);
}

// Shares its keys with tableOf(), and both must pick the same guide for a key. Any key other than
// the two compared falls through to the CSV import guide, so a misspelt row would test that one.
std::unique_ptr<QDialog> makeGuide(const QString& which)
{
    if (which == QLatin1String("deviceScan"))
        return std::make_unique<u_DeviceScanGuide>(nullptr);
    if (which == QLatin1String("bulk"))
        return std::make_unique<u_BulkMeterTestingGuide>(nullptr);
    return std::make_unique<u_ImportCsvGuide>(nullptr);
}

// Returns a reference, so walkThrough() reads the table itself and not a copy of it.
const QVector<GuidePageTables::Page>& tableOf(const QString& which)
{
    if (which == QLatin1String("deviceScan"))
        return GuidePageTables::deviceScan();
    if (which == QLatin1String("bulk"))
        return GuidePageTables::bulkMeterTesting();
    return GuidePageTables::importCsv();
}
} // namespace

class TestGuides : public QObject
{
    Q_OBJECT

private slots:
    // Each row replays a string of presses and gives the state after the last one. With 4 pages,
    // nnn moves 0 to 1 to 2 to 3, where the next press closes; a fourth n returns close and leaves
    // the page at 3. A lastStep of -1 means that nothing was pressed.
    void pager_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("presses"); // n next, b back
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("backShown");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("lastStep"); // 0 none, 1 close, 2 show
        QTest::newRow("start") << 4 << "" << 0 << false << false << -1;
        QTest::newRow("to second") << 4 << "n" << 1 << true << false << 2;
        QTest::newRow("to last") << 4 << "nnn" << 3 << true << true << 2;
        QTest::newRow("next on last closes") << 4 << "nnnn" << 3 << true << true << 1;
        QTest::newRow("back from last") << 4 << "nnnb" << 2 << true << false << 2;
        QTest::newRow("back to first") << 4 << "nb" << 0 << false << false << 2;
        QTest::newRow("back on first") << 4 << "b" << 0 << false << false << 0;
        QTest::newRow("two pages") << 2 << "n" << 1 << true << true << 2;
        // The single page is first and last at once. Next closes straight away, yet nextCloses()
        // stays false.
        QTest::newRow("one page closes") << 1 << "n" << 0 << false << false << 1;
    }

    void pager()
    {
        QFETCH(int, pages);
        QFETCH(QString, presses);
        QFETCH(int, page);
        QFETCH(bool, backShown);
        QFETCH(bool, closes);
        QFETCH(int, lastStep);
        GuidePager pager(pages);
        int step = -1;
        // Keeps the result of the last press only; the earlier ones just move the pager.
        for (QChar c : presses)
            step = int(c == QLatin1Char('n') ? pager.next() : pager.back());
        QCOMPARE(pager.page(), page);
        QCOMPARE(pager.backVisible(), backShown);
        QCOMPARE(pager.nextCloses(), closes);
        QCOMPARE(step, lastStep);
        // Whatever state the presses left, a reset has to give the same one as a new pager.
        pager.reset();
        QCOMPARE(pager.page(), 0);
        QVERIFY(!pager.backVisible());
        QVERIFY(!pager.nextCloses());
    }

    // The sizes guard the fixed indexes used below and in other cases: index 34 is the last of 35
    // pages and 22 the last of 23.
    void tables()
    {
        QCOMPARE(GuidePageTables::deviceScan().size(), 35);
        QCOMPARE(GuidePageTables::bulkMeterTesting().size(), 23);
        QCOMPARE(GuidePageTables::importCsv().size(), 19);
        const auto& scan = GuidePageTables::deviceScan();
        QCOMPARE(scan.at(0).image, QStringLiteral(":/resources/guide/deviceScan/staticIp-001.png"));
        QCOMPARE(scan.at(0).text, QStringLiteral("On the PC, click the system menu at the top right of the screen"));
        QCOMPARE(scan.at(34).image, QStringLiteral(":/resources/guide/deviceScan/deviceScan-014.png"));
        // Two steps in a row share one text. sharedTextChangesOnlyThePicture() depends on this
        // pair.
        QCOMPARE(scan.at(11).text, scan.at(10).text);
        QCOMPARE(GuidePageTables::importCsv().at(0).image,
                 QStringLiteral(":/resources/guide/importCsv/importCsv-000.png"));
        QCOMPARE(GuidePageTables::bulkMeterTesting().at(22).image,
                 QStringLiteral(":/resources/guide/bulkTesting/bulkTest-023.png"));
    }

    // Reads the addresses out of the guide texts and does the subnet arithmetic on them, so an
    // edited address that would leave the PC unable to reach the instrument fails here.
    void networkStepsGiveThePcAFixedAddressOnTheInstrumentsSubnet()
    {
        const auto& scan = GuidePageTables::deviceScan();
        // Matches four groups of digits with dots between. It does not check their range; the
        // comparisons below do the rest.
        const QRegularExpression ip(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"));
        auto addresses = [&](int page) {
            QStringList found;
            auto it = ip.globalMatch(scan.at(page).text);
            while (it.hasNext())
                found << it.next().captured();
            return found;
        };
        // Page 10: the PC's address and netmask; page 19: the instrument's address.
        const QStringList pc = addresses(10);
        QCOMPARE(pc.size(), 2);
        const QStringList instrument = addresses(19);
        QCOMPARE(instrument.size(), 1);
        // toIPv4Address() gives the number in host order, so a netmask covering the first three
        // groups reads 0xFFFFFF00 on any machine.
        const quint32 mask = QHostAddress(pc.at(1)).toIPv4Address();
        const quint32 own = QHostAddress(pc.at(0)).toIPv4Address();
        const quint32 other = QHostAddress(instrument.at(0)).toIPv4Address();
        QCOMPARE(mask, 0xFFFFFF00u);
        QCOMPARE(own & mask, other & mask);
        // Same network but not the same host: two devices with one address would clash.
        QVERIFY(own != other);
        // The subnet the scan is told about later is the same one.
        QVERIFY(scan.at(29).text.endsWith(QHostAddress(own & mask).toString().chopped(2)));
        // The first 14 pages are the network steps for the PC. They must not send the reader to
        // menus of another desktop, whatever the capitals used.
        for (int i = 0; i < 14; ++i) {
            QVERIFY2(!scan.at(i).text.contains(QLatin1String("Control Panel"), Qt::CaseInsensitive), qPrintable(scan.at(i).text));
            QVERIFY2(!scan.at(i).text.contains(QLatin1String("start menu"), Qt::CaseInsensitive), qPrintable(scan.at(i).text));
        }
        QVERIFY(scan.at(9).text.contains(QLatin1String("\"Manual\"")));
        QVERIFY(scan.at(2).text.contains(QLatin1String("NetworkManager")));
    }

    // Each row covers a run of pages and the largest picture allowed in it. The bulk testing guide
    // and the later device scan pages are not part of this check.
    void guidePicturesAreDrawnPerStep_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("largest");
        QTest::newRow("network steps") << "deviceScan" << 0 << 14 << QSize(687, 588);
        QTest::newRow("import CSV") << "importCsv" << 0 << 19 << QSize(944, 808);
    }

    void guidePicturesAreDrawnPerStep()
    {
        QFETCH(QString, which);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QSize, largest);
        const auto& pages = which == QLatin1String("deviceScan") ? GuidePageTables::deviceScan() : GuidePageTables::importCsv();
        QVector<QImage> seen;
        for (int i = first; i < first + count; ++i) {
            // Loads the picture straight from its resource path, so a missing or unreadable file
            // shows up as a null image and the message names it.
            const QImage image(pages.at(i).image);
            QVERIFY2(!image.isNull(), qPrintable(pages.at(i).image));
            QVERIFY(image.width() <= largest.width() && image.height() <= largest.height());
            // A step's picture is its own, and more than a blank page.
            QVERIFY2(!seen.contains(image), qPrintable(pages.at(i).image));
            // Converting to an indexed format builds a colour table. A blank or nearly blank
            // picture would need only a few entries.
            QVERIFY(image.convertToFormat(QImage::Format_Indexed8).colorCount() > 8);
            seen << image;
        }
    }

    void walkThrough_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::newRow("device scan") << "deviceScan" << "Device Scan Guide" << QSize(707, 700);
        QTest::newRow("bulk meter testing") << "bulk" << "Bulk Meter Testing Guide" << QSize(706, 701);
        QTest::newRow("import CSV") << "importCsv" << "Importing items from a CSV file" << QSize(706, 701);
    }

    void walkThrough()
    {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        // Must exist before the guide is made, because the constructor's own log line is checked
        // below.
        LogCapture log;
        std::unique_ptr<QDialog> guide = makeGuide(which);
        const auto& table = tableOf(which);
        QCOMPARE(guide->windowTitle(), title);
        // metaObject() is virtual, so the class name is that of the concrete guide although the
        // pointer is a QDialog.
        QVERIFY(log.contains(QStringLiteral("::%1(QWidget*)").arg(guide->metaObject()->className())));
        guide->show();
        QVERIFY(QTest::qWaitForWindowExposed(guide.get()));
        QCOMPARE(guide->size(), size);
        // First page.
        QCOMPARE(guideText(guide.get()), table.at(0).text);
        QVERIFY(!guideImage(guide.get()).isNull());
        // The limits match the label size used in missingPictureLeavesLabelEmpty(). A larger
        // picture would not fit the page area.
        QVERIFY(guideImage(guide.get()).width() <= 687);
        QVERIFY(guideImage(guide.get()).height() <= 589);
        QVERIFY(!back(guide.get())->isVisible());
        QCOMPARE(next(guide.get())->text(), QStringLiteral("NEXT"));
        QCOMPARE(next(guide.get())->styleSheet(), QString());
        // On to the second-to-last page, then the last.
        for (int i = 1; i < table.size() - 1; ++i)
            QTest::mouseClick(next(guide.get()), Qt::LeftButton);
        // With 35 pages the loop presses 33 times and stops at index 33, one short of the last.
        QCOMPARE(guideText(guide.get()), table.at(table.size() - 2).text);
        QCOMPARE(next(guide.get())->text(), QStringLiteral("NEXT"));
        QVERIFY(back(guide.get())->isVisible());
        QTest::mouseClick(next(guide.get()), Qt::LeftButton);
        QCOMPARE(guideText(guide.get()), table.last().text);
        QCOMPARE(next(guide.get())->text(), QStringLiteral("CLOSE"));
        QCOMPARE(next(guide.get())->styleSheet(), QStringLiteral("clearButton"));
        // Back restores NEXT; forward again and CLOSE closes, the page stays.
        QTest::mouseClick(back(guide.get()), Qt::LeftButton);
        QCOMPARE(next(guide.get())->text(), QStringLiteral("NEXT"));
        QCOMPARE(next(guide.get())->styleSheet(), QString());
        QTest::mouseClick(next(guide.get()), Qt::LeftButton);
        QTest::mouseClick(next(guide.get()), Qt::LeftButton);
        QVERIFY(!guide->isVisible());
        QCOMPARE(guideText(guide.get()), table.last().text);
    }

    // Two steps forward and one back leave page 1, where BACK must still show; only the step to
    // page 0 hides it.
    void backToFirstPageHidesBack()
    {
        u_BulkMeterTestingGuide guide(nullptr);
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        QTest::mouseClick(next(&guide), Qt::LeftButton);
        QTest::mouseClick(next(&guide), Qt::LeftButton);
        QTest::mouseClick(back(&guide), Qt::LeftButton);
        QVERIFY(back(&guide)->isVisible());
        QCOMPARE(guide.currentPage(), 1);
        QTest::mouseClick(back(&guide), Qt::LeftButton);
        QCOMPARE(guide.currentPage(), 0);
        QVERIFY(!back(&guide)->isVisible());
        QCOMPARE(guideText(&guide), GuidePageTables::bulkMeterTesting().at(0).text);
    }

    // Runs the guide as a modal dialog. exec() returns only when the dialog closes, so the presses
    // have to come from inside its event loop.
    void modalRunEndsOnClose()
    {
        u_ImportCsvGuide guide(nullptr);
        const int pages = GuidePageTables::importCsv().size();
        // Fires once exec() is running. With 19 pages, 18 presses reach index 18 and the 19th
        // closes the dialog, which lets exec() return.
        QTimer::singleShot(0, &guide, [&] {
            for (int i = 0; i < pages; ++i)
                QTest::mouseClick(next(&guide), Qt::LeftButton);
        });
        guide.exec();
        QCOMPARE(guide.currentPage(), pages - 1);
        QVERIFY(!guide.isVisible());
    }

    void sharedTextChangesOnlyThePicture()
    {
        u_DeviceScanGuide guide(nullptr);
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        // Ten presses from page 0 reach page 10, the first of the two pages with the same text.
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(next(&guide), Qt::LeftButton);
        const QString text = guideText(&guide);
        const QImage picture = guideImage(&guide).toImage();
        QTest::mouseClick(next(&guide), Qt::LeftButton);
        QCOMPARE(guide.currentPage(), 11);
        QCOMPARE(guideText(&guide), text);
        QVERIFY(guideImage(&guide).toImage() != picture);
    }

    // Closing leaves the guide on its last page, and show() alone does not rewind it. A caller
    // that reuses the dialog has to call showFirstPage() before showing it again.
    void deviceScanGuideComesBackOnFirstPage()
    {
        u_DeviceScanGuide guide(nullptr);
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        const int pages = GuidePageTables::deviceScan().size();
        for (int i = 0; i < pages; ++i)
            QTest::mouseClick(next(&guide), Qt::LeftButton);
        QVERIFY(!guide.isVisible());
        QCOMPARE(guide.currentPage(), pages - 1);
        guide.showFirstPage();
        guide.show();
        QCOMPARE(guide.currentPage(), 0);
        QVERIFY(!back(&guide)->isVisible());
        QCOMPARE(next(&guide)->text(), QStringLiteral("NEXT"));
        QCOMPARE(next(&guide)->styleSheet(), QString());
        QCOMPARE(guideText(&guide), GuidePageTables::deviceScan().at(0).text);
    }

    void missingPictureLeavesLabelEmpty()
    {
        QLabel image;
        image.setMinimumSize(687, 589);
        // Stands for the picture of the page before. It must be cleared, or a step without a
        // picture would show the wrong one.
        image.setPixmap(QPixmap(10, 10));
        QLabel text;
        GuidePageView::showPage({QStringLiteral(":/resources/guide/none.png"), QStringLiteral("Step")}, &image,
                                &text, true);
        QVERIFY(image.pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(text.text(), QStringLiteral("Step"));
    }
};

// Pixmaps and widgets need a QApplication, not just a core application.
KELM_TEST_MAIN_IMPL(QApplication, TestGuides)
#include "tst_guides.moc"
