#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QVector>

class WfgSetup;

// The Fluke 6105A power standard (80 A option) behind a USB-to-GPIB adapter
// seen as a serial port (115200 baud, 8N1, no flow control). SCPI command
// lines end with CR LF, answers with LF; lines beginning "++" are the
// adapter's. Every call blocks. The port opens on the first exchange and is
// closed by a failed one.
class Fluke_6105AE80A : public QSerialPort
{
    Q_OBJECT

public:
    static constexpr int writeTimeoutMs = 3000;
    static constexpr int answerTimeoutMs = 10000;
    // Largest answer taken.
    static constexpr int maxAnswerBytes = 65536;
    // Error-queue reads before clearErrors gives up.
    static constexpr int maxClearRounds = 32;

    Fluke_6105AE80A(const QString& portName, QObject* parent = nullptr);
    ~Fluke_6105AE80A() override;

    ErrorCodeString transact(const QByteArray& command, QByteArray& answer, bool clearQueue);
    ErrorCodeString clearErrors();
    ErrorCodeString sendErrorQuery();
    ErrorCodeString readErrorQueue(ErrorCodeString& entry);
    static ErrorCodeString parseErrorReply(const QString& answer);

    ErrorCodeString outputOff();
    ErrorCodeString readOperationCondition(bool& active);
    ErrorCodeString readPhaseCount(int& count);
    ErrorCodeString readPhaseModules(QStringList& models);
    ErrorCodeString readPhaseSerials(QStringList& serials);
    ErrorCodeString readPhaseSoftwareRevisions(QStringList& revisions);

    static QByteArray voltageRange(double volts);
    static QByteArray currentRange(double amperes);
    // Angles as sent: negated, in [-180, 180); a current's relative to the
    // voltage of its phase module.
    static double voltageAngle(double voltagePhase);
    static double currentAngle(double voltagePhase, double currentPhase);

    ErrorCodeString setupSource(const WfgSetup& setup);
    ErrorCodeString setupEnergyTest(const WfgSetup& setup, double meterConstant, double warmUpSeconds,
                                    double testSeconds);
    ErrorCodeString readEnergyResults(QVector<double>& first, QVector<double>& second, QVector<double>& third);
    static int energyTestWaitMs(double previousCurrent, double current, bool changing);

    // Scales the time-outs (1: as built).
    void setWaitScale(double scale) { waitScale = scale; }

private:
    // Collects bytes until an LF; false past the wait, the deadline or the cap.
    bool collectAnswer(QByteArray& answer);
    ErrorCodeString readPhaseTexts(const char* query, QStringList& list);
    QByteArray sourceLines(const WfgSetup& setup, int phases) const;
    ErrorCodeString runSetup(const QByteArray& commands);
    int scaled(int ms) const;

    double waitScale = 1.0;
};
