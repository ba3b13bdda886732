/*
 * Words the pager label by priority: a notice replaces the rest, otherwise the search and
 * preparation texts stand alone or joined by a space.
 */
#include "ui/database/SearchStatusText.h"

#include <QCoreApplication>

namespace {

bool preparing(int percent)
{
    return percent >= 0 && percent < 100;
}

} // namespace

bool SearchStatusText::visible(bool searching, int preparedPercent, const QString& notice)
{
    return !notice.isEmpty() || searching || preparing(preparedPercent);
}

QString SearchStatusText::text(bool searching, int preparedPercent, const QString& notice)
{
    if (!notice.isEmpty())
        return notice;
    const QString searchingText = QCoreApplication::translate("u_DatabaseTable", "Searching...");
    // With no search and no preparation this still says "Searching...", so the text has meaning
    // only while visible() is true.
    if (!preparing(preparedPercent))
        return searchingText;
    const QString preparingText =
        QCoreApplication::translate("u_DatabaseTable", "Preparing fast search \u2026 %1 %").arg(preparedPercent);
    return searching ? searchingText + QLatin1Char(' ') + preparingText : preparingText;
}
