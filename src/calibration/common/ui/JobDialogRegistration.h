#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/u_MainWindow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// Registers a job dialog for its menu entry under its class name. The runner
// keeps at most one dialog of the kind: while one is open it does nothing;
// otherwise it makes the dialog on the main window, runs it modally and
// deletes it later. Dialog(prefs, u_MainWindow*) takes every status through
// u_MainWindow::jobStatusUpdated.
template <class Dialog>
void registerJobDialog(const QString& popupName)
{
    PopupRegistry::registerPopup(popupName, [](const KelmPreferences& prefs, QWidget* parent) {
        static QPointer<Dialog> open;
        auto* window = qobject_cast<u_MainWindow*>(parent);
        if (open || !window)
            return false;
        auto* dialog = new Dialog(prefs, window);
        open = dialog;
        dialog->exec();
        if (open)
            open->deleteLater();
        return false;
    });
}
