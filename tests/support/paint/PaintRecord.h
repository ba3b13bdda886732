#pragma once

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>

// One drawing operation seen by the recording paint engine, in device
// coordinates. Text positions are the baseline start.
struct PaintRecord
{
    enum Kind { Text, Line, Rect, Ellipse, Path, Image, NewPage };

    Kind kind = Text;
    int page = 1;
    QString text;
    QPointF point;  // Text: baseline start; Image: top-left
    QLineF line;
    QRectF rect;    // Rect, Ellipse, Path (bounds), Image (target)
    QSize imageSize;
    QFont font;
    QPen pen;
    QBrush brush;
    qreal opacity = 1.0;
};
