#pragma once

#include "PopupAnswerer.h"
#include "ProgramCloser.h"
#include "ScriptRunner.h"
#include "VerdictFile.h"

#include <QObject>
#include <QString>

// The start-up tour of Kelmworks: logs in, works the preferences dialog
// (every tab, every instrument family on), opens every side-bar page, has
// the items page load both export plug-ins through their hosts, starts
// Kelmremote from the File menu and ends it, then quits.
class TourScript : public QObject
{
    Q_OBJECT

public:
    // reportPath: the verdict file; witnessPath: the file Kelmremote's
    // driver writes once its window shows.
    TourScript(const QString& reportPath, const QString& witnessPath, QObject* parent = nullptr);
    void start();

private:
    using Step = ScriptRunner::Step;

    void addLogin();
    void addPreferences();
    void addSideBarPages();
    void addItemPlugins();
    void addRemoteControl();

    // Shows the item kind on the items page, opens its editor form for a
    // new item and types `serial` into it.
    void addItemEditor(const QString& kind, const QString& editor, const QString& serialField, const QString& serial);
    // Saves the editor's item, which then shows in the table.
    void addItemSave(const QString& editor, const QString& saveButton, const QString& serial,
                     const QString& savedPopup);
    // Adds one port to the charger in the charger editor.
    void addChargerPort();
    // Opens the table's context menu on the row of `serial` and chooses
    // `entry` (and `subEntry` in its submenu, when given); then waits for
    // the plug-in's dialog `dialog` with the library `library` loaded, with
    // the popups of `allowedPopups` (patterns of "title: text") on the way.
    void addPluginEntry(const QString& serial, const QString& entry, const QString& subEntry,
                        const QString& dialog, const QString& library, const QStringList& allowedPopups = {});
    Step openPage(const char* group, const char* groupButton, const char* button, const char* page) const;

    QString programFile(const QString& name) const;

    VerdictFile verdict;
    PopupAnswerer popups;
    ScriptRunner runner;
    ProgramCloser closer;
    QString witnessPath;
};
