/*
 * Holds the fixed content of the cable guides: for each one a list of picture and instruction
 * pairs, and a look with title, button texts and styles. Each accessor builds its value once in a
 * function-local static and hands out a reference, so callers may keep that reference until the
 * program ends. The two EVSE guides share one page builder and one look builder and differ only in
 * the texts they pass in. Picture names are made by counting, so the order of the texts decides
 * which picture each one gets.
 */
#include "calibration/guides/CalibrationGuidePages.h"

#include <QCoreApplication>

namespace {
// The class is no QObject and has no tr of its own. The context given here must equal the one in
// the QT_TRANSLATE_NOOP marks below, or those texts are not found in the translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("CalibrationGuidePages", text);
}

GuidePageTables::Page page(const QString& image, const QString& text)
{
    return GuidePageTables::Page{image, text};
}

// The seven pages of an EVSE guide; kind is "AC" or "DC".
QVector<GuidePageTables::Page> evsePages(const QString& kind, const QString& toStandard, const QString& syncToStandard)
{
    // arg replaces every occurrence of the lowest-numbered marker, so kind fills both %1 and
    // leaves %2 for the page number. With "AC", page 3 becomes evseACCal/evseACCal003.jpg.
    const QString dir = QStringLiteral(":/resources/guide/evse%1Cal/evse%1Cal%2.jpg").arg(kind);
    const QString toEvse = tr("Plug the connector to EVSE");
    // In page order. The standard's and the EVSE's connector texts each appear twice, as pages 1
    // and 3 and pages 2 and 4, each time with a picture of their own.
    const QString texts[] = {toStandard, toEvse, toStandard, toEvse, syncToStandard,
                             tr("Plug the Pulse Sync cable to EVSE"), tr("Connect a network cable to the EVSE")};
    QVector<GuidePageTables::Page> list;
    int n = 1;
    // The counter starts at 1 and is padded with zeros to three digits, giving 001 to 007. A text
    // inserted in the middle shifts the picture of each later page.
    for (const QString& text : texts)
        list << page(dir.arg(n++, 3, 10, QLatin1Char('0')), text);
    return list;
}

// The EVSE guides' own two rules: grey buttons and labels, both in 12 pt
// "Segoe UI SemiBold".
const QString evseStyleSheet = QStringLiteral(
    "QPushButton{border: 2px solid #444444; background-color: #d3d3d3; padding-left: 5px; padding-right: 5px; "
    "border-radius: 3px; font: 12pt \"Segoe UI SemiBold\";}"
    "QPushButton:hover{background-color: #b3b3b3;}"
    "QPushButton:pressed{background-color: #444444; color: #d3d3d3; border: 2px solid #cf2128;}"
    "QLabel{font: 12pt \"Segoe UI SemiBold\";}");

CalibrationGuidePages::Look evseLook(const QString& title)
{
    // Filled by position, so the values must follow the member order of Look. The explicit style
    // sheet at the end makes the guide use it instead of the common one.
    return CalibrationGuidePages::Look{title,     QStringLiteral("color:blue;"), tr("Cancel"),   tr("Back"),
                                       tr("Next"), tr("Start"),                  QSize(100, 27), false,
                                       evseStyleSheet};
}
} // namespace

const QVector<GuidePageTables::Page>& CalibrationGuidePages::trFlukeCal()
{
    // The lambda runs on the first call only; later calls return the same list.
    static const QVector<GuidePageTables::Page> pages = [] {
        // These pictures count from 00 with two digits, unlike the other guides, which start at
        // 001.
        const QString dir = QStringLiteral(":/resources/guide/trFlukeCal/trFlukeCal%1.jpg");
        const QString current = tr("Plug the Current cable (the end with 1 red plug and 1 black plug) to the Fluke "
                                   "Calibrator's Current output terminals");
        const QString voltage =
            tr("Plug the Voltage cable (the end with 2 red plugs & 2 black plugs) to the Fluke's voltage output "
               "terminals");
        const QString gtc =
            tr("Plug the other end of the Current Cable with a GTC connector to the Trennic's Current input terminal");
        const QString inputs = tr("Plug the other end of the Voltage Cables with 3 red plugs & 1 black plug to the "
                                  "Trennic's Voltage input terminals");
        // Four texts serve six pages: the GTC text goes with pictures 02 and 03, the voltage input
        // text with 04 and 05.
        return QVector<GuidePageTables::Page>{
            page(dir.arg(QStringLiteral("00")), current), page(dir.arg(QStringLiteral("01")), voltage),
            page(dir.arg(QStringLiteral("02")), gtc),     page(dir.arg(QStringLiteral("03")), gtc),
            page(dir.arg(QStringLiteral("04")), inputs),  page(dir.arg(QStringLiteral("05")), inputs),
        };
    }();
    return pages;
}

const CalibrationGuidePages::Look& CalibrationGuidePages::trFlukeCalLook()
{
    // The style sheet is left out and stays empty, which selects the common sheet. The closing
    // true is clearBackAndCancel.
    static const Look look{tr("CAT. 7281 - Fluke Calibration Cable Setup Guide"),
                           QStringLiteral("color:#3B82F6;"),
                           tr("CANCEL"),
                           tr("BACK"),
                           tr("NEXT"),
                           tr("START"),
                           QSize(64, 28),
                           true};
    return look;
}

const QVector<GuidePageTables::Page>& CalibrationGuidePages::standardValidation()
{
    static const QVector<GuidePageTables::Page> pages = [] {
        // QT_TRANSLATE_NOOP only marks the literals for the translation tools and leaves them
        // unchanged; the lookup happens in the loop below, where the text is a variable the tools
        // could not extract. Trailing blanks belong to the lookup key, so removing one loses the
        // existing translation.
        const char* const texts[] = {
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect all Vn together"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages",
                              "Connect A out to Current Input A,Connect B out to Current Input B,Connect C out to "
                              "Current Input C"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages",
                              "Connect A in to Current A,Connect B in to Current B,Connect C in to Current C"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect Red cable Va to Potential Input V1"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect Red cable Vb to Potential Input V2"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect Red cable Vc to Potential Input V3"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect Black cable Vn to Vn "),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect BNC to Pulse Output 1 "),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect DB9 to ROLV "),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect USB-Serial to ROLV USB Port "),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Connect USB-Serial DB9 end to RD"),
            QT_TRANSLATE_NOOP("CalibrationGuidePages", "Final Setup"),
        };
        QVector<GuidePageTables::Page> list;
        // Twelve texts give stValidation001.png to stValidation012.png.
        int n = 1;
        for (const char* text : texts)
            list << page(QStringLiteral(":/resources/guide/stValidation/stValidation%1.png")
                             .arg(n++, 3, 10, QLatin1Char('0')),
                         tr(text));
        return list;
    }();
    return pages;
}

const CalibrationGuidePages::Look& CalibrationGuidePages::standardValidationLook()
{
    // Neither the clear buttons nor a style sheet of its own: the plain look on the common sheet.
    static const Look look{tr("Standard Validation Cable Setup Guide"),
                           QStringLiteral("color:blue;"),
                           tr("Cancel"),
                           tr("Back"),
                           tr("Next"),
                           tr("Start"),
                           QSize(100, 27),
                           false};
    return look;
}

const QVector<GuidePageTables::Page>& CalibrationGuidePages::evseRolvCal()
{
    // The first text becomes pages 1 and 3, the second page 5; evsePages supplies the rest. "AC"
    // also selects the picture folder.
    static const QVector<GuidePageTables::Page> pages = evsePages(
        QStringLiteral("AC"), tr("Plug the connector to AC Standard"), tr("Plug the Pulse Sync cable to AC Standard"));
    return pages;
}

const CalibrationGuidePages::Look& CalibrationGuidePages::evseRolvCalLook()
{
    // Everything but the title is shared with the DC guide through evseLook.
    static const Look look = evseLook(tr("EVSE - AC Calibration Cable Setup Guide"));
    return look;
}

const QVector<GuidePageTables::Page>& CalibrationGuidePages::evseSarnCal()
{
    // Same page order as the AC guide, with the DC pictures and the DC standard in the texts.
    static const QVector<GuidePageTables::Page> pages = evsePages(
        QStringLiteral("DC"), tr("Plug the connector to DC Standard"), tr("Plug the Pulse Sync cable to DC Standard"));
    return pages;
}

const CalibrationGuidePages::Look& CalibrationGuidePages::evseSarnCalLook()
{
    static const Look look = evseLook(tr("EVSE - DC Calibration Cable Setup Guide"));
    return look;
}
