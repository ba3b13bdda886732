/*
 * Plays the instrument's side of a line-based query dialogue. Bytes reach onBytes() on the link's
 * thread, are cut into lines and logged, and answer() picks the reply from the scripted state. The
 * setters and readers may run on another thread, so one mutex guards that state and the log.
 * Scripted replies go out as given and must carry their own line end.
 */
#include "support/bench/FakeFluke.h"

bool FakeFluke::open()
{
    return link.open([this](const QByteArray& bytes) { onBytes(bytes); });
}

void FakeFluke::pushError(const QByteArray& a)
{
    std::lock_guard<std::mutex> guard(lock);
    errors.append(a);
}

void FakeFluke::setStuckError(const QByteArray& a)
{
    std::lock_guard<std::mutex> guard(lock);
    stuck = a;
}

void FakeFluke::setNoErrorLine(const QByteArray& line)
{
    std::lock_guard<std::mutex> guard(lock);
    noError = line;
}

void FakeFluke::setConditionAnswers(const QList<QByteArray>& answers)
{
    std::lock_guard<std::mutex> guard(lock);
    conditions = answers;
}

void FakeFluke::setFitted(bool phase2, bool phase3)
{
    std::lock_guard<std::mutex> guard(lock);
    fitted2 = phase2;
    fitted3 = phase3;
}

void FakeFluke::setEnergyAnswers(const QList<QByteArray>& answers)
{
    std::lock_guard<std::mutex> guard(lock);
    energy = answers;
}

void FakeFluke::setSilent(bool s)
{
    std::lock_guard<std::mutex> guard(lock);
    silent = s;
}

void FakeFluke::setPieceSize(int size)
{
    std::lock_guard<std::mutex> guard(lock);
    pieceSize = size;
}

QVector<QByteArray> FakeFluke::lines() const
{
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

int FakeFluke::queryCount(const QByteArray& query) const
{
    // Takes no lock itself, because lines() does and the mutex is not recursive.
    return static_cast<int>(lines().count(query));
}

// Called with the mutex held. A stuck error leaves the queued ones in place; otherwise each query
// uses up one.
QByteArray FakeFluke::answer(const QByteArray& line)
{
    if (line == "SYST:ERR?") {
        if (!stuck.isEmpty())
            return stuck;
        return errors.isEmpty() ? noError : errors.takeFirst();
    }
    // An answer is taken off while more than one is left: A, B gives A, B, B. An empty list gives
    // 0.
    if (line == "STAT:OPER:COND?")
        return conditions.size() > 1 ? conditions.takeFirst() : conditions.value(0, "0\r\n");
    if (line == "SOUR:PHASE2:FITT?")
        return fitted2 ? "1\r\n" : "0\r\n";
    if (line == "SOUR:PHASE3:FITT?")
        return fitted3 ? "1\r\n" : "0\r\n";
    // Index 10 is the phase digit: SOUR:PHASE2:MOD? gives "6105A-P2".
    if (line.startsWith("SOUR:PHASE") && line.endsWith(":MOD?"))
        return "\"6105A-P" + line.mid(10, 1) + "\"\r\n";
    if (line.startsWith("SOUR:PHASE") && line.endsWith(":SER?"))
        return "\"S100" + line.mid(10, 1) + "\"\r\n";
    if (line.startsWith("SOUR:ENER:RES?"))
        return energy.isEmpty() ? QByteArray("0,0,0,0\r\n") : energy.takeFirst();
    return "1\r\n";
}

void FakeFluke::onBytes(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> guard(lock);
    pending += bytes;
    int end = -1;
    while ((end = pending.indexOf('\n')) >= 0) {
        QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Logged before the filter, so adapter lines, plain commands and withheld queries appear
        // in lines() too.
        log.append(line);
        if (silent || line.startsWith("++") || !line.contains('?'))
            continue;
        const QByteArray reply = answer(line);
        if (pieceSize <= 0) {
            link.send(reply);
            continue;
        }
        // A 10-byte reply in pieces of 4 goes out as 4, 4 and 2 bytes, delayed by 0, 20 and 40 ms.
        for (int i = 0; i < reply.size(); i += pieceSize)
            link.send(reply.mid(i, pieceSize), 20 * (i / pieceSize));
    }
}
