#include "exports/dialogs/CustomExportsMenu.h"

#include "exports/dialogs/u_CustomExports.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/u_MainWindow.h"

#include <QPointer>

void CustomExportsMenu::registerWithMainWindow()
{
    PopupRegistry::registerPopup(QStringLiteral("u_CustomExports"), [](const KelmPreferences& p, QWidget* parent) {
        runCustomExports(p, senderOf(parent), parent);
        return false;
    });
    PopupRegistry::registerPopup(QStringLiteral("CustomQueryListOwner"),
                                 [](const KelmPreferences& p, QWidget* parent) {
                                     CustomQueryListOwner::runList(p, senderOf(parent), parent);
                                     return false;
                                 });
}

CustomQueryListOwner::PreferencesSender CustomExportsMenu::senderOf(QWidget* window)
{
    QPointer<u_MainWindow> mainWindow = qobject_cast<u_MainWindow*>(window);
    return [mainWindow](const KelmPreferences& prefs, eLambda reply) {
        if (!mainWindow) {
            if (reply)
                reply(ErrorCodeString(1, QStringLiteral("Preferences cannot be saved here")));
            return;
        }
        emit mainWindow->setNewPreferences(prefs, reply);
    };
}

void CustomExportsMenu::runCustomExports(const KelmPreferences& prefs,
                                         const CustomQueryListOwner::PreferencesSender& sender, QWidget* parent)
{
    u_CustomExports dialog(prefs, parent);
    QObject::connect(&dialog, &u_CustomExports::updatePreferences, &dialog,
                     [sender](KelmPreferences copy, eLambda reply) { sender(copy, reply); });
    dialog.exec();
}
