#pragma once

#include "core/ErrorCodeString.h"
#include "core/ThreadedWorker.h"
#include "firmware/FirmwareSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

class JsonUnit;

// Updates an instrument's Linux system package through its JSON channel
// alone: handshake, elevated access, the package written into /tmp by
// shell commands that echo hex-escaped chunks of it, an md5sum check,
// unpacking, and update.bash started detached; then it waits for the
// instrument to drop the connection as it reboots. The package is
// <package folder>/<name>.tar.gz. Runs once in a thread of its own and
// deletes itself 1000 ms after its last status.
class FirmwareUpdater_JsonLinux : public ThreadedWorker
{
    Q_OBJECT

public:
    static constexpr int chunkBytes = 3584;
    static constexpr int defaultRebootWaitMs = 15000;
    static constexpr int statusSpacingMs = 100;

    FirmwareUpdater_JsonLinux(const QString& host, const QString& packageName, QObject* parent = nullptr);

    // Before startWorker. The settings default to the environment's.
    void setSettings(const FirmwareSettings& settings) { conf = settings; }
    void setRebootWaitMs(int ms) { rebootWaitMs = ms; }

    ErrorCodeString updateProcess();
    ErrorCodeString uploadFileInChunks(const QString& path, const QByteArray& data, int chunkSize);

    // "\\xHH" for each byte: inside double quotes the shell makes one
    // backslash of the two, and echo -e makes the byte of \xHH.
    static QString hexEscapes(const QByteArray& bytes);

signals:
    void sendStatus(QString msg, double progress);

protected:
    void _initialize() override;

private:
    void runJob();
    // Emits only when statusSpacingMs have passed since the last status.
    void reportStatus(const QString& text, double value);
    void step(double growth, const QString& text);
    QString onInstrument(const QString& name) const;
    // Runs a command that must answer nothing.
    ErrorCodeString silentCommand(const QString& command, int timeoutMs);

    JsonUnit* unit;
    QString packageName;
    double progress = 0;
    QElapsedTimer statusClock;
    FirmwareSettings conf;
    int rebootWaitMs = defaultRebootWaitMs;
};
