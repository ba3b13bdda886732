/*
 * Holds the fixed pairing of pages and side-bar buttons in one array that both lookups read. A
 * page is added by one new entry, and the order of the entries is the order of pageNames().
 */
#include "ui/shell/ShellPageTable.h"

#include <QHash>

namespace {
struct Entry
{
    const char* page;
    const char* button;
};

const Entry entries[] = {
    {"u_Devices", "btnDevices"},
    {"u_DbImport", "btnImport"},
    {"u_DbSequence", "btnSequences"},
    {"u_DbTestResults", "btnTestResults"},
    {"u_BulkMeterTesting", "btnBulkMeterTesting"},
    {"u_ManualMeterTesting", "btnManualMeterTesting"},
    {"u_FennickTesting", "btnFennickTesting"},
    {"u_Ombrel3Testing", "btnFennickXATesting"},
    {"u_DbItems", "btnItems"},
};
} // namespace

const QStringList& ShellPageTable::pageNames()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList names = [] {
        QStringList list;
        for (const Entry& e : entries)
            list.append(QString::fromLatin1(e.page));
        return list;
    }();
    return names;
}

QString ShellPageTable::buttonFor(const QString& pageName)
{
    // The comparison is exact and case-sensitive.
    for (const Entry& e : entries)
        if (pageName == QLatin1String(e.page))
            return QString::fromLatin1(e.button);
    return QString();
}
