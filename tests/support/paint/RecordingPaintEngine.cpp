/*
 * Turns the paint calls QPainter makes into PaintRecord entries and renders nothing. Each draw
 * method asks make() for a record holding the current page and painter state, adds its geometry
 * mapped to device coordinates, and appends it to the list. Integer overloads, polygons and tiled
 * pixmaps are converted and passed on to a sibling method, so that one place does the logging.
 */
#include "support/paint/RecordingPaintEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>

// Claiming all features stops QPainter from emulating any: shapes arrive whole and in logical
// coordinates, which is why the draw methods apply the transform themselves.
RecordingPaintEngine::RecordingPaintEngine()
    : QPaintEngine(QPaintEngine::AllFeatures)
{
}

bool RecordingPaintEngine::begin(QPaintDevice*)
{
    return true;
}

bool RecordingPaintEngine::end()
{
    return true;
}

// Nothing is stored here, because make() reads the painter's state afresh for each record.
void RecordingPaintEngine::updateState(const QPaintEngineState&)
{
}

PaintRecord RecordingPaintEngine::make(PaintRecord::Kind kind) const
{
    PaintRecord r;
    r.kind = kind;
    r.page = page;
    // Without an active painter the record keeps its default font, pen, brush and opacity.
    if (QPainter* p = painter()) {
        r.font = p->font();
        r.pen = p->pen();
        r.brush = p->brush();
        r.opacity = p->opacity();
    }
    return r;
}

// Combines the world transform with the window and viewport mapping. Under a scale of 2, a point
// at (10, 5) is logged at (20, 10).
static QTransform currentTransform(const QPaintEngine* engine)
{
    return engine->painter() ? engine->painter()->deviceTransform() : QTransform();
}

void RecordingPaintEngine::drawRects(const QRect* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRectF f(rects[i]);
        drawRects(&f, 1);
    }
}

void RecordingPaintEngine::drawRects(const QRectF* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        PaintRecord r = make(PaintRecord::Rect);
        // For a rotated painter this is the upright bounding box, not the turned rectangle.
        r.rect = currentTransform(this).mapRect(rects[i]);
        records.append(r);
    }
}

void RecordingPaintEngine::drawLines(const QLine* lines, int count)
{
    for (int i = 0; i < count; ++i) {
        const QLineF f(lines[i]);
        drawLines(&f, 1);
    }
}

void RecordingPaintEngine::drawLines(const QLineF* lines, int count)
{
    for (int i = 0; i < count; ++i) {
        PaintRecord r = make(PaintRecord::Line);
        r.line = currentTransform(this).map(lines[i]);
        records.append(r);
    }
}

void RecordingPaintEngine::drawEllipse(const QRectF& rect)
{
    PaintRecord r = make(PaintRecord::Ellipse);
    r.rect = currentTransform(this).mapRect(rect);
    records.append(r);
}

void RecordingPaintEngine::drawEllipse(const QRect& rect)
{
    drawEllipse(QRectF(rect));
}

void RecordingPaintEngine::drawPath(const QPainterPath& path)
{
    PaintRecord r = make(PaintRecord::Path);
    r.rect = currentTransform(this).map(path).boundingRect();
    records.append(r);
}

// The mode is ignored, so open polylines and filled polygons alike end as a Path record with their
// bounds.
void RecordingPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
    drawPath(path);
}

void RecordingPaintEngine::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode)
{
    QVector<QPointF> f;
    for (int i = 0; i < count; ++i)
        f.append(points[i]);
    drawPolygon(f.constData(), count, mode);
}

// A point is logged as a Line of zero length.
void RecordingPaintEngine::drawPoints(const QPointF* points, int count)
{
    for (int i = 0; i < count; ++i) {
        PaintRecord r = make(PaintRecord::Line);
        r.line = currentTransform(this).map(QLineF(points[i], points[i]));
        records.append(r);
    }
}

void RecordingPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    PaintRecord r = make(PaintRecord::Text);
    r.text = textItem.text();
    // The item's own font replaces the painter's, since a text layout can draw with another one.
    r.font = textItem.font();
    r.point = currentTransform(this).map(p);
    records.append(r);
}

void RecordingPaintEngine::drawPixmap(const QRectF& rect, const QPixmap& pm, const QRectF&)
{
    PaintRecord r = make(PaintRecord::Image);
    r.rect = currentTransform(this).mapRect(rect);
    r.point = r.rect.topLeft();
    // This is the size of the whole pixmap, even if only a part of it is drawn.
    r.imageSize = pm.size();
    records.append(r);
}

void RecordingPaintEngine::drawImage(const QRectF& rect, const QImage& image, const QRectF&,
                                     Qt::ImageConversionFlags)
{
    PaintRecord r = make(PaintRecord::Image);
    r.rect = currentTransform(this).mapRect(rect);
    r.point = r.rect.topLeft();
    r.imageSize = image.size();
    records.append(r);
}

// The tiled area gives a single Image record: rect covers the area, imageSize is one tile.
void RecordingPaintEngine::drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF&)
{
    drawPixmap(rect, pixmap, QRectF());
}
