/*
 * Records what the core's signals deliver, so that a test can read the statuses, preferences and
 * update count afterwards.
 */
#include "support/app/FakeMainWindow.h"

FakeMainWindow::FakeMainWindow(QObject* parent)
    : QObject(parent)
{
}

void FakeMainWindow::kelmStatusUpdated(KelmStatus status)
{
    statuses.append(status);
    if (onStatus)
        onStatus();
}

void FakeMainWindow::preferencesUpdated(KelmPreferences prefs)
{
    preferences.append(prefs);
}

void FakeMainWindow::databaseUpdated()
{
    ++databaseUpdates;
}
