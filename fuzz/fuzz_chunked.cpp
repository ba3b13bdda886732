// Chunked reads from an instrument. The first byte picks the reader: the
// database download's checks (DatabaseDownload) and the check of the file it
// gives (UntrustedDatabaseCheck), or Quibex's chunked status
// through a JsonQuibex on an in-memory socket. The rest is NUL-ended reply
// frames; in a status reply "$u" stands for the uuid of the request the unit
// sent last (read back from what it wrote).
#include "FuzzSupport.h"
#include "MemorySocket.h"

#include "core/JsonKeyCheck.h"

#include "instruments/quibex/JsonQuibex.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"
#include "protocol/DatabaseDownload.h"

#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>

namespace {

class FuzzQuibex : public JsonQuibex
{
public:
    FuzzQuibex()
        : JsonQuibex(QStringLiteral("127.55.0.2"))
        , socket(new MemorySocket)
    {
        replaceSocket(socket);
    }
    using JsonQuibex::receiveBytes;

    // The uuids of the requests sent so far, in order.
    const QStringList& requests()
    {
        QByteArray written = socket->takeWritten();
        int start = 0;
        int end;
        while ((end = written.indexOf('\0', start)) >= 0) {
            const QJsonObject request = QJsonDocument::fromJson(written.mid(start, end - start)).object();
            sent.append(request.value(QStringLiteral("uuid")).toString());
            start = end + 1;
        }
        FUZZ_CHECK(start == written.size());
        return sent;
    }

    MemorySocket* socket;

private:
    QStringList sent;
};

// The sync checks a downloaded database before it reads a row of it: the
// check answers (at once for a file whose schema would run code), a refusal
// has a text, and the file is left as it came.
void checkDownloaded(const QByteArray& bytes)
{
    QTemporaryFile file;
    FUZZ_CHECK(file.open());
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    QStringList tables;
    const ErrorCodeString result = UntrustedDatabaseCheck::check(file.fileName(), &tables);
    FUZZ_CHECK(result.errorCode == 0 || (!result.errorString.isEmpty() && tables.isEmpty()));
    FUZZ_CHECK(file.open());
    FUZZ_CHECK(file.readAll() == bytes);
}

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
            checkDownloaded(download.data());
        } else {
            FUZZ_CHECK(download.nextChunk() == accepted + 1);
        }
    }
    FUZZ_CHECK(accepted <= maxChunks);
}

void quibexStatus(fuzz::Input& in)
{
    const int maxChunks = 1 + in.byte() % 8;
    const int maxBytes = in.byte() * 64;
    FuzzQuibex unit;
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
        const QString uuid = unit.requests().value(sent);
        FUZZ_CHECK(!uuid.isEmpty());
        frame.replace("$u", uuid.toUtf8());
        unit.receiveBytes(frame + QByteArray(1, '\0'));
        if (unit.requests().size() <= sent + 1 && outcome->calls == 0)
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
