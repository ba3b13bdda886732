/*
 * Builds the whole tour as a queue of steps: log in, switch the instrument families on, visit the
 * side-bar pages, create a meter and a charger, open a plug-in dialog from each, then start and
 * end Kelmremote. The order matters, since each part works on the windows, buttons or table rows
 * that earlier ones brought up. Actions look widgets up when they run, because most do not exist
 * while the queue is built, and conditions look them up again at each poll. Values the steps need
 * later are captured by copy.
 */
#include "TourScript.h"

#include "ProcessTable.h"
#include "UiLookup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <csignal>

namespace {

const QString userName = QStringLiteral("Tour Tester");
// The serials are typed into the editors and later searched for in the items table, so they must
// differ from each other and from other cell texts there.
const QString meterSerial = QStringLiteral("TOUR-M-0001");
const QString chargerSerial = QStringLiteral("TOUR-C-0001");
// The offscreen screen is 800 x 600, below the supported size: the main
// window warns once while it is made.
const QString smallScreenWarning = QStringLiteral("^Unsupported Screen Resolution: ");

// The side bar: each page with its button and, for a button inside a
// folding group, the group and the button that unfolds it.
struct SideBarPage
{
    const char* group;
    const char* groupButton;
    const char* button;
    const char* page;
};

// The pages are visited in this order. The table also tells which buttons must appear after the
// preferences are applied, and it is compared with the real side bar, so a new side-bar button
// needs a row here.
const SideBarPage sideBarPages[] = {
    {"grpDatabase", "btnDatabase", "btnItems", "u_DbItems"},
    {"grpDatabase", "btnDatabase", "btnSequences", "u_DbSequence"},
    {"grpDatabase", "btnDatabase", "btnTestResults", "u_DbTestResults"},
    {"grpDatabase", "btnDatabase", "btnImport", "u_DbImport"},
    {"grpVorelTesting", "btnVorelTesting", "btnBulkMeterTesting", "u_BulkMeterTesting"},
    {"grpVorelTesting", "btnVorelTesting", "btnManualMeterTesting", "u_ManualMeterTesting"},
    {nullptr, nullptr, "btnFennickTesting", "u_FennickTesting"},
    {nullptr, nullptr, "btnFennickXATesting", "u_Ombrel3Testing"},
    {nullptr, nullptr, "btnDevices", "u_Devices"},
};

QString name(const char* text)
{
    return QString::fromLatin1(text);
}

QWidget* itemsPage()
{
    return UiLookup::child<QWidget>(UiLookup::mainWindow(), QStringLiteral("u_DbItems"));
}

QTableWidget* itemsTable()
{
    return UiLookup::child<QTableWidget>(itemsPage(), QStringLiteral("tblItems"));
}

// Compares whole cell texts in all columns, so TOUR-M-0001 does not find TOUR-M-00010, and takes
// the first match. The item belongs to the table and may go when the table is refilled, so ask
// again instead of keeping it.
QTableWidgetItem* rowOf(const QString& serial)
{
    QTableWidget* table = itemsTable();
    const QList<QTableWidgetItem*> found =
        table ? table->findItems(serial, Qt::MatchExactly) : QList<QTableWidgetItem*>();
    return found.isEmpty() ? nullptr : found.first();
}

// Menus of this name may stay behind as children of the table after they close, so one counts only
// while it is on screen. Null therefore means that no such menu is open at the moment.
QMenu* contextMenu()
{
    QTableWidget* table = itemsTable();
    if (!table)
        return nullptr;
    const QList<QMenu*> menus = table->findChildren<QMenu*>(QStringLiteral("customTableContextMenu"));
    for (QMenu* menu : menus) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// The text must match exactly, including any mnemonic ampersand. A null menu gives null, so the
// result of contextMenu() or of an action's menu() can be passed in unchecked.
QAction* menuAction(QMenu* menu, const QString& text)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A missing combo box gives an empty list, which lets a waiting message be built before the page
// exists.
QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QTabWidget* preferenceTabs()
{
    return UiLookup::child<QTabWidget>(UiLookup::modal(QStringLiteral("u_Preferences")), QStringLiteral("tabWidget"));
}

// The instrument families of the preferences: the boxes beside chkVorel.
QList<QCheckBox*> familyBoxes()
{
    // One known box leads to its siblings through their common parent, so a family added beside it
    // is covered without a change here. Only direct children are taken; boxes nested deeper are
    // not.
    auto* first =
        UiLookup::child<QCheckBox>(UiLookup::modal(QStringLiteral("u_Preferences")), QStringLiteral("chkVorel"));
    return first ? first->parentWidget()->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)
                 : QList<QCheckBox*>();
}

void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    const QRect rect = bar->tabRect(index);
    // A bar with many tabs scrolls, and a click outside its rectangle would reach no tab. In a bar
    // 400 wide, a tab from 420 to 500 has its centre near 460, so it is selected by index instead.
    if (bar->rect().contains(rect.center()))
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rect.center());
    else
        tabs->setCurrentIndex(index);
}

} // namespace

TourScript::TourScript(const QString& reportPath, const QString& witnessPath, QObject* parent)
    : QObject(parent)
    , verdict(reportPath)
    , popups(verdict)
    , runner(verdict, popups, this)
    , closer(this)
    , witnessPath(witnessPath)
{
    // Then the program is closed: with no instrument or job busy, any
    // question on closing is unexpected.
    connect(&runner, &ScriptRunner::finished, &closer, &ProgramCloser::start);
}

// The add calls only queue steps, and nothing happens in the program until the runner starts.
// Moving a part changes what it finds: the items part, for one, needs the database button that the
// preferences step waits for.
void TourScript::start()
{
    addLogin();
    addPreferences();
    addSideBarPages();
    addItemPlugins();
    addRemoteControl();
    runner.start();
}

QString TourScript::programFile(const QString& fileName) const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

void TourScript::addLogin()
{
    runner.add({QStringLiteral("login window shown"), nullptr,
                [](QString& waitingFor) {
                    waitingFor = QStringLiteral("the login window");
                    return UiLookup::window(QStringLiteral("u_Login")) != nullptr;
                },
                20000, {smallScreenWarning}});
    runner.add({QStringLiteral("log in"),
                []() {
                    QWidget* login = UiLookup::window(QStringLiteral("u_Login"));
                    UiLookup::type(UiLookup::child<QWidget>(login, QStringLiteral("txtUserName")), userName);
                    UiLookup::click(UiLookup::child<QWidget>(login, QStringLiteral("btnLogin")));
                },
                [](QString& waitingFor) {
                    // Both halves are needed: the main window must exist and the login window must
                    // be gone, so a login that is refused and stays open runs into the deadline.
                    waitingFor = QStringLiteral("the main window in place of the login window");
                    return UiLookup::mainWindow() && !UiLookup::window(QStringLiteral("u_Login"));
                },
                15000, {}});
}

void TourScript::addPreferences()
{
    // Triggering the action may not return until the dialog closes. The runner keeps polling from
    // the dialog's own loop, so the steps that follow work inside the open dialog.
    runner.add({QStringLiteral("Edit > Preferences opens the dialog"),
                []() {
                    if (QAction* action = UiLookup::mainAction(QStringLiteral("actPreferences")))
                        action->trigger();
                },
                [](QString& waitingFor) {
                    waitingFor = QStringLiteral("u_Preferences as the modal dialog");
                    return UiLookup::modal(QStringLiteral("u_Preferences")) != nullptr;
                },
                10000, {}});
    // One step per tab: each is shown in turn.
    runner.add({QStringLiteral("preferences: list the tabs"),
                [this]() {
                    QTabWidget* tabs = preferenceTabs();
                    QVector<Step> steps;
                    for (int i = 0; tabs && i < tabs->count(); ++i) {
                        const QString title = tabs->tabText(i);
                        steps.append({QStringLiteral("preferences: tab \"%1\"").arg(title),
                                      [i]() {
                                          if (QTabWidget* t = preferenceTabs())
                                              clickTab(t, i);
                                      },
                                      [i, title](QString& waitingFor) {
                                          waitingFor = QStringLiteral("tab \"%1\" on screen").arg(title);
                                          QTabWidget* t = preferenceTabs();
                                          // The index alone would not show that the page is
                                          // displayed, so its widget must be visible as well.
                                          return t && t->currentIndex() == i && t->widget(i)->isVisible();
                                      },
                                      5000, {}});
                    }
                    runner.insertNext(steps);
                },
                [](QString& waitingFor) {
                    waitingFor = QStringLiteral("the tabs of u_Preferences");
                    return preferenceTabs() && preferenceTabs()->count() > 0;
                },
                5000, {}});
    runner.add({QStringLiteral("preferences: every instrument family on"),
                []() {
                    QTabWidget* tabs = preferenceTabs();
                    const QList<QCheckBox*> boxes = familyBoxes();
                    if (!tabs || boxes.isEmpty())
                        return;
                    // The boxes accept the key only while they are on screen, so the tab that
                    // holds them is brought forward first. The tab steps before this one have left
                    // the last tab open.
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (tabs->widget(i)->isAncestorOf(boxes.first()))
                            clickTab(tabs, i);
                    }
                    for (QCheckBox* box : boxes) {
                        // Space toggles a box, so one already checked must be left alone or it
                        // would be switched off. A hidden box is not pressed, yet the condition
                        // below still counts it: if it is off, the step times out and names it.
                        if (!box->isChecked() && box->isVisible()) {
                            box->setFocus(Qt::OtherFocusReason);
                            QTest::keyClick(box, Qt::Key_Space);
                        }
                    }
                },
                [](QString& waitingFor) {
                    const QList<QCheckBox*> boxes = familyBoxes();
                    QStringList off;
                    for (const QCheckBox* box : boxes) {
                        if (!box->isChecked())
                            off << box->objectName();
                    }
                    waitingFor = boxes.isEmpty() ? QStringLiteral("the family boxes (chkVorel and its siblings)")
                                                 : QStringLiteral("checked boxes; off: ") + off.join(QLatin1Char(' '));
                    return !boxes.isEmpty() && off.isEmpty();
                },
                5000, {}});
    runner.add({QStringLiteral("preferences: Done applies them"),
                []() {
                    UiLookup::click(UiLookup::child<QWidget>(UiLookup::modal(QStringLiteral("u_Preferences")),
                                                            QStringLiteral("btnDone")));
                },
                [](QString& waitingFor) {
                    QWidget* main = UiLookup::mainWindow();
                    QStringList hidden;
                    for (const SideBarPage& p : sideBarPages) {
                        // A button inside a folding group may be hidden while the group is folded,
                        // so the group's own button is asked for in its place. For btnItems that
                        // is btnDatabase; btnDevices has no group and stands for itself.
                        const char* gate = p.groupButton ? p.groupButton : p.button;
                        auto* button = UiLookup::child<QWidget>(main, name(gate));
                        if (!button || !button->isVisible())
                            hidden << name(gate);
                    }
                    // Pages of one group share a gate: without this, a hidden btnDatabase would be
                    // listed four times.
                    hidden.removeDuplicates();
                    waitingFor = QStringLiteral("u_Preferences closed and the side-bar buttons shown; hidden: ")
                                 + hidden.join(QLatin1Char(' '));
                    return main && !UiLookup::window(QStringLiteral("u_Preferences")) && hidden.isEmpty();
                },
                10000, {}});
}

// Only builds the step; the caller queues it. The names are turned into strings here and captured
// by value, since the lambdas run long after this call has returned. A null group gives empty
// names.
ScriptRunner::Step TourScript::openPage(const char* group, const char* groupButton, const char* button,
                                        const char* page) const
{
    const QString groupName = group ? name(group) : QString();
    const QString groupButtonName = groupButton ? name(groupButton) : QString();
    const QString buttonName = name(button);
    const QString pageName = name(page);
    return {QStringLiteral("side bar: %1 opens %2").arg(buttonName, pageName),
            [groupName, groupButtonName, buttonName]() {
                QWidget* main = UiLookup::mainWindow();
                auto* fold = UiLookup::child<QWidget>(main, groupName);
                // The group button is clicked only while the group is hidden; a group that is
                // already open is left as it is.
                if (fold && !fold->isVisible())
                    UiLookup::click(UiLookup::child<QWidget>(main, groupButtonName));
                UiLookup::click(UiLookup::child<QWidget>(main, buttonName));
            },
            [buttonName, pageName](QString& waitingFor) {
                QWidget* main = UiLookup::mainWindow();
                auto* stack = UiLookup::child<QStackedWidget>(main, QStringLiteral("stackedWidget"));
                auto* button = UiLookup::child<QAbstractButton>(main, buttonName);
                const QWidget* current = stack ? stack->currentWidget() : nullptr;
                waitingFor = QStringLiteral("page %1 on screen (now %2) with %3 checked")
                                 .arg(pageName, current ? current->objectName() : QStringLiteral("none"), buttonName);
                // The right page must be current and visible, and its button checked, so a page
                // that opens without its button following, or the reverse, does not pass. The
                // message names the page shown instead.
                return current && current->objectName() == pageName && current->isVisible() && button
                       && button->isChecked();
            },
            10000,
            {}};
}

void TourScript::addSideBarPages()
{
    // This step has no action and only compares: it gathers the page and group buttons of the
    // table and looks for push buttons in grpSideBar that are not among them. A missing row ends
    // the tour here with the button's name. An empty or absent side bar does not pass either.
    runner.add({QStringLiteral("side bar: every button is toured"), nullptr,
                [](QString& waitingFor) {
                    QStringList toured;
                    for (const SideBarPage& p : sideBarPages) {
                        toured << name(p.button);
                        if (p.groupButton)
                            toured << name(p.groupButton);
                    }
                    QStringList missed;
                    auto* bar = UiLookup::child<QWidget>(UiLookup::mainWindow(), QStringLiteral("grpSideBar"));
                    const QList<QPushButton*> buttons = bar ? bar->findChildren<QPushButton*>() : QList<QPushButton*>();
                    for (const QPushButton* b : buttons) {
                        if (!toured.contains(b->objectName()))
                            missed << b->objectName();
                    }
                    waitingFor = QStringLiteral("a tour step for every side-bar button; missing: ")
                                 + missed.join(QLatin1Char(' '));
                    return !buttons.isEmpty() && missed.isEmpty();
                },
                1000, {}});
    for (const SideBarPage& p : sideBarPages)
        runner.add(openPage(p.group, p.groupButton, p.button, p.page));
}

// Queues the way from any page to an open editor holding the serial, and leaves that editor open.
// addItemSave() must follow, with the charger's port steps in between where needed. For a meter
// the kind is "Meters", the editor u_EditMeter and the field txtMtrSerial.
void TourScript::addItemEditor(const QString& kind, const QString& editor, const QString& serialField,
                               const QString& serial)
{
    runner.add(openPage("grpDatabase", "btnDatabase", "btnItems", "u_DbItems"));
    runner.add({QStringLiteral("items: show %1").arg(kind),
                [kind]() {
                    auto* combo = UiLookup::child<QComboBox>(itemsPage(), QStringLiteral("cmbItem"));
                    // An unknown kind leaves the choice alone. The step then times out, and its
                    // message lists the choices that were there.
                    if (combo && combo->findText(kind) >= 0)
                        combo->setCurrentIndex(combo->findText(kind));
                },
                [kind](QString& waitingFor) {
                    auto* combo = UiLookup::child<QComboBox>(itemsPage(), QStringLiteral("cmbItem"));
                    auto* add = UiLookup::child<QWidget>(itemsPage(), QStringLiteral("btnAddNew"));
                    waitingFor = QStringLiteral("\"%1\" chosen in cmbItem (choices: %2) and btnAddNew shown")
                                     .arg(kind, comboTexts(combo).join(QStringLiteral(", ")));
                    return combo && combo->currentText() == kind && add && add->isVisible();
                },
                10000, {}});
    runner.add({QStringLiteral("items: Add New opens %1").arg(editor),
                []() { UiLookup::click(UiLookup::child<QWidget>(itemsPage(), QStringLiteral("btnAddNew"))); },
                [editor](QString& waitingFor) {
                    waitingFor = editor + QStringLiteral(" as the modal dialog");
                    return UiLookup::modal(editor) != nullptr;
                },
                10000, {}});
    runner.add({QStringLiteral("items: %1 takes the serial %2").arg(editor, serial),
                [editor, serialField, serial]() {
                    UiLookup::type(UiLookup::child<QWidget>(UiLookup::modal(editor), serialField), serial);
                },
                [editor, serialField, serial](QString& waitingFor) {
                    auto* field = UiLookup::child<QLineEdit>(UiLookup::modal(editor), serialField);
                    waitingFor = QStringLiteral("%1 in %2").arg(serial, serialField);
                    // The text is read back from the field, so a mask, validator or length limit
                    // that changes the serial shows up here and not later as a row that cannot be
                    // found.
                    return field && field->text() == serial;
                },
                5000, {}});
}

// Expects the editor to be open and filled in. The step ends when the editor is gone and the
// serial stands in the table, so a save that closes the editor but adds no row still fails.
void TourScript::addItemSave(const QString& editor, const QString& saveButton, const QString& serial,
                             const QString& savedPopup)
{
    runner.add({QStringLiteral("items: %1 saves %2").arg(editor, serial),
                [editor, saveButton]() {
                    UiLookup::click(UiLookup::child<QWidget>(UiLookup::modal(editor), saveButton));
                },
                [editor, serial](QString& waitingFor) {
                    waitingFor = QStringLiteral("%1 closed and %2 listed in tblItems").arg(editor, serial);
                    return !UiLookup::window(editor) && rowOf(serial);
                },
                15000, {QStringLiteral(": ") + savedPopup}});
}

// Works inside the charger editor that addItemEditor() left open, and returns to it with one port
// listed. The port editor opens on top of it, so two dialogs are open for a while.
void TourScript::addChargerPort()
{
    const QString editor = QStringLiteral("u_EditEvseChargerPopup");
    const QString portEditor = QStringLiteral("u_EditEvsePortPopup");
    runner.add({QStringLiteral("items: charger ports page"),
                [editor]() {
                    UiLookup::click(UiLookup::child<QWidget>(UiLookup::modal(editor), QStringLiteral("btnPortsInfo")));
                },
                [editor](QString& waitingFor) {
                    auto* add = UiLookup::child<QWidget>(UiLookup::modal(editor), QStringLiteral("btnAddPort"));
                    waitingFor = QStringLiteral("btnAddPort on screen");
                    return add && add->isVisible();
                },
                5000, {}});
    runner.add({QStringLiteral("items: Add Port opens %1").arg(portEditor),
                [editor]() {
                    UiLookup::click(UiLookup::child<QWidget>(UiLookup::modal(editor), QStringLiteral("btnAddPort")));
                },
                [portEditor](QString& waitingFor) {
                    waitingFor = portEditor + QStringLiteral(" as the modal dialog");
                    return UiLookup::modal(portEditor) != nullptr;
                },
                5000, {}});
    // The editor proposes a free port name; saving takes it.
    runner.add({QStringLiteral("items: %1 saves the proposed port").arg(portEditor),
                [portEditor]() {
                    UiLookup::click(UiLookup::child<QWidget>(UiLookup::modal(portEditor), QStringLiteral("btnSave")));
                },
                [editor, portEditor](QString& waitingFor) {
                    // The table must hold exactly one row, which is right for a charger just being
                    // created; one that already had a port would end with two and not pass.
                    auto* ports = UiLookup::child<QTableWidget>(UiLookup::window(editor), QStringLiteral("portTable"));
                    waitingFor = QStringLiteral("%1 closed and one row in portTable").arg(portEditor);
                    return !UiLookup::window(portEditor) && ports && ports->rowCount() == 1;
                },
                5000, {}});
}

// Queues three steps for an item already saved: open its context menu, choose the entry, and close
// the dialog that appears. The menu must still be open when the second step runs, and closing the
// dialog leaves the main window free for what comes next.
void TourScript::addPluginEntry(const QString& serial, const QString& entry, const QString& subEntry,
                                const QString& dialog, const QString& library, const QStringList& allowedPopups)
{
    runner.add({QStringLiteral("items: context menu of %1").arg(serial),
                [serial]() {
                    QTableWidget* table = itemsTable();
                    QTableWidgetItem* item = rowOf(serial);
                    if (!table || !item)
                        return;
                    // The item's rectangle is in viewport coordinates, so both the click and the
                    // menu event go to the viewport and not to the table. The click comes first to
                    // make the row current, and the event also needs the global position.
                    const QPoint at = table->visualItemRect(item).center();
                    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
                    // Sent, not posted: the event lives on the stack and must be handled before
                    // the function ends. If the handler runs the menu in a loop of its own, this
                    // call returns only when the menu closes, while the runner goes on polling.
                    QApplication::sendEvent(table->viewport(), &event);
                },
                [entry](QString& waitingFor) {
                    waitingFor = QStringLiteral("the context menu with \"%1\"").arg(entry);
                    return menuAction(contextMenu(), entry) != nullptr;
                },
                5000, {}});
    const QString libraryPath = programFile(library);
    // Used for the step's name only: "Export Result (VESK)" with "Settings" reads "Export Result
    // (VESK) > Settings", while an empty sub-entry leaves the entry alone.
    const QString chosen = subEntry.isEmpty() ? entry : entry + QStringLiteral(" > ") + subEntry;
    runner.add({QStringLiteral("items: \"%1\" loads %2 and opens %3").arg(chosen, library, dialog),
                [entry, subEntry]() {
                    QMenu* menu = contextMenu();
                    QAction* action = menuAction(menu, entry);
                    // The sub-entry is taken straight from the submenu, which need not be opened
                    // on screen for that.
                    if (action && !subEntry.isEmpty())
                        action = menuAction(action->menu(), subEntry);
                    // A found action also proves that the menu is not null, since menuAction()
                    // finds nothing in a null menu. Without an action the step just times out.
                    if (!action)
                        return;
                    // A chosen entry closes the menus before it runs.
                    menu->close();
                    action->trigger();
                },
                [dialog, libraryPath](QString& waitingFor) {
                    // Both facts are worked out before the message, so a timeout tells whether the
                    // dialog, the library or both were missing.
                    const bool shown = UiLookup::modal(dialog) != nullptr;
                    const bool loaded = ProcessTable::selfMaps(libraryPath);
                    waitingFor = QStringLiteral("%1 as the modal dialog (%2) and %3 loaded (%4)")
                                     .arg(dialog, shown ? QStringLiteral("yes") : QStringLiteral("no"), libraryPath,
                                          loaded ? QStringLiteral("yes") : QStringLiteral("no"));
                    return shown && loaded;
                },
                15000, allowedPopups});
    runner.add({QStringLiteral("items: Escape closes %1").arg(dialog),
                [dialog]() {
                    if (QWidget* shown = UiLookup::modal(dialog))
                        QTest::keyClick(shown, Qt::Key_Escape);
                },
                [dialog](QString& waitingFor) {
                    waitingFor = dialog + QStringLiteral(" closed");
                    // The dialog must be gone as a window before the next part goes back to the
                    // main window's pages.
                    return !UiLookup::window(dialog);
                },
                5000, {}});
}

// Each item is saved before its plug-in entry is queued, because the context menu is opened on the
// item's row. The items table shows the kind chosen last, so the meter's entry must also come
// before the switch to chargers.
void TourScript::addItemPlugins()
{
    addItemEditor(QStringLiteral("Meters"), QStringLiteral("u_EditMeter"), QStringLiteral("txtMtrSerial"), meterSerial);
    addItemSave(QStringLiteral("u_EditMeter"), QStringLiteral("btnContinue"), meterSerial,
                QStringLiteral("Successfully saved meter"));
    // Its settings read the sealed password: the note on the key ring comes first.
    addPluginEntry(meterSerial, QStringLiteral("Export Result (VESK)"), QStringLiteral("Settings"),
                   QStringLiteral("u_EditSettings"), QStringLiteral("libPellory.so"),
                   {QStringLiteral("^KELM: The SFTP password is sealed with a key kept in the desktop key ring")});
    addItemEditor(QStringLiteral("EVSE Chargers"), QStringLiteral("u_EditEvseChargerPopup"),
                  QStringLiteral("txtChargerSerial"), chargerSerial);
    // A charger is saved with one port at least.
    addChargerPort();
    addItemSave(QStringLiteral("u_EditEvseChargerPopup"), QStringLiteral("btnSave"), chargerSerial,
                QStringLiteral("Successfully saved charger"));
    addPluginEntry(chargerSerial, QStringLiteral("* [Inspection Report]"), QString(),
                   QStringLiteral("u_MeasCanEvseInspectionReportPicker"), QStringLiteral("libTarnwick.so"));
}

// The program path and the HOME entry together pick out the process, here and when it is ended, so
// a Kelmremote started by the same user with another home is not counted or signalled.
void TourScript::addRemoteControl()
{
    const QString remote = programFile(QStringLiteral("Kelmremote"));
    // This run's Kelmremote: the one with this run's private home.
    const QByteArray home = "HOME=" + qgetenv("HOME");
    const QString witness = witnessPath;
    runner.add({QStringLiteral("File > Remote Control starts Kelmremote"),
                []() {
                    if (QAction* action = UiLookup::mainAction(QStringLiteral("actRemote_Control")))
                        action->trigger();
                },
                [remote, home, witness](QString& waitingFor) {
                    const int running = ProcessTable::find(remote, home).size();
                    // A missing file has size 0, as an empty one has, so both mean "not yet". The
                    // file must therefore be absent or empty when the tour starts. A new QFileInfo
                    // at each poll avoids a remembered size.
                    const bool shown = QFileInfo(witness).size() > 0;
                    waitingFor = QStringLiteral("a process of %1 (%2 found) showing its window (%3)")
                                     .arg(remote)
                                     .arg(running)
                                     .arg(shown ? QStringLiteral("yes") : QStringLiteral("not yet"));
                    return running > 0 && shown;
                },
                15000, {}});
    runner.add({QStringLiteral("Kelmremote ends on SIGTERM"),
                [this, remote, home, witness]() {
                    // The witness text is copied into the verdict before the process is ended. A
                    // file that cannot be read only leaves the note out.
                    QFile shown(witness);
                    if (shown.open(QIODevice::ReadOnly))
                        verdict.note(QStringLiteral("Kelmremote showed: ")
                                     + QString::fromUtf8(shown.readAll()).trimmed());
                    const QList<qint64> pids = ProcessTable::find(remote, home);
                    for (const qint64 pid : pids)
                        ProcessTable::sendSignal(pid, SIGTERM);
                },
                [remote, home](QString& waitingFor) {
                    waitingFor = QStringLiteral("no process of %1 left").arg(remote);
                    // No process left is the sign of success, which means something only because
                    // the step before has seen one running.
                    return ProcessTable::find(remote, home).isEmpty();
                },
                5000, {}});
}
