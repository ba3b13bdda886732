#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The groups of the results page's context menu: what the user may do with
// the selected rows of one kind.
class ResultMenuGroups
{
public:
    static QString view();
    static QString remove();
    static QString pdf();
    static QString csv();
    static QString csvUnified();
    static QString csvByLine();
    static QString dat();
    static QString customExport();

    // No group for no selected row; "View Sequence Result" only for one row.
    static QVector<QStringList> groups(const QString& kind, int selectedRows, bool commonTestDevice);
    // Whether the selected rows share one test device: the "Test Device"
    // texts of the selected rows, in selection order; false for fewer than
    // two rows.
    static bool sameTestDevice(const QStringList& testDevices);
};
