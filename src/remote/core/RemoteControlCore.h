#pragma once

#include "remote/core/ErrorCodeString.h"
#include "remote/core/cbLambda.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QReadWriteLock>

#include <atomic>

class QKeyEvent;
class QThread;

namespace kelmremote {

class JsonMaster;

bool isValidIpAddress(const QString& ip);
void postResult(const cbLambda& cb, const ErrorCodeString& result);

// The tool's worker: owns the connection to one instrument in a thread of its
// own. Every operation re-posts itself into that thread and answers through
// its cbLambda in the caller's thread.
class RemoteControlCore : public QObject
{
    Q_OBJECT

public:
    // Pictures whose declared size is larger are not uncompressed.
    static constexpr int maxPictureBytes = 64 * 1024 * 1024;

    RemoteControlCore();
    ~RemoteControlCore() override;

    void connectToDevice(const QString& ip, const cbLambda& cb);
    void getSoftwareName(const cbLambda& cb);
    void sendRemoteMouseReq(int locX, int locY, int button, int event, const cbLambda& cb);
    void sendRemoteKeyPress(const QKeyEvent& event, const cbLambda& cb);
    void takeScreenShot(const QString& pageName, const QString& savePath, const cbLambda& cb);
    void saveLastPicture(const QString& pageName, const QString& savePath, const cbLambda& cb);
    void disconnectFromDevice(const cbLambda& cb);

    bool isConnected() const
    {
        QReadLocker locker(&connectedLock);
        return connected;
    }

    QByteArray lastPicture() const;

    // Time-outs of requests and of picture requests (3000 and 10000 ms).
    void setTimeouts(int defaultMs, int screenShotMs);

    static QString uniquePngPath(const QString& path);
    // Decodes a "pixmap" text: Base64 of qCompress data; empty when it does
    // not decode or declares more than maxPictureBytes.
    static QByteArray decodePicture(const QString& pixmap);

signals:
    void rccConnected();
    void rccDisconnected();
    void rccNewImage(QByteArray image);
    void rccSoftwareName(QString swName);

private:
    bool inCoreThread() const;
    // Writes the picture; false with the file's error text when nothing was written.
    bool savePicture(const QByteArray& image, const QString& pageName, const QString& savePath,
                     QString* error);
    void setConnected(bool value);

    JsonMaster* jsonMaster = nullptr;
    bool connected = false;
    QByteArray lastImage;
    mutable QReadWriteLock connectedLock;
    mutable QReadWriteLock imageLock;
    std::atomic<int> defaultTimeMS{3000};
    std::atomic<int> screenShotTimeMS{10000};
    QThread* coreThread = nullptr;
};

} // namespace kelmremote
