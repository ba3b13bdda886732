#pragma once

#include "support/instrument/FakeInstrument.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QVector>

// What the family personalities share: documents served by "get" requests
// under their reply keys, a status that can be stepped through a queue, and
// a switch that leaves the document out of a reply.
class FakeFamilyInstrument : public FakeInstrument
{
    Q_OBJECT

public:
    explicit FakeFamilyInstrument(const QString& address, QObject* parent = nullptr);

    // The value served by "get"/type under the key `type`.
    void setDocument(const QString& type, const QJsonValue& value);
    QJsonValue document(const QString& type) const { return documents.value(type); }

    // Status reads take the statuses in turn; the last one stays.
    void setStatus(const QJsonValue& status);
    void queueStatuses(const QVector<QJsonValue>& statuses);
    int statusReads() const { return statusReadCount; }

    // Replies with code 0 but without the document (or, with an error
    // code, that error) to "get"/type.
    void setOmitPayload(const QString& type, bool omit);
    void setGetError(const QString& type, int code, const QString& text);

    // The last request of a command group and type ("set", "elevated", ...).
    QJsonObject lastRequestOf(const QString& command, const QString& type) const;

protected:
    // Serves "get"/type from the documents.
    void serveDocument(const QString& type);
    void serveStatus(const QString& type, const QString& replyKey);
    QJsonObject documentReply(const QString& type, const QString& replyKey, const QJsonValue& value) const;
    QJsonValue nextStatus();

    static QJsonObject errorReply(int code, const QString& text);

private:
    QHash<QString, QJsonValue> documents;
    QHash<QString, QPair<int, QString>> getErrors;
    QHash<QString, bool> omitted;
    QVector<QJsonValue> statusQueue;
    QJsonValue currentStatus;
    int statusReadCount = 0;
};
