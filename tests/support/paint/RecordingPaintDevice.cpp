/*
 * Offers QPainter a target on which each drawing call becomes a record, and lets a test search
 * those records. Painting fills the list held by the engine, newPage() adds a marker and moves the
 * engine's page counter on, and the lookups return copies in drawing order. Page numbers start at
 * 1, which leaves 0 free to mean every page.
 */
#include "support/paint/RecordingPaintDevice.h"

RecordingPaintDevice::RecordingPaintDevice(int width, int height, int dpi)
    : w(width)
    , h(height)
    , dpi(dpi)
{
}

QPaintEngine* RecordingPaintDevice::paintEngine() const
{
    return &engine;
}

bool RecordingPaintDevice::newPage()
{
    // The marker bears the page being left, as the counter moves only afterwards: the first call
    // logs page 1 and makes pageCount() 2.
    PaintRecord r;
    r.kind = PaintRecord::NewPage;
    r.page = engine.page;
    engine.records.append(r);
    ++engine.page;
    return true;
}

QVector<PaintRecord> RecordingPaintDevice::ofKind(PaintRecord::Kind kind, int page) const
{
    QVector<PaintRecord> out;
    for (const PaintRecord& r : engine.records)
        if (r.kind == kind && (page == 0 || r.page == page))
            out.append(r);
    return out;
}

QStringList RecordingPaintDevice::texts(int page) const
{
    QStringList out;
    for (const PaintRecord& r : ofKind(PaintRecord::Text, page))
        out.append(r.text);
    return out;
}

PaintRecord RecordingPaintDevice::findText(const QString& text, int from) const
{
    for (int i = from; i < engine.records.size(); ++i)
        if (engine.records[i].kind == PaintRecord::Text && engine.records[i].text == text)
            return engine.records[i];
    PaintRecord none;
    // A default record has kind Text, so a miss needs another kind to be told from a hit.
    none.kind = PaintRecord::NewPage;
    return none;
}

QVector<PaintRecord> RecordingPaintDevice::findTexts(const QString& text) const
{
    QVector<PaintRecord> out;
    for (const PaintRecord& r : engine.records)
        if (r.kind == PaintRecord::Text && r.text == text)
            out.append(r);
    return out;
}

int RecordingPaintDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return w;
    case PdmHeight: return h;
    // 2180 pixels at 300 dpi are 184.57 mm, reported as 185.
    case PdmWidthMM: return qRound(w * 25.4 / dpi);
    case PdmHeightMM: return qRound(h * 25.4 / dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}
