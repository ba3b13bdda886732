#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Inside the Kelmremote that Kelmworks starts: writes the visible windows
// ("objectName \"title\"", one a line) to a file once a main window shows,
// so the script in Kelmworks knows the tool came up.
class RemoteWitness : public QObject
{
    Q_OBJECT

public:
    RemoteWitness(const QString& path, QObject* parent = nullptr);
    void start();

private:
    void tick();

    QString path;
    QTimer poll;
};
