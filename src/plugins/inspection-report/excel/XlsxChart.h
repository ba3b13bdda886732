#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tarnwick {

// A line chart made in this session, written as a DrawingML chart part.
class XlsxChart
{
public:
    struct Axis
    {
        int group = 1;   // 1 primary, 2 secondary
        int type = 1;    // 1 category, 2 value
        bool hasMin = false, hasMax = false, hasMajor = false, hasMinor = false;
        double min = 0, max = 0, majorUnit = 0, minorUnit = 0;
        bool logarithmic = false;
        int logBase = 10;
        bool reverse = false;
    };
    struct Series
    {
        QString name;
        QString nameRef;     // a cell reference, or empty for a plain name
        QString valuesRef;
        int axisGroup = 1;
    };
    struct TitleFormat
    {
        QString font;
        int size = -1;       // points; -1 for the default
        bool bold = true;
        bool italic = false;
        int underline = 0;   // MsoTextUnderlineType
        int orientation = -4128;
        int horizontalAlignment = -4108;
        int verticalAlignment = -4108;
    };

    QString partName;
    QString relationshipId;
    quint64 anchorId = 0;
    int chartType = 4;
    bool hasTitle = false;
    QString title;
    TitleFormat titleFormat;
    bool hasLegend = true;
    QVector<Series> series;
    QVector<Axis> axes{Axis{1, 1}, Axis{1, 2}, Axis{2, 1}, Axis{2, 2}};

    // The axis of a group and type; null when the chart does not show it
    // (the secondary axes exist while a series is plotted on them).
    Axis* axis(int group, int type);
    int seriesIndex(const QString& name) const;
    QByteArray toXml(const QString& sheetName) const;
};

} // namespace tarnwick
