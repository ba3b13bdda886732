#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/SearchWait.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLatin1String>
#include <QMenu>
#include <QStandardPaths>
#include <QVector>
#include <QtTest>

#include <memory>

// A database page of the main window for widget tests: kelm.db in the user's
// data folder copied from a seed, the scripted prompts, the main window
// shown, the page jumped to, its children and its table's context menu.
// The page's table and children are handed out once the searches under way
// have shown their rows.
template <class Page>
class BrowserPageFixture
{
protected:
    // The families given, `perPage` rows a page, "Tester" as the user.
    static KelmPreferences prefsFor(const QVector<int>& families, int perPage = 20)
    {
        KelmPreferences p;
        p.supportedDevices = families;
        p.unsupportedDevices.clear();
        p.maxNumOfRecordsPerPage = perPage;
        p.userName = QStringLiteral("Tester");
        return p;
    }

    // kelm.db in the user's data folder, the folder made.
    static QString kelmDbPath()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        return QDir(data).filePath(QStringLiteral("kelm.db"));
    }

    // Puts a copy of `seed` in place of kelm.db, writable by its owner.
    static bool copySeed(const QString& seed)
    {
        const QString path = kelmDbPath();
        QFile::remove(path);
        if (!QFile::copy(seed, path))
            return false;
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }

    void openWindow(int width, int height)
    {
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        window->resize(width, height);
        window->show();
    }

    // The page under its class name, with these preferences.
    Page* jumpToPage(const KelmPreferences& prefs)
    {
        window->preferencesUpdated(prefs);
        page = qobject_cast<Page*>(window->jumpToPage(QLatin1String(Page::staticMetaObject.className())));
        if (!waitForSearches())
            qWarning("a search of the page did not end");
        return page;
    }

    void closeWindow()
    {
        delete window;
        window = nullptr;
        page = nullptr;
        prompts.reset();
    }

    template <typename T>
    T* child(const char* name) const
    {
        settle();
        T* found = page->template findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    u_DatabaseTable* table() const
    {
        settle();
        return page->table();
    }

    static void settle()
    {
        if (!waitForSearches())
            qWarning("a search did not end");
    }

    void clickCell(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect rect = table()->visualItemRect(table()->item(row, column));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, mods, rect.center());
    }

    // The menu the table opened last (earlier ones are deleted later).
    QMenu* popUpMenu()
    {
        emit table()->customContextMenuRequested(QPoint(5, 5));
        const QList<QMenu*> menus = table()->template findChildren<QMenu*>(QStringLiteral("customTableContextMenu"));
        return menus.isEmpty() ? nullptr : menus.last();
    }

    void chooseFromMenu(const QString& entry)
    {
        QMenu* menu = popUpMenu();
        QVERIFY(menu);
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == entry)
                chosen = a;
        }
        QVERIFY2(chosen, qPrintable(entry));
        menu->close();
        chosen->trigger();
    }

    std::unique_ptr<ScriptedPromptService> prompts;
    u_MainWindow* window = nullptr;
    Page* page = nullptr;
};
