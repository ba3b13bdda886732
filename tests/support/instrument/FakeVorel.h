#pragma once

#include "support/instrument/FakeInstrument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// A Vorel test board for tests: a FakeInstrument whose handlers answer the
// board's commands from scripted documents (JSON as the board sends it) and
// act on the board's state like the real one does (modes, prompts, meters,
// waveform files, relays). The test steps the status between requests.
//
// It writes its replies from plain JSON, never with the project's document
// classes, so it checks them rather than echoes them.
class FakeVorel : public QObject
{
    Q_OBJECT

public:
    explicit FakeVorel(const QString& address, QObject* parent = nullptr);

    FakeInstrument& instrument() { return fake; }
    bool start() { return fake.start(); }
    QString address() const { return fake.address(); }

    // Identity.
    void setSoftwareName(const QString& name) { softwareName = name; }
    // An object {major, minor, revision, revChar} or a version text.
    void setSoftwareRev(const QJsonValue& rev) { softwareRev = rev; }

    // Scripted documents, answered by the "get" commands.
    void setConfiguration(const QJsonObject& config) { configuration = config; }
    QJsonObject currentConfiguration() const { return configuration; }
    void setFixedConfig(const QJsonObject& fixed) { fixedConfig = fixed; }
    void setUserPreferences(const QJsonObject& prefs) { userPreferences = prefs; }
    QJsonObject currentUserPreferences() const { return userPreferences; }
    void setActiveSequence(const QJsonObject& sequence) { activeSequence = sequence; }
    QJsonObject currentActiveSequence() const { return activeSequence; }
    void setSequenceResults(const QJsonArray& results) { sequenceResults = results; }
    // Runs as the board starts a sequence, after its own steps, so that its
    // first status in the run already shows what the step sets.
    void setSequenceStartStep(std::function<void(FakeVorel&)> step) { sequenceStartStep = std::move(step); }

    // Drops the payload member from the replies of a "get" type (a board
    // answering code 0 without data).
    void setOmitPayload(const QString& type, bool omit);
    // Answers one command with an instrument error instead.
    void setCommandError(const QString& command, const QString& type, int code, const QString& text);
    void clearCommandError(const QString& command, const QString& type);

    // The live status as the board would send it.
    QJsonObject status() const { return systemStatus; }
    void setStatus(const QJsonObject& status) { systemStatus = status; }
    // Merges keys into the status.
    void updateStatus(const QJsonObject& changes);
    void setOperatingMode(const QString& wireName);
    void setWaitState(const QString& wireName, const QString& message = QString(),
                      const QStringList& buttons = QStringList());
    void setSocketMeterStatus(const QVector<int>& states);
    void setMeterInfos(const QJsonArray& meters);
    void setActiveTest(const QJsonObject& testSetup, const QJsonArray& results, int testsInSequence);
    void setPulseAlignPulses(int pulses);
    // Each status reply then moves the first active test's iteration on by
    // one, as a board in a test changes at every poll.
    void setIterationMovesEveryPoll(bool on) { iterationMoves = on; }
    void setTemperature(const QString& key, const QJsonValue& value);

    // Waveform files, relays and forms, K8800 shell, custom packets.
    void setWaveform(const QString& name, const QString& content) { waveforms.insert(name, content); }
    QString waveform(const QString& name) const { return waveforms.value(name); }
    QStringList waveformNames() const { return waveforms.keys(); }
    bool relay(int addr, int relay) const { return relays.value(addr).value(relayName(relay)); }
    QMap<QString, bool> vrmRelays(int addr) const { return relays.value(addr); }
    int vrmForm(int addr) const { return forms.value(addr, -1); }
    void setK8800Reply(int retVal, const QString& response);
    QString lastK8800Command() const { return k8800Command; }
    void setCustomSerialResponse(const QByteArray& bytes) { customResponse = bytes; }
    void setLinuxCommandReply(int retVal, const QString& response);
    QString lastLinuxCommand() const { return linuxCommand; }

    // What the board was sent.
    QJsonArray lastMeterInfo() const { return meterInfo; }
    QJsonObject lastMeterReadings() const { return meterReadings; }
    int savedResultsCount() const { return saveCount; }

    static QString relayName(int relay) { return QStringLiteral("relay%1").arg(relay); }

    // Defaults a board reports before a test scripts anything.
    static QJsonObject defaultConfiguration();
    static QJsonObject defaultFixedConfig();
    static QJsonObject defaultUserPreferences();
    static QJsonObject defaultStatus();

private:
    void install();
    void on(const QString& command, const QString& type,
            std::function<QJsonObject(const QJsonObject&)> handler);
    QJsonObject getDocument(const QString& type, const QJsonValue& payload) const;

    FakeInstrument fake;
    QString softwareName = QStringLiteral("Vorel");
    QJsonValue softwareRev = QStringLiteral("3.2.1r");
    QJsonObject configuration;
    QJsonObject fixedConfig;
    QJsonObject userPreferences;
    QJsonObject systemStatus;
    QJsonObject activeSequence;
    QJsonArray sequenceResults;
    std::function<void(FakeVorel&)> sequenceStartStep;
    bool iterationMoves = false;
    QMap<QString, bool> omitted;
    QMap<QString, QJsonObject> errors;

    QMap<QString, QString> waveforms;
    QMap<int, QMap<QString, bool>> relays;
    QMap<int, int> forms;
    int k8800RetVal = 0;
    QString k8800Response;
    QString k8800Command;
    QByteArray customResponse;
    int linuxRetVal = 0;
    QString linuxResponse;
    QString linuxCommand;
    QJsonArray meterInfo;
    QJsonObject meterReadings;
    int saveCount = 0;
};
