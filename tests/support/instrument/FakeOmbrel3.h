#pragma once

#include "support/instrument/FakeInstrument.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

// An Ombrel3 instrument-transformer test set for tests: a FakeInstrument
// whose handlers answer the family's commands from scripted documents (JSON
// as the test set sends it) and keep what they are sent (preferences,
// configuration, CT information and ratio). The test steps the status.
//
// Runs act on the status as the test set does: a started sequence puts it
// in "sequence" mode, a cancel back to "idle", and an answer to a prompt
// ends the wait. Every request is recorded by the instrument.
//
// Replies are built from plain JSON, never with the project's document
// classes, so that they check the driver rather than echo it.
class FakeOmbrel3 : public QObject
{
    Q_OBJECT

public:
    explicit FakeOmbrel3(const QString& address, QObject* parent = nullptr);

    FakeInstrument& instrument() { return fake; }
    bool start() { return fake.start(); }
    QString address() const { return fake.address(); }

    // Scripted documents answered by the "get" commands.
    void setConfiguration(const QJsonObject& config) { configuration = config; }
    QJsonObject currentConfiguration() const { return configuration; }
    void setFixedConfig(const QJsonObject& fixed) { fixedConfig = fixed; }
    void setUserPreferences(const QJsonObject& prefs) { userPreferences = prefs; }
    QJsonObject currentUserPreferences() const { return userPreferences; }
    void setActiveSequence(const QJsonObject& sequence) { activeSequence = sequence; }
    // Any JSON value, to send results of the wrong shape too.
    void setSequenceResults(const QJsonValue& results) { sequenceResults = results; }

    // The live status as the test set sends it, and steps of it.
    QJsonObject status() const { return systemStatus; }
    void setStatus(const QJsonObject& status) { systemStatus = status; }
    void updateStatus(const QJsonObject& changes);
    void setOperatingMode(const QString& wireName);
    void setWaitState(const QString& wireName, const QString& message = QString(),
                      const QStringList& buttons = QStringList());
    void setActiveTest(int testIndex, int testIteration);

    // Replies of code 0 without the payload member of a "get".
    void setOmitPayload(const QString& type, bool omit);
    // Answers one command with an instrument error instead.
    void setCommandError(const QString& command, const QString& type, int code, const QString& text);
    void clearCommandError(const QString& command, const QString& type);

    // What the test set was sent.
    QJsonArray lastCtInfo() const { return systemStatus.value("ctInfo").toArray(); }
    QJsonValue lastRatio() const { return systemStatus.value("testRatio"); }
    QJsonObject lastBypass() const { return bypass; }
    // The sequence of the last "run sequenceMode".
    QJsonObject lastStartedSequence() const { return activeSequence; }
    // The "waitState" answers, oldest first ({"type", "response"} objects).
    QJsonArray waitStateReplies() const { return replies; }
    int startedRuns() const { return runsStarted; }
    // Held: a started run leaves the status as it is until showHeldRun(),
    // as a test set that reports the run late.
    void setHoldRunStatus(bool hold) { holdRunStatus = hold; }
    void showHeldRun();
    int cancelledRuns() const { return runsCancelled; }
    // Plays every started run to its end as a test set does, one step each
    // `stepMs`: for each test and iteration of the sequence in turn, all
    // active TUTs are configured, measured and reported (passed); then the
    // set goes back to idle with the results keyed, as it keeps them.
    // 0 (the default) leaves runs to the test.
    void setPlaysRuns(int stepMs) { playStepMs = stepMs; }
    QStringList engineeringCommands() const { return engCommands; }

    // Defaults as a test set of this family reports them (hand-written).
    static QJsonObject defaultConfiguration();
    static QJsonObject defaultFixedConfig();
    static QJsonObject defaultUserPreferences();
    static QJsonObject defaultStatus();

private:
    void install();
    void startPlay();
    void playStep();
    void finishPlay();
    QVector<int> activeTuts() const;
    QJsonObject reply(const QString& command, const QString& type, const QJsonValue& payload) const;
    bool hasError(const QString& command, const QString& type, QJsonObject* error) const;

    FakeInstrument fake;
    QJsonObject configuration;
    QJsonObject fixedConfig;
    QJsonObject userPreferences;
    QJsonObject systemStatus;
    QJsonObject activeSequence;
    QJsonValue sequenceResults;
    QSet<QString> omitted;
    QHash<QString, QJsonObject> errors;

    QJsonObject bypass;
    QStringList engCommands;
    QJsonArray replies;
    int runsStarted = 0;
    bool holdRunStatus = false;
    int runsCancelled = 0;

    struct PlayStep
    {
        QJsonObject setup;
        int iteration = 0;
    };
    int playStepMs = 0;
    QTimer playTimer;
    QVector<PlayStep> plan;
    int planAt = 0;
    int phase = 0;
};
