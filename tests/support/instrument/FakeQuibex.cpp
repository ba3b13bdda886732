/*
 * Registers handlers in the constructor and answers from documents, a status and scripts held by
 * the object. A set or elevated command that carries a document replaces the stored one, so a
 * later get of that document serves it. Status is served in one reply or in chunks; the chunked
 * path works from a payload captured when chunk 1 is asked for, so a read has to begin with chunk
 * 1. A chunk script bypasses that payload entirely.
 */
#include "support/instrument/FakeQuibex.h"

#include <QJsonDocument>

namespace {

const QString kChunkNumber = QStringLiteral("chunkNumber");

QJsonObject accept(const QJsonObject&)
{
    return QJsonObject();
}

} // namespace

FakeQuibex::FakeQuibex(const QString& address, QObject* parent)
    : FakeFamilyInstrument(address, parent)
{
    const QString get = QStringLiteral("get");
    const QString set = QStringLiteral("set");
    const QString run = QStringLiteral("run");
    const QString elevated = QStringLiteral("elevated");

    for (const char* type :
         {"configuration", "fixedConfig", "userPreferences", "sequenceResults", "activeSequence"})
        serveDocument(QLatin1String(type));
    serveStatus(QStringLiteral("systemStatus"), QStringLiteral("systemStatus"));
    setHandler(get, QStringLiteral("systemStatusChunked"),
               [this](const QJsonObject& request) { return chunkedStatusReply(request); });

    setHandler(set, QStringLiteral("userPreferences"), [this](const QJsonObject& request) {
        setDocument(QStringLiteral("userPreferences"), request.value(QStringLiteral("userPreferences")));
        return QJsonObject();
    });
    for (const char* type : {"meterInfo", "station", "saveTestResults", "meterReadings"})
        setHandler(set, QLatin1String(type), accept);
    setHandler(run, QStringLiteral("pulseAlign"), accept);
    setHandler(run, QStringLiteral("driveMode"), accept);
    // The request carries the document as "config", but it is stored under "configuration", the
    // name by which get serves it.
    setHandler(elevated, QStringLiteral("setConfig"), [this](const QJsonObject& request) {
        setDocument(QStringLiteral("configuration"), request.value(QStringLiteral("config")));
        return QJsonObject();
    });
    for (const char* type : {"wfgCalMode", "setMcDeviceSerialPartNum", "setHHDeviceSerialPartNum"})
        setHandler(elevated, QLatin1String(type), accept);
    setHandler(elevated, QStringLiteral("customSerialBpp"), [this](const QJsonObject& request) {
        const QByteArray payload =
            QByteArray::fromBase64(request.value(QStringLiteral("payload")).toString().toLatin1());
        // The flag, not an empty test, picks the scripted bytes, so an empty response can be
        // scripted too.
        const QByteArray bytes = bppScripted ? bppResponse : payload;
        return QJsonObject{{QStringLiteral("response"), QString::fromLatin1(bytes.toBase64())}};
    });
}

void FakeQuibex::setChunkScript(ChunkScript script)
{
    // Restarting the index makes the new script see 0 on its first request. An empty function
    // brings back the default chunking.
    chunkScript = std::move(script);
    scriptIndex = 0;
}

QVector<int> FakeQuibex::requestedChunks() const
{
    QVector<int> numbers;
    for (const QJsonObject& request : requests()) {
        if (request.value(QStringLiteral("type")).toString() == QLatin1String("systemStatusChunked"))
            numbers.append(request.value(kChunkNumber).toInt());
    }
    return numbers;
}

QJsonObject FakeQuibex::chunkReply(const QByteArray& data, int chunkNumber, int totalChunks)
{
    return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
                       {kChunkNumber, chunkNumber},
                       {QStringLiteral("totalChunks"), totalChunks}};
}

QJsonObject FakeQuibex::chunkedStatusReply(const QJsonObject& request)
{
    const int requested = request.value(kChunkNumber).toInt(0);
    if (chunkScript)
        return chunkScript(requested, scriptIndex++);

    // Chunks 2 and up are cut from this same snapshot, so a status changed in the middle of a read
    // cannot mix two documents.
    if (requested == 1) {
        const QJsonObject document{{QStringLiteral("systemStatus"), nextStatus()}};
        chunkedPayload = QJsonDocument(document).toJson(QJsonDocument::Compact);
    }
    // The lower bound of 1 avoids a division by zero. The total is rounded up: 150 bytes in chunks
    // of 64 give (150 + 63) / 64 = 3, and chunk 3 starts at byte 128 with the last 22 bytes.
    const int size = qMax(1, chunkSize);
    const int total = qMax(1, (chunkedPayload.size() + size - 1) / size);
    // A missing number arrives here as 0 and is refused as well.
    if (requested < 1 || requested > total)
        return errorReply(4, QStringLiteral("Invalid chunkNumber"));
    return chunkReply(chunkedPayload.mid((requested - 1) * size, size), requested, total);
}
