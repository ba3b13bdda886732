/*
 * Replaces forbidden characters one for one, then mends a leading dot or an empty result.
 */
#include "core/SanitizeFileName.h"

namespace {

bool isForbidden(QChar c)
{
    switch (c.unicode()) {
    case '<': case '>': case ':': case '"': case '/':
    case '\\': case '|': case '?': case '*': case 0:
        return true;
    default:
        return c.category() == QChar::Other_Control;
    }
}

} // namespace

QString sanitizeFileName(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        if (isForbidden(c))
            c = QLatin1Char('_');
    }
    // Checked after the replacement: ".." becomes "_.." and "./a" becomes "_._a".
    if (result.startsWith(QLatin1Char('.')))
        result.prepend(QLatin1Char('_'));
    if (result.isEmpty())
        result = QStringLiteral("_");
    return result;
}
