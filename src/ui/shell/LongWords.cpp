#include "ui/shell/LongWords.h"

QString LongWords::breakable(const QString& text, int run)
{
    if (run <= 0 || text.size() <= run)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / run);
    int inWord = 0;
    for (const QChar c : text) {
        const bool ends = c.isSpace() || c == breakPoint();
        if (!ends && inWord == run) {
            out += breakPoint();
            inWord = 0;
        }
        inWord = ends ? 0 : inWord + 1;
        out += c;
    }
    return out;
}
