#pragma once

#include "support/FakeThread.h"
#include "support/instrument/FakeInstrument.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

// A FakeInstrument in a thread of its own, with the fake's own calls: each
// runs in that thread and waits for it, so the test's thread may call them
// while the fake answers. Handlers run in the fake's thread; what they
// share with the test is read and written there (call()) or is atomic.
class FakeInstrumentOnThread
{
public:
    explicit FakeInstrumentOnThread(const QString& address);

    // Runs `f` on the fake in its thread and returns what it returns.
    template <class F>
    auto call(F f) const
    {
        return fake.call(std::move(f));
    }

    bool start();
    void stop();
    QString address() const { return hostAddress; }

    void setHandler(const QString& command, const QString& type, FakeInstrument::Handler handler);
    void removeHandler(const QString& command, const QString& type);
    void setDefaultHandler(FakeInstrument::Handler handler);

    void setSuffix(const QByteArray& suffix);
    void setHandshakeForm(FakeInstrument::HandshakeForm form);
    void setChallenge(const QString& challenge);
    int handshakesAccepted() const;
    int elevationsAccepted() const;

    void setDatabaseContent(const QByteArray& content, int chunkSize);
    void setChunkFault(FakeInstrument::ChunkFault fault);
    QByteArray uploadedDatabase() const;
    void setKeepUploadedDatabase(bool keep);
    bool uploadComplete() const;
    QVector<int> uploadChunkSizes() const;
    void setRefuseUploadChunk(int number);
    void setRawCapture(const QVector<int>& samples, bool reportTotalSize);

    void setFault(FakeInstrument::Fault fault);
    void setReplyDelay(int ms);
    void setSplitReplies(int pieces, int pauseMs);
    void setCoalesceReplies(int count, bool reversed);
    void setUnaskedFlood(int frames);
    void setOversizedReplies(int bytes);
    void sendRaw(const QByteArray& bytes);
    void dropConnections();

    QVector<QJsonObject> requests() const;
    QVector<QByteArray> rawRequests() const;
    int requestCount() const;
    QJsonObject lastRequest() const;
    void clearRequests();
    void setRecording(bool on);
    int connectionCount() const;
    // Run the test's event loop until the fake has seen `count`.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    bool waitForConnections(int count, int timeoutMs = 5000) const;

private:
    QString hostAddress;
    mutable FakeOnThread<FakeInstrument> fake;
};
