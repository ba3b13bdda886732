/*
 * Builds the one-line end report of a device sync from the counters, each phrase translated in its
 * singular or plural form.
 */
#include "sync/device/SyncCounts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString countsText(const char* text)
{
    return QCoreApplication::translate("SyncCounts", text);
}

QString counted(int n, const char* one, const char* many)
{
    return (n == 1 ? countsText(one) : countsText(many)).arg(n);
}

} // namespace

QString SyncCounts::summary() const
{
    QStringList received{counted(itemsReceived, "%1 item", "%1 items"),
                         counted(resultsReceived, "%1 result", "%1 results")};
    if (othersReceived != 0)
        received.append(counted(othersReceived, "%1 other record", "%1 other records"));
    // The last entry is joined with "and", the earlier ones with commas: "12 items, 40 results and
    // 2 other records".
    const QString last = received.takeLast();
    const QString list = received.join(QStringLiteral(", ")) + countsText(" and ") + last;
    return countsText("Synced: %1 received, %2 sent").arg(list).arg(sent);
}
