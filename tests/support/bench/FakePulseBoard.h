#pragma once

#include "support/bench/BppFrameParser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QSocketNotifier;

// A pulse board behind a pseudo-terminal: the controller opens portPath()
// as its serial port, the fake reads the frames from the master side and
// answers them. Without a handler every frame gets a plain acknowledge.
// Lives in the thread that created it.
class FakePulseBoard : public QObject
{
    Q_OBJECT

public:
    using Frame = BppFrameParser::Frame;
    // The bytes to answer a frame with (empty: silence).
    using Handler = std::function<QByteArray(const Frame& request)>;

    explicit FakePulseBoard(QObject* parent = nullptr);
    ~FakePulseBoard() override;

    // Opens the pseudo-terminal pair; false when the system has none.
    bool open();
    QString portPath() const { return slavePath; }

    void setHandler(Handler handler) { respond = std::move(handler); }

    QVector<Frame> requests() const { return received; }
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    void onReadable();

    int masterFd = -1;
    int slaveFd = -1;
    QString slavePath;
    QSocketNotifier* notifier = nullptr;
    BppFrameParser parser;
    Handler respond;
    QVector<Frame> received;
};
