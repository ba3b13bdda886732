/*
 * Drives a Fluke source over a serial port with text commands, blocking the caller until the
 * answer or a time-out. The instrument methods go through transact(), which opens the port when
 * needed, writes the command and collects the answer; after a failure it closes the port, so the
 * next call opens it afresh. The setup methods first ask which phases are fitted, then send one
 * batch of lines that ends with an error query. The answer to that query becomes their result.
 */
#include "bench/Fluke_6105AE80A.h"

#include "records/WfgSetup.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// "%g" keeps six significant digits and may switch to an exponent: 230.5 gives "230.5", 1234567
// gives "1.23457e+06". The decimal sign is a point whatever the system's locale.
QByteArray real(double value)
{
    return QString::asprintf("%g", value).toLatin1();
}

QByteArray upToNul(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// Takes "1" with any surrounding white space or line end; an empty or non-numeric answer counts as
// no.
bool isOne(const QByteArray& answer)
{
    bool ok = false;
    return answer.trimmed().toInt(&ok) == 1 && ok;
}

} // namespace

// Only stores the settings; the port is opened by the first exchange that needs it.
Fluke_6105AE80A::Fluke_6105AE80A(const QString& portName, QObject* parent)
    : QSerialPort(parent)
{
    setPortName(portName);
    setBaudRate(115200, QSerialPort::AllDirections);
    setDataBits(QSerialPort::Data8);
    setParity(QSerialPort::NoParity);
    setStopBits(QSerialPort::OneStop);
    setFlowControl(QSerialPort::NoFlowControl);
}

Fluke_6105AE80A::~Fluke_6105AE80A() = default;

int Fluke_6105AE80A::scaled(int ms) const
{
    return static_cast<int>(std::lround(ms * waitScale));
}

// Returns true once a line feed has arrived. Bytes read together with it stay in the answer, so
// the text may go on after the first line end.
bool Fluke_6105AE80A::collectAnswer(QByteArray& answer)
{
    // Each wait starts afresh, but the answer as a whole has a deadline and
    // a size cap, so a line that streams noise cannot hold the caller.
    const int stageWait = scaled(answerTimeoutMs);
    const qint64 deadline = 10LL * stageWait;
    QElapsedTimer clock;
    clock.start();
    answer.clear();
    while (!answer.contains('\n')) {
        // Checked before each read, so the answer can pass the cap by the last piece read.
        if (answer.size() > maxAnswerBytes)
            return false;
        if (bytesAvailable() <= 0) {
            const qint64 left = deadline - clock.elapsed();
            if (left <= 0)
                return false;
            // The wait is the shorter of the stage time and the time left: with a stage of 1000 ms
            // the whole answer gets 10 s. Bytes that are already there count even when the wait
            // reports failure.
            if (!waitForReadyRead(static_cast<int>(qMin<qint64>(stageWait, left))) && bytesAvailable() <= 0)
                return false;
        }
        answer += readAll();
    }
    return true;
}

// The command must contain a query, because success means that an answer line came back. A command
// without one would run into the time-out and close the port.
ErrorCodeString Fluke_6105AE80A::transact(const QByteArray& command, QByteArray& answer, bool clearQueue)
{
    if (!isOpen() && !open(QIODevice::ReadWrite))
        return ErrorCodeString(401, QStringLiteral("Failed to open serial port"));
    // Emptying the queue first means that an error query in the command reports errors of this
    // command and not of earlier ones.
    if (clearQueue) {
        const ErrorCodeString cleared = clearErrors();
        if (!cleared.isOk()) {
            close();
            return cleared;
        }
    }
    if (write(command) != command.size()) {
        close();
        return ErrorCodeString(402, QStringLiteral("Failed to Write to port"));
    }
    // write() only fills the port's buffer; this wait lets the bytes go out before the time for
    // the answer starts.
    if (!waitForBytesWritten(scaled(writeTimeoutMs))) {
        close();
        return ErrorCodeString(402, QStringLiteral("waitForBytesWritten Failed"));
    }
    if (!collectAnswer(answer)) {
        close();
        return ErrorCodeString(402, QStringLiteral("No response from fluke"));
    }
    return ErrorCodeString();
}

// Asks for one queue entry per round until an answer carries code 0, and gives up after
// maxClearRounds. On failure the port stays open here; transact() closes it when it is the caller.
ErrorCodeString Fluke_6105AE80A::clearErrors()
{
    if (!isOpen() && !open(QIODevice::ReadWrite))
        return ErrorCodeString(401, QStringLiteral("Failed to open serial port"));
    const QByteArray query("SYST:ERR?\r\n");
    for (int round = 0; round < maxClearRounds; ++round) {
        if (write(query) != query.size())
            return ErrorCodeString(402, QStringLiteral("Clear Errors failed. Failed to Write to port"));
        if (!waitForBytesWritten(scaled(writeTimeoutMs)))
            return ErrorCodeString(402, QStringLiteral("Clear Errors failed. waitForBytesWritten Failed"));
        QByteArray answer;
        if (!collectAnswer(answer))
            return ErrorCodeString(402, QStringLiteral("Clear Errors failed. No response from fluke"));
        // Any no-error answer ends it, whatever its line end.
        if (parseErrorReply(QString::fromLatin1(upToNul(answer))).errorCode == 0)
            return ErrorCodeString();
    }
    return ErrorCodeString(402, QStringLiteral("Clear Errors failed. Error queue not emptied"));
}

// Tests the connection only: the answer is dropped, so the result is ok even when the instrument
// reports an error in it.
ErrorCodeString Fluke_6105AE80A::sendErrorQuery()
{
    QByteArray answer;
    return transact("SYST:ERR?\r\n", answer, false);
}

// The return value tells how the exchange went, while `entry` receives the instrument's own error.
// After a failed exchange `entry` is left as it was.
ErrorCodeString Fluke_6105AE80A::readErrorQueue(ErrorCodeString& entry)
{
    QByteArray answer;
    const ErrorCodeString result = transact("SYST:ERR?\r\n", answer, false);
    if (result.isOk())
        entry = parseErrorReply(QString::fromLatin1(upToNul(answer)));
    return result;
}

// Splits at the commas: -222,"Data out of range" gives code -222 and the text with its quotes. An
// empty answer or one without a leading number gives code 0, which counts as no error.
ErrorCodeString Fluke_6105AE80A::parseErrorReply(const QString& answer)
{
    if (answer.isEmpty())
        return ErrorCodeString();
    const QStringList parts = answer.split(QLatin1Char(','));
    ErrorCodeString result;
    bool ok = false;
    const int code = parts[0].toInt(&ok);
    result.errorCode = ok ? code : 0;
    if (parts.size() >= 2)
        result.errorString = parts[1];
    return result;
}

ErrorCodeString Fluke_6105AE80A::outputOff()
{
    // Switch-off and condition query travel in one write, and only the query is answered, so
    // transact() has its one line to wait for.
    const QByteArray command("OUTP:STAT 0\r\nSTAT:OPER:COND?\r\n");
    QByteArray answer;
    ErrorCodeString result = transact(command, answer, false);
    if (!result.isOk())
        return result;
    if (answer.trimmed() == "0")
        return ErrorCodeString();
    // A condition other than 0 earns one repeat of the whole command; if the second answer is not
    // 0 either, the result is code 2.
    result = transact(command, answer, false);
    if (!result.isOk())
        return result;
    if (answer.trimmed() == "0")
        return ErrorCodeString();
    return ErrorCodeString(2, QStringLiteral("Fluke did not respond correctly"));
}

ErrorCodeString Fluke_6105AE80A::readOperationCondition(bool& active)
{
    QByteArray answer;
    const ErrorCodeString result = transact("STAT:OPER:COND?\r\n", answer, false);
    if (result.isOk())
        active = answer.trimmed().toInt() != 0;
    return result;
}

// `count` is input as well as output: it keeps the caller's value when the L2 query fails, so
// callers preset it to 1. The return value follows the L3 query.
ErrorCodeString Fluke_6105AE80A::readPhaseCount(int& count)
{
    QByteArray answer;
    if (transact("SOUR:PHASE2:FITT?\r\n", answer, false).isOk())
        count = isOne(answer) ? 2 : 1;
    const ErrorCodeString result = transact("SOUR:PHASE3:FITT?\r\n", answer, false);
    if (!result.isOk())
        return result;
    if (!isOne(answer))
        return ErrorCodeString();
    // Phases are addressed as 1 to `count`, so a set of L1 and L3 without L2 cannot be expressed
    // and is refused.
    if (count == 1)
        return ErrorCodeString(4, QStringLiteral("Can't use L1 and L3. Connect Second flukle to L2"));
    count = 3;
    return ErrorCodeString();
}

// `query` needs a %1 for the phase number. Texts are appended without clearing the list, and after
// a failure part way the ones already read remain in it.
ErrorCodeString Fluke_6105AE80A::readPhaseTexts(const char* query, QStringList& list)
{
    int count = 1;
    ErrorCodeString result = readPhaseCount(count);
    if (!result.isOk())
        return result;
    for (int n = 1; n <= count; ++n) {
        QByteArray answer;
        result = transact(QString::fromLatin1(query).arg(n).toLatin1(), answer, false);
        if (!result.isOk())
            return result;
        QByteArray text = answer.trimmed();
        text.replace('"', QByteArray());
        list.append(QString::fromLatin1(upToNul(text)));
    }
    return ErrorCodeString();
}

ErrorCodeString Fluke_6105AE80A::readPhaseModules(QStringList& models)
{
    return readPhaseTexts("SOUR:PHASE%1:MOD?\r\n", models);
}

ErrorCodeString Fluke_6105AE80A::readPhaseSerials(QStringList& serials)
{
    return readPhaseTexts("SOUR:PHASE%1:SER?\r\n", serials);
}

ErrorCodeString Fluke_6105AE80A::readPhaseSoftwareRevisions(QStringList& revisions)
{
    revisions.append(QString());
    return ErrorCodeString();
}

// Picks the first range whose upper limit is not below the value: 90 gives "0,90" and 120 gives
// "0,180". Everything above 650 takes the last range.
QByteArray Fluke_6105AE80A::voltageRange(double v)
{
    if (v <= 23)
        return "0,23";
    if (v <= 90)
        return "0,90";
    if (v <= 180)
        return "0,180";
    if (v <= 360)
        return "0,360";
    if (v <= 650)
        return "0,650";
    return "0,1008";
}

// Works like voltageRange(), limits included: 0.3 gives "0.05,0.5", 5 gives "0.5,5", and
// everything above 21 takes "8,80".
QByteArray Fluke_6105AE80A::currentRange(double i)
{
    if (i <= 0.25)
        return "0.05,0.25";
    if (i <= 0.5)
        return "0.05,0.5";
    if (i <= 1)
        return "0.1,1";
    if (i <= 2)
        return "0.2,2";
    if (i <= 5)
        return "0.5,5";
    if (i <= 10)
        return "1,10";
    if (i <= 21)
        return "2,21";
    return "8,80";
}

// Negates the phase and wraps it into -180 up to, but not including, 180: 90 gives -90, 270 gives
// 90, 180 gives -180. std::fmod() keeps the sign of its operand, hence the added 360 and the
// second call.
double Fluke_6105AE80A::voltageAngle(double voltagePhase)
{
    return std::fmod(std::fmod(180.0 - voltagePhase, 360.0) + 360.0, 360.0) - 180.0;
}

// The voltage phase minus the current phase, wrapped the same way: 0 and 30 give -30, 240 and 30
// give -150.
double Fluke_6105AE80A::currentAngle(double voltagePhase, double currentPhase)
{
    return std::fmod(std::fmod(voltagePhase - currentPhase + 180.0, 360.0) + 360.0, 360.0) - 180.0;
}

QByteArray Fluke_6105AE80A::sourceLines(const WfgSetup& setup, int phases) const
{
    QByteArray lines;
    for (int n = 1; n <= phases; ++n) {
        const QByteArray p = "SOUR:PHAS" + QByteArray::number(n);
        // Channels 0 to 2 are the voltages and 3 to 5 the currents, so phase 2 reads channels 1
        // and 4.
        const auto voltage = setup.getChannel(n - 1);
        const auto current = setup.getChannel(n + 2);
        // Va has no phase of its own.
        const double voltagePhase = n == 1 ? 0.0 : voltage.phase;
        // A negative rms switches the channel off. Zero still programs it, with amplitude 0 in the
        // lowest range.
        if (voltage.rms >= 0) {
            lines += p + ":VOLT:RANG " + voltageRange(voltage.rms) + "\r\n";
            lines += p + ":VOLT:MHAR:HARM1 " + real(voltage.rms) + "," + real(voltageAngle(voltagePhase)) + "\r\n";
            lines += p + ":VOLT:MHAR:STAT 0\r\n";
            lines += p + ":VOLT:STAT ON\r\n";
        } else {
            lines += p + ":VOLT:STAT OFF\r\n";
        }
        if (current.rms >= 0) {
            lines += p + ":CURR:RANG " + currentRange(current.rms) + "\r\n";
            lines += p + ":CURR:BAND LOW\r\n";
            lines += p + ":CURR:MHAR:HARM1 " + real(current.rms) + ","
                     + real(currentAngle(voltagePhase, current.phase)) + "\r\n";
            lines += p + ":CURR:MHAR:STAT 0\r\n";
            lines += p + ":CURR:STAT ON\r\n";
        } else {
            lines += p + ":CURR:STAT OFF\r\n";
        }
    }
    return lines;
}

// Expects a batch whose only query is the closing SYST:ERR?. The result is either the failure of
// the exchange or the error the instrument reports for the batch.
ErrorCodeString Fluke_6105AE80A::runSetup(const QByteArray& commands)
{
    QByteArray answer;
    const ErrorCodeString result = transact(commands, answer, true);
    if (!result.isOk())
        return result;
    return parseErrorReply(QString::fromLatin1(upToNul(answer)));
}

ErrorCodeString Fluke_6105AE80A::setupSource(const WfgSetup& setup)
{
    int phases = 1;
    const ErrorCodeString result = readPhaseCount(phases);
    if (!result.isOk())
        return result;
    // The output goes off before anything is changed and on again only after the source lines.
    QByteArray commands = "OUTP:STAT 0\r\n*RST\r\n++addr 18\r\nUNIT:MHAR:VOLT ABS\r\nUNIT:MHAR:CURR ABS\r\n";
    commands += "SOUR:FREQ " + real(setup.frequency) + "\r\n";
    commands += sourceLines(setup, phases);
    // The error query comes last so that its answer also covers the switch-on.
    commands += "OUTP:SENS ON\r\nOUTP:STAT 1\r\nSYST:ERR?\r\n";
    return runSetup(commands);
}

ErrorCodeString Fluke_6105AE80A::setupEnergyTest(const WfgSetup& setup, double meterConstant, double warmUpSeconds,
                                                 double testSeconds)
{
    int phases = 1;
    const ErrorCodeString result = readPhaseCount(phases);
    if (!result.isOk())
        return result;
    // Unlike setupSource(), this batch sends no *RST.
    QByteArray commands = "OUTP:STAT 0\r\n++addr 18\r\nUNIT:MHAR:VOLT ABS\r\nUNIT:MHAR:CURR ABS\r\n";
    commands += "SOUR:FREQ " + real(setup.frequency) + "\r\n";
    commands += sourceLines(setup, phases);
    commands += "SOUR:ENER:MODE TCO\r\nSOUR:ENER:UNIT REAL\r\n";
    commands += "SOUR:ENER:TEST:DUR SEC," + real(testSeconds) + "\r\n";
    commands += "SOUR:ENER:WUP:DUR SEC," + real(warmUpSeconds) + "\r\n";
    commands += "SOUR:ENER:MUT:SOUR CH1TO6\r\n";
    for (int n = 1; n <= 6; ++n)
        commands += "SOUR:ENER:WUP:PSOU CH" + QByteArray::number(n) + "\r\n";
    for (int n = 1; n <= 6; ++n)
        commands += "SOUR:ENER:TEST:PSOU CH" + QByteArray::number(n) + "\r\n";
    commands += "SOUR:ENER:MUT:CONS:UNIT WHPI\r\n";
    commands += "SOUR:ENER:MUT:CONS " + real(meterConstant) + "\r\n";
    commands += "OUTP:SENS ON\r\nOUTP:STAT 1\r\nSYST:ERR?\r\n";
    return runSetup(commands);
}

// The three lists are filled together, so they keep equal lengths; after a failure they hold the
// channels read before it.
ErrorCodeString Fluke_6105AE80A::readEnergyResults(QVector<double>& first, QVector<double>& second,
                                                   QVector<double>& third)
{
    first.clear();
    second.clear();
    third.clear();
    for (int n = 1; n <= 6; ++n) {
        QByteArray answer;
        const ErrorCodeString result = transact("SOUR:ENER:RES? CH" + QByteArray::number(n) + "\r\n", answer, true);
        if (!result.isOk())
            return result;
        const QList<QByteArray> fields = answer.split(',');
        if (fields.size() != 4)
            return ErrorCodeString(402, QStringLiteral("Fluke gave wrong response!"));
        // The second field goes to `second` and the third to `first`; the fourth is scaled by
        // 10000. An answer "x,12,10,0.0005" appends 10 to `first`, 12 to `second` and 5 to
        // `third`.
        second.append(fields[1].toDouble());
        first.append(fields[2].toDouble());
        third.append(fields[3].trimmed().toDouble() * 10000.0);
    }
    return ErrorCodeString();
}

// Only a changed current above 10 and up to 80 waits longer than 15 s, in proportion to the top of
// its current range: 10.5 gives 90 s and 21 gives 180 s. Just above 21 the scale changes to 80, so
// 22 gives 49.5 s.
int Fluke_6105AE80A::energyTestWaitMs(double previousCurrent, double current, bool changing)
{
    if (!changing || current == previousCurrent)
        return 15000;
    if (current > 10 && current <= 21)
        return static_cast<int>(std::lround(180000.0 * current / 21.0));
    if (current > 21 && current <= 80)
        return static_cast<int>(std::lround(180000.0 * current / 80.0));
    return 15000;
}
