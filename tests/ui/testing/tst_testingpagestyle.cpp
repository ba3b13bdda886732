/*
 * Checks the style sheet of the testing pages and the one of their popups, first as text and then
 * by their effect on real widgets. For the effect a button or spin box is placed in a layout that
 * would stretch it, and its size or a grabbed pixel is compared. Many expectations concern how the
 * popup sheet differs from the page sheet, so a changed rule may need new numbers for both.
 */
#include "support/TestMain.h"
#include "ui/testing/TestingPageStyle.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

namespace {

// A page with one button of the given style class that its layout stretches.
struct StretchedButtonPage
{
    // Owns the button as its child, so the pointer below is valid as long as this struct lives.
    QWidget page;
    QPushButton* button = nullptr;

    StretchedButtonPage(const QString& sheet, const QString& styleClass)
    {
        page.setStyleSheet(sheet);
        auto* layout = new QHBoxLayout(&page);
        button = new QPushButton(QStringLiteral("START"), &page);
        // The sheets select on the styleSheet property, as in QPushButton[styleSheet="topButton"],
        // so the class name is set as the button's own sheet. An empty name gives a button without
        // a class.
        button->setStyleSheet(styleClass);
        // Expanding both ways, the button fills the page of 900 x 600 inside the layout's margins
        // unless the sheet caps it.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        page.resize(900, 600);
        page.show();
        // Delivers the pending layout and resize events, so that the size read by the tests is the
        // one after layout.
        QCoreApplication::processEvents();
    }
};

// Takes the text up to the next closing bracket, so "url( :/a.png )" gives ":/a.png". A picture
// used twice is listed twice.
QStringList urlsOf(const QString& sheet)
{
    QStringList urls;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\(([^)]*)\\)")).globalMatch(sheet);
    while (it.hasNext())
        urls.append(it.next().captured(1).trimmed());
    return urls;
}

} // namespace

class TestTestingPageStyle : public QObject
{
    Q_OBJECT
private slots:
    void sheetsAreRead()
    {
        const QString page = TestingPageStyle::pageSheet();
        QVERIFY(page.contains(QLatin1String("QPushButton[styleSheet=\"topButton\"]")));
        QVERIFY(page.contains(QLatin1String("QGroupBox#grpTopMenu")));
        const QString popup = TestingPageStyle::popupSheet();
        QVERIFY(!popup.isEmpty());
        QVERIFY(!popup.contains(QLatin1String("topButton")));
        QVERIFY(!popup.contains(QLatin1String("grpTopMenu")));
        // Equal numbers of opening and closing braces show that no rule was cut through, and the
        // opening ones can then be counted as rules.
        QCOMPARE(page.count(QLatin1Char('{')), page.count(QLatin1Char('}')));
        QCOMPARE(popup.count(QLatin1Char('{')), popup.count(QLatin1Char('}')));
        // The rest of the sheet is carried over: every other rule is kept.
        QCOMPARE(page.count(QLatin1Char('{')) - popup.count(QLatin1Char('{')), 3);
    }

    void buttonSizes_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QString>("styleClass");
        QTest::addColumn<int>("maxWidth");
        // The cap leaves room for "CANCEL SEQUENCE" in the substitute fonts;
        // 0: not capped.
        QTest::newRow("page offButton") << false << "offButton" << 220;
        QTest::newRow("popup offButton") << true << "offButton" << 220;
        // This class differs between the sheets: it stretches freely on a page and is capped at
        // 220 in a popup.
        QTest::newRow("page onButton") << false << "onButton" << 0;
        QTest::newRow("popup onButton") << true << "onButton" << 220;
        QTest::newRow("popup plain button") << true << "" << 0;
    }

    void buttonSizes()
    {
        QFETCH(bool, popup);
        QFETCH(QString, styleClass);
        QFETCH(int, maxWidth);
        StretchedButtonPage fixture(popup ? TestingPageStyle::popupSheet() : TestingPageStyle::pageSheet(), styleClass);
        const QSize size = fixture.button->size();
        // The sheet's sizes are those of the content box: the cap x 75 inside
        // a 2 px border and 5 px (sides) and 3 px (top, bottom) padding.
        if (maxWidth > 0) {
            // The widget's size includes border and padding, so the limits are 220 + 14 = 234 wide
            // and 75 + 10 = 85 high.
            QVERIFY2(size.width() <= maxWidth + 2 * (2 + 5) && size.height() <= 75 + 2 * (2 + 3),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        } else {
            // Without a cap the button must outgrow 220 x 75 in both directions, which also shows
            // that the layout does stretch it.
            QVERIFY(size.width() > 220);
            QVERIFY(size.height() > 75);
        }
    }

    void spinBoxHeights_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<int>("maxHeight");
        // Qt's value for a widget that has no maximum height set.
        QTest::newRow("page") << false << QWIDGETSIZE_MAX;
        // 20 px of content inside a 2 px border and 2 px padding.
        QTest::newRow("popup") << true << 20 + 2 * (2 + 2);
    }

    // Spin boxes grow with their layout on the pages, not in the popups.
    void spinBoxHeights()
    {
        QFETCH(bool, popup);
        QFETCH(int, maxHeight);
        QWidget page;
        page.setStyleSheet(popup ? TestingPageStyle::popupSheet() : TestingPageStyle::pageSheet());
        auto* layout = new QHBoxLayout(&page);
        auto* spin = new QDoubleSpinBox(&page);
        spin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(spin);
        page.resize(400, 300);
        page.show();
        QCoreApplication::processEvents();
        // Qt adds border and padding to the sheet's height limit when it sets the widget's
        // maximum, so a popup reports 20 + 8 = 28.
        QCOMPARE(spin->maximumHeight(), maxHeight);
        QVERIFY(spin->height() <= maxHeight);
    }

    void topButtonHasNoLookInPopup()
    {
        StretchedButtonPage page(TestingPageStyle::pageSheet(), QStringLiteral("topButton"));
        StretchedButtonPage popup(TestingPageStyle::popupSheet(), QStringLiteral("topButton"));
        // The yardstick: in a popup a topButton has to look like a button without any class.
        StretchedButtonPage plain(TestingPageStyle::popupSheet(), QString());
        const QColor bar(0x44, 0x44, 0x44);
        const QImage pageShot = page.button->grab().toImage();
        const QImage popupShot = popup.button->grab().toImage();
        const QImage plainShot = plain.button->grab().toImage();
        // A quarter of the way down lies above a vertically centred label, so the pixel shows the
        // background and not the text.
        const QPoint centre(pageShot.width() / 2, pageShot.height() / 4);
        QCOMPARE(QColor(pageShot.pixel(centre)), bar);
        QVERIFY(QColor(popupShot.pixel(centre)) != bar);
        QCOMPARE(popupShot.pixel(centre), plainShot.pixel(centre));
    }

    // Each row is named after its url, so a failure tells which picture is meant. The lower bound
    // catches a pattern that no longer matches, which would otherwise leave few rows or none.
    void everyPictureResolves_data()
    {
        QTest::addColumn<QString>("url");
        const QStringList urls = urlsOf(TestingPageStyle::pageSheet());
        QVERIFY(urls.size() >= 21);
        for (const QString& url : urls)
            QTest::newRow(qPrintable(url)) << url;
    }

    void everyPictureResolves()
    {
        QFETCH(QString, url);
        // A file can exist and still not decode, so it is loaded as an image as well.
        QVERIFY(QFile::exists(url));
        QVERIFY(!QImage(url).isNull());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestTestingPageStyle)
#include "tst_testingpagestyle.moc"
