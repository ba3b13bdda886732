/*
 * Drives the four cable setup guides as a user would, by clicking buttons, pressing keys and
 * closing windows, and checks pages, appearance and dialog result. The data-driven tests get a
 * fresh guide for each row, from a factory or from the kind named in the row, so no page position
 * or result carries over. Child widgets are found by object name, which ties the tests to the
 * names set in the guides. The preferences object is the one thing all guides share.
 */
#include "calibration/guides/u_EvseRolvCalInstruction.h"
#include "calibration/guides/u_EvseSarnCalInstruction.h"
#include "calibration/guides/u_ExternalStandardValidationInstruction.h"
#include "calibration/guides/u_TrFlukeCalInstruction.h"
#include "support/TestMain.h"
#include "ui/shell/CommonStyleSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<u_CalibrationGuide*()>;

// Searches all descendants by object name; the result is null when nothing matches, so the name
// must be spelled as in the guide.
QPushButton* button(QWidget* guide, const char* name)
{
    return guide->findChild<QPushButton*>(QLatin1String(name));
}

QString pageText(QWidget* guide)
{
    return guide->findChild<QLabel*>(QStringLiteral("lblGuideText"))->text();
}

// ReturnByValue picks the overload that returns a QPixmap object, which is null when the label has
// no picture.
bool pictureShown(QWidget* guide)
{
    return !guide->findChild<QLabel*>(QStringLiteral("lblGuideImage"))->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace

// Lets a Factory travel through QVariant as test data. It has to stand at global scope and ahead
// of the first addColumn<Factory>.
Q_DECLARE_METATYPE(Factory)

class TestCalibrationGuides : public QObject
{
    Q_OBJECT

    KelmPreferences prefs;

private slots:
    void paging_data()
    {
        // Rows store factories instead of guides, so a widget exists only while its own row runs.
        // The explicit Factory(...) is needed because a bare lambda has its own type, which would
        // not match the column.
        QTest::addColumn<Factory>("make");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstText");
        // The page count also selects the extra text checks at the end of paging(): 6 means this
        // guide and 7 the two EVSE guides, while 12 has none. A new guide with 6 or 7 pages would
        // run into checks not meant for it.
        QTest::newRow("fluke") << Factory([this] { return new u_TrFlukeCalInstruction(prefs, nullptr); }) << 6
                               << "CAT. 7281 - Fluke Calibration Cable Setup Guide"
                               << "Plug the Current cable (the end with 1 red plug and 1 black plug) to the Fluke "
                                  "Calibrator's Current output terminals";
        QTest::newRow("validation")
            << Factory([this] { return new u_ExternalStandardValidationInstruction(prefs, nullptr, false); }) << 12
            << "Standard Validation Cable Setup Guide"
            << "Connect all Vn together";
        QTest::newRow("EVSE AC")
            << Factory([this] { return new u_EvseRolvCalInstruction(prefs, nullptr, false); }) << 7
            << "EVSE - AC Calibration Cable Setup Guide"
            << "Plug the connector to AC Standard";
        QTest::newRow("EVSE DC")
            << Factory([this] { return new u_EvseSarnCalInstruction(prefs, nullptr, false); }) << 7
            << "EVSE - DC Calibration Cable Setup Guide"
            << "Plug the connector to DC Standard";
    }

    // NEXT walks to the last page (hidden there), BACK returns (hidden on
    // the first); each page shows its own picture.
    void paging()
    {
        QFETCH(Factory, make);
        QFETCH(int, pages);
        QFETCH(QString, title);
        QFETCH(QString, firstText);
        // The guide is created without a parent, so the unique_ptr is its sole owner and deletes
        // it even when a failed check returns early.
        std::unique_ptr<u_CalibrationGuide> guide(make());
        guide->show();
        QCOMPARE(guide->windowTitle(), title);
        QCOMPARE(pageText(guide.get()), firstText);
        // isHidden() reports the button's own hidden state, whereas isVisible() would also depend
        // on the windows around it.
        QVERIFY(button(guide.get(), "btnBack")->isHidden());
        QVERIFY(!button(guide.get(), "btnNext")->isHidden());
        QVERIFY(pictureShown(guide.get()));

        // Page texts are gathered on the way forward and compared on the way back. The first page
        // is already in the list, so 7 pages take six clicks and end at currentPage() 6.
        QStringList texts{pageText(guide.get())};
        for (int i = 1; i < pages; ++i) {
            QVERIFY(!button(guide.get(), "btnNext")->isHidden());
            QTest::mouseClick(button(guide.get(), "btnNext"), Qt::LeftButton);
            QCOMPARE(guide->currentPage(), i);
            QVERIFY(!button(guide.get(), "btnBack")->isHidden());
            QVERIFY(pictureShown(guide.get()));
            texts << pageText(guide.get());
        }
        QVERIFY(button(guide.get(), "btnNext")->isHidden());
        QCOMPARE(texts.size(), pages);
        // The button is hidden; the slot does nothing either.
        QMetaObject::invokeMethod(guide.get(), "on_btnNext_clicked");
        QCOMPARE(guide->currentPage(), pages - 1);

        // Starts one before the last page: for 7 pages the expected indexes are 5 down to 0. NEXT
        // must be back after the very first step.
        for (int i = pages - 2; i >= 0; --i) {
            QTest::mouseClick(button(guide.get(), "btnBack"), Qt::LeftButton);
            QCOMPARE(guide->currentPage(), i);
            QCOMPARE(pageText(guide.get()), texts.at(i));
            QVERIFY(!button(guide.get(), "btnNext")->isHidden());
        }
        QVERIFY(button(guide.get(), "btnBack")->isHidden());
        if (pages == 6) {
            // Two pictures for each of the last two instructions.
            QCOMPARE(texts.at(2), texts.at(3));
            QCOMPARE(texts.at(4), texts.at(5));
            QVERIFY(texts.at(1) != texts.at(2));
        }
        // The list counts from 0, so page 1 is texts.at(0) and page 7 is texts.at(6).
        if (pages == 7) {
            // Pages 1 and 3, 2 and 4 share their text; the last page is the network cable.
            QCOMPARE(texts.at(0), texts.at(2));
            QCOMPARE(texts.at(1), texts.at(3));
            QCOMPARE(texts.at(1), QStringLiteral("Plug the connector to EVSE"));
            QCOMPARE(texts.at(6), QStringLiteral("Connect a network cable to the EVSE"));
        }
    }

    // The EVSE guides carry their own two rules; the others the common sheet.
    void look_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<bool>("ownRules");
        QTest::newRow("fluke") << Factory([this] { return new u_TrFlukeCalInstruction(prefs, nullptr); }) << false;
        QTest::newRow("validation")
            << Factory([this] { return new u_ExternalStandardValidationInstruction(prefs, nullptr, false); }) << false;
        QTest::newRow("EVSE AC") << Factory([this] { return new u_EvseRolvCalInstruction(prefs, nullptr, false); })
                                 << true;
        QTest::newRow("EVSE DC") << Factory([this] { return new u_EvseSarnCalInstruction(prefs, nullptr, false); })
                                 << true;
    }

    void look()
    {
        QFETCH(Factory, make);
        QFETCH(bool, ownRules);
        std::unique_ptr<u_CalibrationGuide> guide(make());
        guide->show();
        QVERIFY(QTest::qWaitForWindowExposed(guide.get()));
        // Guides on the common sheet are checked by comparing its text, and the test ends there.
        // The EVSE guides are judged by what is drawn.
        if (!ownRules) {
            QCOMPARE(guide->styleSheet(), CommonStyleSheet::text());
            return;
        }
        QPushButton* cancel = button(guide.get(), "btnCancel");
        // Both samples lie at half height, away from the corners. The dark edge must cover x = 1
        // and have given way to the light face by x = 4. These are image pixels, so a device pixel
        // ratio above 1 would shift both samples closer to the edge.
        const QImage face = cancel->grab().toImage();
        QCOMPARE(face.pixelColor(1, face.height() / 2), QColor(0x44, 0x44, 0x44));
        QCOMPARE(face.pixelColor(4, face.height() / 2), QColor(0xd3, 0xd3, 0xd3));
        // The cast gives both list entries the same type, without which the loop would not
        // compile. The family is the one requested, so the check does not depend on the font being
        // installed.
        for (QWidget* w : {static_cast<QWidget*>(cancel), guide->findChild<QWidget*>(QStringLiteral("lblGuideText"))}) {
            QCOMPARE(w->font().family(), QStringLiteral("Segoe UI SemiBold"));
            QCOMPARE(w->font().pointSize(), 12);
        }
    }

    void results_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("viewOnly");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        // Each kind gives four rows before start and three view-only ones, 21 in total. START has
        // no view-only row because its button is hidden there.
        for (const QString& kind : {QStringLiteral("validation"), QStringLiteral("AC"), QStringLiteral("DC")}) {
            for (bool viewOnly : {false, true}) {
                const QByteArray mode = kind.toLatin1() + (viewOnly ? " view-only " : " before start ");
                if (!viewOnly)
                    QTest::newRow(mode + "START") << kind << viewOnly << "start" << int(QDialog::Accepted);
                QTest::newRow(mode + "cancel button") << kind << viewOnly << "cancel" << int(QDialog::Rejected);
                QTest::newRow(mode + "Escape") << kind << viewOnly << "escape" << int(QDialog::Rejected);
                QTest::newRow(mode + "window close") << kind << viewOnly << "close" << int(QDialog::Rejected);
            }
        }
    }

    void results()
    {
        QFETCH(QString, kind);
        QFETCH(bool, viewOnly);
        QFETCH(QString, action);
        QFETCH(int, result);
        // Held through the base class since the three kinds are different types. Any kind other
        // than AC or DC builds the validation guide.
        std::unique_ptr<u_CalibrationGuide> owner;
        if (kind == QLatin1String("AC"))
            owner.reset(new u_EvseRolvCalInstruction(prefs, nullptr, viewOnly));
        else if (kind == QLatin1String("DC"))
            owner.reset(new u_EvseSarnCalInstruction(prefs, nullptr, viewOnly));
        else
            owner.reset(new u_ExternalStandardValidationInstruction(prefs, nullptr, viewOnly));
        u_CalibrationGuide& guide = *owner;
        guide.show();
        QCOMPARE(button(&guide, "btnStart")->isHidden(), viewOnly);
        QCOMPARE(button(&guide, "btnCancel")->text(), viewOnly ? QStringLiteral("Close") : QStringLiteral("Cancel"));
        // Rejected is 0, which is also the result a new dialog starts with. Setting -1 first makes
        // sure the cancel, Escape and close rows pass only if the guide really stored a result.
        guide.setResult(-1);
        // The last branch closes the window for any action not named above it, so a misspelled
        // action in the data would run as a close.
        if (action == QLatin1String("start"))
            QTest::mouseClick(button(&guide, "btnStart"), Qt::LeftButton);
        else if (action == QLatin1String("cancel"))
            QTest::mouseClick(button(&guide, "btnCancel"), Qt::LeftButton);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(&guide, Qt::Key_Escape);
        else
            guide.close();
        QVERIFY(!guide.isVisible());
        QCOMPARE(guide.result(), result);
    }

    // The Fluke guide has no view-only form and starts from any page.
    void flukeStartsFromAnyPage()
    {
        u_TrFlukeCalInstruction guide(prefs, nullptr);
        guide.show();
        // The comparison is case-sensitive: this guide writes CANCEL where the others show Cancel
        // or Close.
        QCOMPARE(button(&guide, "btnCancel")->text(), QStringLiteral("CANCEL"));
        QCOMPARE(button(&guide, "btnStart")->text(), QStringLiteral("START"));
        // One step forward leaves the first page, so START is pressed from the second of six pages
        // and must still accept.
        QTest::mouseClick(button(&guide, "btnNext"), Qt::LeftButton);
        QTest::mouseClick(button(&guide, "btnStart"), Qt::LeftButton);
        QCOMPARE(guide.result(), int(QDialog::Accepted));
    }
};

// The tests create widgets, which need a QApplication. The class with Q_OBJECT is defined in this
// source file, so its moc output has to be included below.
KELM_TEST_MAIN_IMPL(QApplication, TestCalibrationGuides)
#include "tst_calibrationguides.moc"
