/*
 * Supplies do-nothing defaults for the hooks a page may override, and forwards a page's questions
 * to the main window. Being shown drives a page: the show handling compares the kept preferences
 * with the window's, hands over what changed and then refreshes.
 */
#include "ui/shell/Iu_Widget.h"

#include "ui/shell/u_MainWindow.h"

#include <QDebug>
#include <QDir>
#include <QShowEvent>
#include <QStandardPaths>

Iu_Widget::Iu_Widget(u_MainWindow* window)
    : QWidget(window),
      mainWindow(window),
      db(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db")))
{
}

Iu_Widget::~Iu_Widget()
{
    qInfo() << Q_FUNC_INFO << objectName();
}

void Iu_Widget::systemStatusUpdated(const KelmStatus&) {}

void Iu_Widget::userPrefUpdated(const KelmPreferences&) {}

void Iu_Widget::valueReceived(const QVariant&) {}

void Iu_Widget::refreshPage() {}

void Iu_Widget::scannerTextReceived(const QString&)
{
    setProperty("scannerHandled", false);
}

// An empty result means no start error stands; a null window counts as that too.
QString Iu_Widget::databaseNotOpenText() const
{
    const QString error = mainWindow ? mainWindow->databaseStartError() : QString();
    return error.isEmpty() ? QString() : tr("The database is not open: %1").arg(error);
}

void Iu_Widget::jumpToPage(const QString& pageName)
{
    mainWindow->jumpToPage(pageName);
}

const KelmStatus& Iu_Widget::getKelmStatus() const
{
    return mainWindow->getLastStatus();
}

const KelmPreferences_1_0_3& Iu_Widget::getKelmPreferences() const
{
    return mainWindow->getPreferences();
}

const KelmTags& Iu_Widget::getKelmTags() const
{
    return mainWindow->getTags();
}

// Pads with zeros and uses a dot in every locale: 2.5 with 2 decimals gives "2.50".
QString Iu_Widget::toFixedString(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void Iu_Widget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // hand the page nothing new.
    if (event->spontaneous())
        return;
    const KelmPreferences_1_0_3& current = mainWindow->getPreferences();
    if (prefs == current) {
        refreshPage();
        return;
    }
    // The overrides still see the old preferences in `prefs`.
    userPrefUpdated(current);
    systemStatusUpdated(mainWindow->getLastStatus());
    refreshPage();
    prefs = current;
}
