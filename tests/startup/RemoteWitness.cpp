/*
 * Polls the top-level widgets every 50 ms until a main window is visible, then stops the timer and
 * writes the list a single time.
 */
#include "RemoteWitness.h"

#include <QApplication>
#include <QMainWindow>
#include <QSaveFile>
#include <QWidget>

RemoteWitness::RemoteWitness(const QString& path, QObject* parent)
    : QObject(parent)
    , path(path)
{
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, &RemoteWitness::tick);
}

void RemoteWitness::start()
{
    poll.start();
}

void RemoteWitness::tick()
{
    QStringList shown;
    bool mainShown = false;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (const QWidget* w : windows) {
        if (!w->isVisible())
            continue;
        mainShown = mainShown || qobject_cast<const QMainWindow*>(w);
        shown << QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->windowTitle());
    }
    if (!mainShown)
        return;
    poll.stop();
    // QSaveFile puts the finished file in place at commit(), so a reader waiting for this path
    // does not find half a list.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(shown.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.commit();
    }
}
