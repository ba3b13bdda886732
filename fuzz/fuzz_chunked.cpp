// Chunked reads from an instrument. The first byte picks the reader: the
// database download's checks (DatabaseDownload), or Quibex's chunked status
// through a live JsonQuibex connected to a sink on 127.55.0.2. The rest is
// NUL-ended reply frames; in a status reply "$u" stands for the uuid of the
// request the unit sent last (read back from the sink).
#include "FuzzSupport.h"

#include "core/JsonKeyCheck.h"

#include "instruments/quibex/JsonQuibex.h"
#include "protocol/DatabaseDownload.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

const QString kAddress = QStringLiteral("127.55.0.2");

// Accepts the unit's connection and keeps the last request's uuid.
struct Sink
{
    Sink()
    {
        if (!server.listen(QHostAddress(kAddress), JsonUnit::port)) {
            std::fprintf(stderr, "cannot listen on %s\n", qPrintable(kAddress));
            std::abort();
        }
    }

    void accept()
    {
        FUZZ_CHECK(server.waitForNewConnection(2000) || server.hasPendingConnections());
        delete peer.data();
        peer = server.nextPendingConnection();
        received.clear();
    }

    // The uuid of request `index` (from 0), waiting a little for it to come.
    QString uuidOfRequest(int index, int tries = 200, int waitMs = 5)
    {
        for (int i = 0; i < tries && requests.size() <= index; ++i) {
            QCoreApplication::processEvents();
            if (peer && peer->bytesAvailable() == 0)
                peer->waitForReadyRead(waitMs);
            if (peer)
                received.append(peer->readAll());
            int end;
            while ((end = received.indexOf('\0')) >= 0) {
                const QJsonObject request = QJsonDocument::fromJson(received.left(end)).object();
                requests.append(request.value(QStringLiteral("uuid")).toString());
                received.remove(0, end + 1);
            }
        }
        return requests.value(index);
    }

    QTcpServer server;
    QPointer<QTcpSocket> peer;
    QByteArray received;
    QStringList requests;
};

class FuzzQuibex : public JsonQuibex
{
public:
    using JsonQuibex::JsonQuibex;
    using JsonQuibex::receiveBytes;
};

void databaseDownload(fuzz::Input& in)
{
    const qint64 maxBytes = 1 + in.byte() * 16;
    const int maxChunks = 1 + in.byte() % 16;
    DatabaseDownload download(maxBytes, maxChunks);
    const QList<QByteArray> frames = in.rest().split('\0');
    int accepted = 0;
    bool ended = false;
    for (const QByteArray& frame : frames) {
        // JsonUnit drops such a frame before it reaches the download.
        if (JsonKeyCheck::hasRepeatedKey(frame))
            continue;
        const ErrorCodeString result = download.take(QJsonDocument::fromJson(frame).object());
        if (ended) {
            FUZZ_CHECK(result.errorCode != 0);
            continue;
        }
        if (result.errorCode != 0) {
            ended = true;
            continue;
        }
        ++accepted;
        FUZZ_CHECK(download.data().size() <= maxBytes);
        FUZZ_CHECK(download.progress() > 0.0 && download.progress() <= 100.0);
        if (download.isComplete()) {
            // Whole only when every chunk came, in order, up to the total.
            FUZZ_CHECK(download.progress() == 100.0);
            ended = true;
        } else {
            FUZZ_CHECK(download.nextChunk() == accepted + 1);
        }
    }
    FUZZ_CHECK(accepted <= maxChunks);
}

void quibexStatus(fuzz::Input& in)
{
    static Sink sink;
    const int maxChunks = 1 + in.byte() % 8;
    const int maxBytes = in.byte() * 64;
    FuzzQuibex unit(kAddress);
    FUZZ_CHECK(unit.connectToUnit(2000));
    sink.accept();
    sink.requests.clear();
    unit.setStatusChunkLimits(maxChunks, maxBytes);

    struct Outcome
    {
        int calls = 0;
        ErrorCodeString result;
    };
    auto outcome = std::make_shared<Outcome>();
    unit.asyncGetSystemStatus(
        60000,
        [outcome](ErrorCodeString result, Q9Status) {
            ++outcome->calls;
            outcome->result = result;
        },
        true);

    const QList<QByteArray> frames = in.rest().split('\0');
    int sent = 0;
    for (QByteArray frame : frames) {
        if (outcome->calls > 0)
            break;
        const QString uuid = sink.uuidOfRequest(sent);
        FUZZ_CHECK(!uuid.isEmpty());
        frame.replace("$u", uuid.toUtf8());
        unit.receiveBytes(frame + QByteArray(1, '\0'));
        if (sink.uuidOfRequest(sent + 1, 3, 1).isEmpty() && outcome->calls == 0)
            continue; // no follow-up request: the same one is still pending
        ++sent;
        // Never more requests than the bound on chunks.
        FUZZ_CHECK(sent <= maxChunks);
    }
    FUZZ_CHECK(outcome->calls <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    if (in.byte() & 1)
        quibexStatus(in);
    else
        databaseDownload(in);
    return 0;
}
