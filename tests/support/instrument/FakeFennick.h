#pragma once

#include "support/instrument/FakeInstrument.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A Fennick comparator: the fake instrument with the comparator's command
// set. Current software serves the configuration documents and the status;
// older software knows only "get serials" (and the handshake) and answers
// every other comparator command with 402. Documents are kept as the raw
// JSON the comparator sends, so tests can serve anything.
class FakeFennick : public FakeInstrument
{
    Q_OBJECT

public:
    enum class Software { Current, Older };

    explicit FakeFennick(const QString& address, Software software = Software::Current,
                         QObject* parent = nullptr);

    Software software() const { return currentSoftware; }
    void setSoftware(Software software) { currentSoftware = software; }

    // What the comparator answers to the reads.
    QJsonObject configuration() const { return config; }
    void setConfiguration(const QJsonObject& document) { config = document; }
    QJsonObject fixedConfig() const { return fixed; }
    void setFixedConfig(const QJsonObject& document) { fixed = document; }
    QJsonObject userPreferences() const { return preferences; }
    void setUserPreferences(const QJsonObject& document) { preferences = document; }
    QJsonObject systemStatus() const { return status; }
    void setSystemStatus(const QJsonObject& document) { status = document; }
    void setStatusValue(const QString& key, const QJsonValue& value) { status.insert(key, value); }
    // Answers the scan's name and revision questions, and names the schema in
    // the fixed configuration, so a scan of its address finds it.
    void answerScan(const QString& softwareRev = QStringLiteral("2.1.0r"));
    QJsonObject serials() const { return serialsObject; }
    void setSerials(const QJsonObject& object) { serialsObject = object; }

    // One step of the comparator: new live measurements, and the
    // hold-and-measure cycle moves on (settling, measuring, holding with a
    // new summary).
    void step();

    int configWrites() const { return configWriteCount; }

    // The documents a fresh comparator serves.
    static QJsonObject defaultConfiguration();
    static QJsonObject defaultFixedConfig();
    static QJsonObject defaultUserPreferences();
    static QJsonObject defaultSystemStatus();
    static QJsonObject defaultSerials();

private:
    void install();
    // The comparator's handler, or 402 on older software.
    Handler current(Handler handler);
    void setMode(const QString& key, const QString& text);

    Software currentSoftware;
    QJsonObject config;
    QJsonObject fixed;
    QJsonObject preferences;
    QJsonObject status;
    QJsonObject serialsObject;
    qint64 nextMeasurementId = 1;
    int configWriteCount = 0;
};
