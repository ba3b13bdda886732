/*
 * Declares a QPaintEngine that keeps a log in place of a picture. The draw overrides append to the
 * public list, and the owning device reads that list and advances the page number. Both live as
 * long as the engine, so several painters used one after another on the same device add to one
 * log.
 */
#pragma once

#include "support/paint/PaintRecord.h"

#include <QImage>
#include <QPaintEngine>
#include <QPixmap>
#include <QVector>

// Paint engine that draws nothing and logs every text, line, rectangle,
// ellipse, path and image with its coordinates, font, pen and brush.
class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine();

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    Type type() const override { return QPaintEngine::User; }

    void drawRects(const QRect* rects, int count) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLine* lines, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawEllipse(const QRectF& rect) override;
    void drawEllipse(const QRect& rect) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override;
    void drawPoints(const QPointF* points, int count) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override;
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s) override;

    // In drawing order over all pages; begin() and end() leave it as it is.
    QVector<PaintRecord> records;
    // Stamped on each new record by make(). It counts from 1 and is raised by the device's
    // newPage().
    int page = 1;

private:
    PaintRecord make(PaintRecord::Kind kind) const;
};
