#include "protocol/DatabaseDownload.h"

#include "protocol/JsonUnit.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A short printable form of an untrusted value for an error text.
QString describe(const QJsonValue& value)
{
    if (value.isUndefined())
        return QStringLiteral("nothing");
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    QString text = QString::fromUtf8(array.mid(1, array.size() - 2));
    if (text.size() > 40)
        text = text.left(37) + QStringLiteral("...");
    return text;
}

} // namespace

DatabaseDownload::DatabaseDownload(qint64 maxBytes, int maxChunks)
    : maxBytes(maxBytes)
    , maxChunks(maxChunks)
{
}

ErrorCodeString DatabaseDownload::take(const QJsonObject& reply)
{
    const QString kData = QStringLiteral("data");
    const QString kChunkNumber = QStringLiteral("chunkNumber");
    const QString kTotalChunks = QStringLiteral("totalChunks");
    if (complete || failed) {
        failed = true;
        return ErrorCodeString(4, QStringLiteral("The database download has ended"));
    }
    if (!reply.contains(kData) || !reply.contains(kChunkNumber) || !reply.contains(kTotalChunks)) {
        failed = true;
        return JsonUnit::missingResponseField(kData);
    }

    const QJsonValue chunkValue = reply.value(kChunkNumber);
    const QJsonValue totalValue = reply.value(kTotalChunks);
    int chunk = 0;
    int total = 0;
    const bool numbers = JsonUnit::readWholeNumber(chunkValue, chunk)
                         && JsonUnit::readWholeNumber(totalValue, total);
    if (!numbers || chunk != wanted || total < 1 || chunk > total
        || (expectedTotal != 0 && total != expectedTotal) || total > maxChunks) {
        failed = true;
        return ErrorCodeString(
            4, QStringLiteral("Invalid database chunk: asked for chunk %1, the instrument sent "
                              "chunkNumber %2 and totalChunks %3")
                   .arg(wanted)
                   .arg(describe(chunkValue), describe(totalValue)));
    }
    expectedTotal = total;

    const QJsonValue dataValue = reply.value(kData);
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        dataValue.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dataValue.isString() || !decoded) {
        failed = true;
        return ErrorCodeString(
            4, QStringLiteral("Invalid database chunk %1: \"data\" is not Base64 text").arg(chunk));
    }
    if (gathered.size() + qint64(decoded.decoded.size()) > maxBytes) {
        failed = true;
        return ErrorCodeString(
            4, QStringLiteral("The instrument's database is larger than %1 bytes").arg(maxBytes));
    }
    gathered.append(decoded.decoded);
    received = chunk;
    if (chunk == total)
        complete = true;
    else
        wanted = chunk + 1;
    return ErrorCodeString();
}
