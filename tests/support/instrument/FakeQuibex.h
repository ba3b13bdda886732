#pragma once

#include "support/instrument/FakeFamilyInstrument.h"

#include <QByteArray>
#include <QJsonObject>
#include <QVector>

#include <functional>

// A Quibex tester: serves its configuration, fixed configuration,
// preferences, status (in one reply or in numbered chunks), active sequence
// and sequence results, and keeps what the set, run and elevated commands
// send.
//
// Chunked status: by default the status document {"systemStatus": ...} is
// cut into chunks of `statusChunkSize` bytes and chunk n is served when
// asked for. A chunk script replaces that with any sequence of replies,
// good or hostile.
class FakeQuibex : public FakeFamilyInstrument
{
    Q_OBJECT

public:
    // Gets the chunk number asked for (0 when missing) and the index of the
    // request within the read (0 for the first chunked request since the
    // script was set).
    using ChunkScript = std::function<QJsonObject(int requested, int index)>;

    explicit FakeQuibex(const QString& address, QObject* parent = nullptr);

    void setStatusChunkSize(int bytes) { chunkSize = bytes; }
    void setChunkScript(ChunkScript script);
    // The chunk numbers asked for, in order.
    QVector<int> requestedChunks() const;

    static QJsonObject chunkReply(const QByteArray& data, int chunkNumber, int totalChunks);

    // Bytes answered by customSerialBpp (Base64 in "response"); by default
    // the payload sent.
    void setBppResponse(const QByteArray& bytes) { bppResponse = bytes; bppScripted = true; }

private:
    QJsonObject chunkedStatusReply(const QJsonObject& request);

    int chunkSize = 64;
    ChunkScript chunkScript;
    int scriptIndex = 0;
    QByteArray chunkedPayload;
    QByteArray bppResponse;
    bool bppScripted = false;
};
