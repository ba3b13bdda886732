/*
 * Turns preferences into the headers, colours, pens and legend texts of the manual testing page.
 * The functions are static and hold no state, so the page can ask again whenever the preferences
 * change. A channel's pen and legend both take a colour and a voltage flag, which must be the same
 * for the two to look alike.
 */
#include "ui/testing/ManualTestingPrefsView.h"

#include "app/PreferenceTables.h"
#include "ui/shell/MeterSerialOrder.h"

#include <QCoreApplication>

QStringList ManualTestingPrefsView::channelNames()
{
    return {QStringLiteral("VA"), QStringLiteral("VB"), QStringLiteral("VC"),
            QStringLiteral("IA"), QStringLiteral("IB"), QStringLiteral("IC")};
}

QStringList ManualTestingPrefsView::resultHeaders(const KelmPreferences_1_0_3& prefs)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("u_ManualMeterTesting", text); };
    return {tr("Index"), tr("Load"), tr("Test"), tr("Pass/Fail"),
            prefs.useRegistration ? tr("Registration") : tr("%Err"), tr("Param")};
}

QColor ManualTestingPrefsView::channelColor(const KelmPreferences_1_0_3& prefs, int channel)
{
    // The second modulo brings negative channels into 0 to 2, since -1 % 3 is -1 in C++: channel
    // -1 gives (-1 + 3) % 3 = 2, phase C, and channel 4 gives 1, phase B.
    const int phase = ((channel % 3) + 3) % 3;
    return colorFromName(phase == 0 ? prefs.phaseAColor : phase == 1 ? prefs.phaseBColor : prefs.phaseCColor);
}

QPen ManualTestingPrefsView::channelPen(const QColor& color, bool voltage)
{
    QPen pen(color, voltage ? 2 : 3, voltage ? Qt::SolidLine : Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QString ManualTestingPrefsView::legendText(const QString& channel, const QColor& color, bool voltage)
{
    // Imitates channelPen in text: three U+2500 characters join into a solid line, five hyphens
    // read as a dashed one.
    const QString sample = voltage ? QString(3, QChar(0x2500)) : QStringLiteral("-----");
    return QStringLiteral("<p>%1&nbsp;&nbsp;<span style=\"font-size:14pt; font-weight:600; color:%2;\">%3</span></p>")
        .arg(channel, color.name(QColor::HexRgb), sample);
}

QString ManualTestingPrefsView::meterSerialLabel(const KelmPreferences_1_0_3& prefs)
{
    return prefs.nomMeterSN + QLatin1Char(':');
}

QVector<int> ManualTestingPrefsView::serialRows(const QStringList& meterWidgetsOrder)
{
    QVector<int> kinds;
    for (MeterFieldComparison::Field row : MeterSerialOrder::rows(meterWidgetsOrder)) {
        kinds.append(row == MeterFieldComparison::Serial          ? 0
                     : row == MeterFieldComparison::UtilitySerial ? 1
                                                                  : 2);
    }
    return kinds;
}
