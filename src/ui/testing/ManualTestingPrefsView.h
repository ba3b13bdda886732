#pragma once

#include "app/KelmPreferences_1_0_3.h"

#include <QColor>
#include <QPen>
#include <QString>
#include <QStringList>
#include <QVector>

// What the manual testing page shows of the user's preferences: the result
// table's headers, the graph pens and legends of the six channels, the
// minimal view's serial label and the order of the complete view's serial
// rows.
class ManualTestingPrefsView
{
public:
    // "VA", "VB", "VC", "IA", "IB", "IC": channels 0 to 5.
    static QStringList channelNames();

    // "Index", "Load", "Test", "Pass/Fail", "Registration" or "%Err", "Param".
    static QStringList resultHeaders(const KelmPreferences_1_0_3& prefs);
    // The colour of channel 0 to 5 (phase A for VA and IA, and so on).
    static QColor channelColor(const KelmPreferences_1_0_3& prefs, int channel);
    // Solid and 2 wide for a voltage, dashed and 3 wide for a current.
    static QPen channelPen(const QColor& color, bool voltage);
    // The legend label's rich text of a channel.
    static QString legendText(const QString& channel, const QColor& color, bool voltage);
    // The user's name of the meter serial and a colon.
    static QString meterSerialLabel(const KelmPreferences_1_0_3& prefs);
    // The serial kinds (0 meter, 1 utility, 2 comm serial) of the grid rows
    // 0, 1, 2, from meterWidgetsOrder; each kind stands once, and kinds the
    // list leaves out follow in their usual order.
    static QVector<int> serialRows(const QStringList& meterWidgetsOrder);
};
