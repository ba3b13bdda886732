#pragma once

#include "support/instrument/FakeInstrument.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// A Dallix EVSE tester for tests: a FakeInstrument whose handlers answer the
// tester's commands from scripted documents (JSON as the tester sends it)
// and act on its state as the tester does (preferences and configuration
// kept, external calibration mode entered). The test steps the status.
//
// Replies are built from plain JSON, never with the project's document
// classes, so that they check the driver rather than echo it.
class FakeDallix : public QObject
{
    Q_OBJECT

public:
    explicit FakeDallix(const QString& address, QObject* parent = nullptr);

    FakeInstrument& instrument() { return fake; }
    bool start() { return fake.start(); }
    QString address() const { return fake.address(); }

    // Scripted documents answered by the "get" commands.
    void setConfiguration(const QJsonObject& config) { configuration = config; }
    QJsonObject currentConfiguration() const { return configuration; }
    void setFixedConfig(const QJsonObject& fixed) { fixedConfig = fixed; }
    void setUserPreferences(const QJsonObject& prefs) { userPreferences = prefs; }
    QJsonObject currentUserPreferences() const { return userPreferences; }
    void setCalibration(const QJsonObject& calibration) { calibrations = calibration; }

    // The live status as the tester sends it, and steps of it.
    QJsonObject status() const { return systemStatus; }
    void setStatus(const QJsonObject& status) { systemStatus = status; }
    void updateStatus(const QJsonObject& changes);
    void setOperatingMode(const QString& wireName);
    void setWaitState(const QString& wireName, const QString& message = QString(),
                      const QStringList& buttons = QStringList());
    void setBatteryCharge(double percent);
    void setEvseState(const QString& wireName);

    // Replies of code 0 without the payload member of a "get" (or of the
    // elevated reads, "calibration" and "response").
    void setOmitPayload(const QString& type, bool omit);
    // Answers one command with an instrument error instead.
    void setCommandError(const QString& command, const QString& type, int code, const QString& text);
    void clearCommandError(const QString& command, const QString& type);

    // The "response" of customSerialBpp: Base64 of these bytes, or a raw
    // JSON value (to send something that is not text).
    void setCustomSerialResponse(const QByteArray& bytes) { customResponse = QString::fromLatin1(bytes.toBase64()); }
    void setCustomSerialResponseValue(const QJsonValue& value) { customResponse = value; }

    // What the tester was sent.
    QJsonObject lastCharger() const { return charger; }
    QString lastPortName() const { return portName; }
    QString calibrationPortType() const { return calModePortType; }
    QJsonObject lastMcSerialPartNum() const { return mcSerialPartNum; }
    QJsonObject lastCustomSerialRequest() const { return customRequest; }

    // Defaults as a tester of this family reports them (hand-written).
    static QJsonObject defaultConfiguration();
    static QJsonObject defaultFixedConfig();
    static QJsonObject defaultUserPreferences();
    static QJsonObject defaultStatus();

private:
    void install();
    QJsonObject reply(const QString& command, const QString& type, const QString& key,
                      const QJsonValue& payload) const;
    bool hasError(const QString& command, const QString& type, QJsonObject* error) const;

    FakeInstrument fake;
    QJsonObject configuration;
    QJsonObject fixedConfig;
    QJsonObject userPreferences;
    QJsonObject systemStatus;
    QJsonObject calibrations;
    QJsonValue customResponse;
    QSet<QString> omitted;
    QHash<QString, QJsonObject> errors;

    QJsonObject charger;
    QString portName;
    QString calModePortType;
    QJsonObject mcSerialPartNum;
    QJsonObject customRequest;
};
