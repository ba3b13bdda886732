#pragma once

#include <QString>
#include <QUrl>

// The installation's settings of the main window's menus, read from an INI
// file: the addresses of the web pages that the Help menu opens and the
// folder where the file choice of the ZEDRA migration starts. A missing file
// or key keeps the default; an address that is not http or https keeps the
// default too (these entries open web pages, nothing else).
class MenuSettings
{
public:
    enum class Page { UserManual, Trennic, Dallix, Fennick, Vorel, Quibex, Svt6100Qb };

    // "menuSettings.ini" in the per-user application-data folder.
    static QString defaultPath();
    static MenuSettings load(const QString& path);

    QUrl address(Page page) const;
    static QUrl defaultAddress(Page page);
    // The settings file's key of a page, in the group "webPages".
    static QString key(Page page);

    // The ZEDRA data folder to start the file choice in; empty by default.
    QString zedraFolder;

private:
    QUrl addresses[7];
};
