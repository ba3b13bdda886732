/*
 * Builds the context menu as lists of translated labels, one list per group, from the kind, the
 * number of selected rows and whether they share a test device. The labels are also how an action
 * is told apart, so code that matches them should call the same functions.
 */
#include "ui/results/widgets/ResultMenuGroups.h"

#include "ui/results/widgets/ResultKind.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("u_DbTestResults", text);
}
} // namespace

QString ResultMenuGroups::view() { return tr("View Sequence Result"); }
QString ResultMenuGroups::remove() { return tr("Delete"); }
QString ResultMenuGroups::pdf() { return tr("Create PDF Report"); }
QString ResultMenuGroups::csv() { return tr("Export to CSV"); }
QString ResultMenuGroups::csvUnified() { return tr("Export to CSV (Unified by Device SN)"); }
QString ResultMenuGroups::csvByLine() { return tr("Export to CSV (By line)"); }
QString ResultMenuGroups::dat() { return tr("Export to DAT"); }
QString ResultMenuGroups::customExport() { return tr("Custom Export"); }

// Two CT rows of one test device give {Delete}, {PDF, CSV, unified CSV, CSV by line}, {Custom
// Export}; a single CT row without a common device gives {View}, {Delete}, {PDF, CSV}, {Custom
// Export}.
QVector<QStringList> ResultMenuGroups::groups(const QString& kind, int selectedRows, bool commonTestDevice)
{
    QVector<QStringList> out;
    if (selectedRows <= 0)
        return out;
    if (selectedRows == 1)
        out.append(QStringList{view()});
    out.append(QStringList{remove()});
    QStringList exports{pdf(), csv()};
    if (kind == ResultKind::meters() || kind == ResultKind::meterSites()) {
        if (commonTestDevice)
            exports << csvUnified();
        exports << dat();
    } else if (kind == ResultKind::cts() || kind == ResultKind::vts()) {
        if (commonTestDevice)
            exports << csvUnified() << csvByLine();
    } else if (kind == ResultKind::evseChargers()) {
        if (commonTestDevice)
            exports << csvUnified();
    }
    out.append(exports);
    out.append(QStringList{customExport()});
    return out;
}

bool ResultMenuGroups::sameTestDevice(const QStringList& testDevices)
{
    // Also keeps first() below from being called on an empty list.
    if (testDevices.size() < 2)
        return false;
    for (const QString& d : testDevices) {
        if (d != testDevices.first())
            return false;
    }
    return true;
}
