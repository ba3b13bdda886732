/*
 * Answers get requests from stored state that tests can change at any time, since the handlers
 * look values up when a request arrives. Documents and statuses both pass through documentReply(),
 * where a set error comes before an omitted payload and that before the value. A subclass chooses
 * which types are served by calling serveDocument() and serveStatus().
 */
#include "support/instrument/FakeFamilyInstrument.h"

// The status starts as an empty object, where a default QJsonValue would be sent as null.
FakeFamilyInstrument::FakeFamilyInstrument(const QString& address, QObject* parent)
    : FakeInstrument(address, parent)
    , currentStatus(QJsonObject())
{
}

QJsonObject FakeFamilyInstrument::errorReply(int code, const QString& text)
{
    return QJsonObject{{QStringLiteral("errorCode"), code}, {QStringLiteral("errorString"), text}};
}

void FakeFamilyInstrument::setDocument(const QString& type, const QJsonValue& value)
{
    documents.insert(type, value);
}

void FakeFamilyInstrument::setStatus(const QJsonValue& status)
{
    // Drops statuses still queued, or the next read would replace the one set here.
    statusQueue.clear();
    currentStatus = status;
}

void FakeFamilyInstrument::queueStatuses(const QVector<QJsonValue>& statuses)
{
    // Replaces the queue but not the current status; with A and B queued, three reads give A, B,
    // B.
    statusQueue = statuses;
}

void FakeFamilyInstrument::setOmitPayload(const QString& type, bool omit)
{
    omitted.insert(type, omit);
}

void FakeFamilyInstrument::setGetError(const QString& type, int code, const QString& text)
{
    if (code == 0)
        getErrors.remove(type);
    else
        getErrors.insert(type, qMakePair(code, text));
}

QJsonObject FakeFamilyInstrument::lastRequestOf(const QString& command, const QString& type) const
{
    const QVector<QJsonObject> all = requests();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        // Run requests carry their name under mode, the others under type.
        const QString name = command == QLatin1String("run")
                                 ? it->value(QStringLiteral("mode")).toString()
                                 : it->value(QStringLiteral("type")).toString();
        if (it->value(QStringLiteral("command")).toString() == command && name == type)
            return *it;
    }
    return QJsonObject();
}

QJsonObject FakeFamilyInstrument::documentReply(const QString& type, const QString& replyKey,
                                                const QJsonValue& value) const
{
    const auto error = getErrors.constFind(type);
    if (error != getErrors.constEnd())
        return errorReply(error->first, error->second);
    if (omitted.value(type))
        return QJsonObject();
    return QJsonObject{{replyKey, value}};
}

void FakeFamilyInstrument::serveDocument(const QString& type)
{
    setHandler(QStringLiteral("get"), type, [this, type](const QJsonObject&) {
        return documentReply(type, type, documents.value(type, QJsonObject()));
    });
}

QJsonValue FakeFamilyInstrument::nextStatus()
{
    ++statusReadCount;
    if (!statusQueue.isEmpty())
        currentStatus = statusQueue.takeFirst();
    return currentStatus;
}

void FakeFamilyInstrument::serveStatus(const QString& type, const QString& replyKey)
{
    // nextStatus() runs before the error and omit checks, so a failed read also counts and uses up
    // a queued status.
    setHandler(QStringLiteral("get"), type, [this, type, replyKey](const QJsonObject&) {
        return documentReply(type, replyKey, nextStatus());
    });
}
