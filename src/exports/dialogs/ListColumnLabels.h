#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// The heading labels above a list's rows, lined up with the first row's
// fields: one label per field, as wide as the field, spaced as the row.
class ListColumnLabels
{
public:
    // `dims`: the row's field widths by name and its "spacing"; `labels`
    // are made on the first call, from `names` in order, and kept.
    static void align(QWidget* group, int leftMargin, const QStringList& names, const QMap<QString, int>& dims,
                      QMap<QString, QLabel*>& labels);
};
