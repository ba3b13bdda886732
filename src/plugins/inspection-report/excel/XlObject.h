#pragma once

#include "CellRect.h"

#include <QObject>
#include <QSharedPointer>
#include <QVariant>

namespace tarnwick {

class XlsxChart;
class XlsxDocument;
class XlsxSheet;

// The engine's stand-in for an Excel automation object: a node of Excel's
// object model (application, workbook, worksheet, range, font, shape, chart
// ...) over the open workbook in memory. Like ActiveQt's objects, those
// asked for through another are its Qt children; the wrappers read and
// write them by Excel's property names.
class XlObject : public QObject
{
public:
    enum Kind {
        Application, Workbooks, Workbook, Worksheets, Worksheet, Range, Font, Interior, Border,
        Shape, ChartObject, Chart, ChartTitle, ChartTitleFont, ChartAxis, ChartArea, Series, SeriesCollection
    };

    XlObject(Kind kind, const QSharedPointer<XlsxDocument>& document, QObject* parent);
    // A child object of another kind over the same workbook, sheet, block and chart.
    XlObject* sub(Kind kind);

    Kind kind() const { return objectKind; }
    // No workbook open behind it, or its sheet, shape or chart is gone.
    bool isNull() const;

    // Excel's property of that name; an invalid value (and a warning, as
    // ActiveQt gives one) for a property the object does not have.
    QVariant read(const QString& name) const;
    bool write(const QString& name, const QVariant& value);

    QSharedPointer<XlsxDocument> document;
    QSharedPointer<XlsxSheet> sheet;
    CellRect rect;
    quint64 anchorId = 0;
    QSharedPointer<XlsxChart> chart;
    int borderIndex = 0;
    int axisGroup = 0;
    int axisType = 0;
    QString seriesName;

private:
    bool writeRange(const QString& name, const QVariant& value);
    bool writeFont(const QString& name, const QVariant& value);
    bool writeInterior(const QString& name, const QVariant& value);
    bool writeBorder(const QString& name, const QVariant& value);
    bool writeChartPart(const QString& name, const QVariant& value);
    QVariant readChartPart(const QString& name) const;
    void unknown(const QString& name) const;

    Kind objectKind;
};

} // namespace tarnwick
