#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Iu_Widget;
class u_MainWindow;

// The page classes the main window can create, by class name. Every page of
// the side bar starts as a placeholder; the area that builds a page
// registers its factory under the same name, replacing the placeholder.
class PageRegistry
{
public:
    using Factory = std::function<Iu_Widget*(u_MainWindow*)>;

    PageRegistry() = delete;

    static void registerPage(const QString& pageName, Factory factory);
    static bool isRegistered(const QString& pageName);
    // A new page (its object name is the page name) with `window` as
    // parent, or null for an unknown name.
    static Iu_Widget* create(const QString& pageName, u_MainWindow* window);
};
