#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the sequences page decides without its widgets.
class SequencePageRules
{
public:
    // The context-menu entries for this many selected rows (untranslated).
    static QStringList menuEntries(int selectedRows);
    // The LIKE pattern of the search box: the text as typed for an exact
    // match of a text that is not blank, else "%" + text + "%".
    static QString searchPattern(const QString& text, bool exact);
    // name + " - Copy", then name + " - Copy 2", 3, ... : the first one that
    // `taken` does not report as used.
    static QString copyName(const QString& name, const std::function<bool(const QString&)>& taken);
};
