#pragma once

#include <QString>
#include <QStringList>

// The pages of the main window's side bar: each page's class name (also its
// object name) and the side-bar button that shows it.
class ShellPageTable
{
public:
    ShellPageTable() = delete;

    // The page names in the order the window compares them.
    static const QStringList& pageNames();
    // The object name of the button that shows `pageName`; empty for a name
    // that no button shows.
    static QString buttonFor(const QString& pageName);
};
