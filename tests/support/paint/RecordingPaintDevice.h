#pragma once

#include "reports/ReportPageTarget.h"
#include "support/paint/RecordingPaintEngine.h"

#include <QPaintDevice>
#include <QStringList>

#include <climits>

// A page target that records instead of painting: the printable area of an
// A4 sheet with half-inch margins at 300 dpi (2180 x 3208 pixels). Each
// new page is logged as a NewPage record.
class RecordingPaintDevice : public QPaintDevice, public ReportPageTarget
{
public:
    RecordingPaintDevice(int width = 2180, int height = 3208, int dpi = 300);

    QPaintEngine* paintEngine() const override;
    QPaintDevice* paintDevice() override { return this; }
    bool newPage() override;

    const QVector<PaintRecord>& records() const { return engine.records; }
    int pageCount() const { return engine.page; }

    // Records of one kind, optionally on one page only (0: every page).
    QVector<PaintRecord> ofKind(PaintRecord::Kind kind, int page = 0) const;
    // Texts in drawing order, optionally of one page.
    QStringList texts(int page = 0) const;
    // The first text record whose text is exactly `text`; kind NewPage when none.
    PaintRecord findText(const QString& text, int from = 0) const;
    // Every text record whose text is exactly `text`.
    QVector<PaintRecord> findTexts(const QString& text) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    mutable RecordingPaintEngine engine;
    int w;
    int h;
    int dpi;
};
