#pragma once

#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QJsonValue>
#include <QString>
#include <QVector>

#include <functional>

class FakeInstrument;

// The metrology commands of an instrument, added to any fake: calibration
// get and set, acquisition start and status, time- and frequency-domain
// results, calibration modes and the shell command. The results come from a
// scripted signal (per channel an rms value and a phase, from a source the
// test supplies) seen through the instrument's gain and phase errors:
// measured rms = true rms x gain, measured phase = true phase + error.
// Power pair k joins voltage channel k and current channel k + 3.
//
// Replies are written from plain JSON; the handlers run in the fake's thread.
class FakeMetrology
{
public:
    struct Signal
    {
        QVector<double> rms;   // per channel
        QVector<double> phase; // per channel, degrees
    };
    using Source = std::function<Signal()>;

    FakeMetrology(FakeInstrument& instrument, int channelCount = 10);

    // What the instrument is fed (default: nothing, all zero).
    void setSource(Source source) { signalSource = std::move(source); }
    // A fixed signal: voltage on channels 0-2 at 0 degrees, current on 3-5
    // at `phase`.
    void setFixedSignal(double voltage, double current, double phase);
    void setGain(int channel, double gain);
    void setPhaseError(int channel, double degrees);

    // The calibration served by getCalibration (as the instrument sends it)
    // and the last one received by setCalibration.
    void setCalibration(const QJsonValue& calibration) { served = calibration; }
    QJsonValue calibration() const { return served; }
    int calibrationsSet() const { return setCount; }

    // getStatus answers "running" this many times after each start.
    void setBusyReads(int reads) { busyReads = reads; }
    int acquisitionsStarted() const { return starts; }
    QJsonObject lastAcquire() const { return acquire; }

    // Modes entered (gotoExternalCalMode, ...), in order.
    QVector<QString> modes() const { return modeLog; }

    // linuxCommand: the reply's "response" and error code.
    void setLinuxReply(int code, const QString& response);
    QVector<QString> linuxCommands() const { return commands; }

    // Fails one metrology request type with the code and text (0: clear).
    void setError(const QString& type, int code, const QString& text);

    // The measured values for the current signal.
    Signal measured() const;

private:
    QJsonObject reply(const QString& type, const QJsonObject& request);
    QJsonObject fdResults() const;
    QJsonObject tdResults() const;

    FakeInstrument& fake;
    int channels;
    Source signalSource;
    QVector<double> gains;
    QVector<double> phaseErrors;
    QJsonValue served;
    int setCount = 0;
    int busyReads = 1;
    int busyLeft = 0;
    int starts = 0;
    QJsonObject acquire;
    QVector<QString> modeLog;
    int linuxCode = 0;
    QString linuxResponse;
    QVector<QString> commands;
    QHash<QString, QPair<int, QString>> errors;
};
