// Prints what the largest "sequenceResults" reply a connection of the core
// accepts costs the thread that reads it, when the reply is made of many
// small objects: how long the step that takes its last bytes holds the
// event loop (cutting, parsing and reading the results), and how far the
// process's resident memory rises above where it was. Once with the receive
// limit as the only bound, once with the bound the drivers ask with.
//
// The reply is fed in pieces of 64 KiB to a unit connected to a fake that
// answers nothing, at its own loopback address (127.20.201.1, port 1235).

#include "protocol/JsonUnit.h"
#include "records/MeterSequenceResult.h"
#include "support/PeakMemory.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include <malloc.h>

namespace {

const QString benchAddress = QStringLiteral("127.20.201.1");
constexpr qint64 coreReceiveLimit = 16 * 1024 * 1024;
constexpr int piece = 64 * 1024;

class FedUnit : public JsonUnit
{
public:
    using JsonUnit::JsonUnit;
    using JsonUnit::receiveBytes;
};

// A reply to `uuid` of at most `bytes` bytes with its end byte, its keys in
// the order Qt writes them: an array of meter sequence results of one test
// result each, both nearly empty.
QByteArray smallObjectsReply(const QString& uuid, qint64 bytes, int* objects)
{
    const QByteArray head = "{\"errorCode\":0,\"sequenceResults\":[";
    const QByteArray tail = "],\"uuid\":\"" + uuid.toUtf8() + "\"}";
    const QByteArray one = "{\"recordKey\":0,\"results\":[{\"testIndex\":1}]}";
    const qint64 room = bytes - 1 - head.size() - tail.size();
    const int count = int((room + 1) / (one.size() + 1));
    QByteArray frame;
    frame.reserve(int(bytes));
    frame += head;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            frame += ',';
        frame += one;
    }
    frame += tail;
    frame += '\0';
    *objects = count;
    return frame;
}

struct Cost
{
    int bytes = 0;
    int objects = 0;
    int read = -1;
    bool answered = false;
    ErrorCodeString result{-1, QString()};
    qint64 lastStepNs = 0;
    qint64 allNs = 0;
    qint64 startKiB = -1;
    qint64 peakKiB = -1;
};

// Asks for the sequence results with `bound` as a status change does and
// feeds the largest reply that bound and the receive limit let in.
Cost measure(FedUnit& unit, qint64 bound)
{
    Cost cost;
    const qint64 largest = qMin(bound, coreReceiveLimit - 1024);
    const QString uuid = QStringLiteral("bench-sequence-results");
    const QJsonObject request{{QStringLiteral("command"), QStringLiteral("get")},
                              {QStringLiteral("type"), QStringLiteral("sequenceResults")},
                              {QStringLiteral("uuid"), uuid}};
    {
        const JsonUnit::MeteredSends metered(unit);
        unit.asyncSendRecieveGetData<QVector<MeterSequenceResult>>(
            request, QStringLiteral("sequenceResults"), 60000,
            [&cost](ErrorCodeString err, QVector<MeterSequenceResult> list) {
                cost.answered = true;
                cost.result = err;
                cost.read = list.size();
            },
            bound);
    }
    const QByteArray frame = smallObjectsReply(uuid, largest + 1, &cost.objects);
    cost.bytes = frame.size() - 1;
    cost.startKiB = PeakMemory::residentKiB();
    if (!PeakMemory::resetPeak())
        cost.startKiB = -1;
    QElapsedTimer all;
    all.start();
    for (int at = 0; at < frame.size() && unit.isConnected(); at += piece) {
        const QByteArray bytes = frame.mid(at, piece);
        QElapsedTimer step;
        step.start();
        unit.receiveBytes(bytes);
        cost.lastStepNs = step.nsecsElapsed();
    }
    cost.allNs = all.nsecsElapsed();
    cost.peakKiB = PeakMemory::peakKiB();
    return cost;
}

// Hands what the last measurement freed back to the system, so that the next
// one starts from the same resident size.
void releaseFreedMemory()
{
    malloc_trim(0);
}

void print(const char* name, const Cost& cost)
{
    std::printf("  %s: %d bytes, %d results of one test each, %s (%d read)\n", name, cost.bytes, cost.objects,
                cost.answered ? qPrintable(QStringLiteral("answered with code %1").arg(cost.result.errorCode))
                              : "not answered",
                cost.read);
    std::printf("    the step with its last bytes held the event loop %.0f ms (all %d pieces %.0f ms)\n",
                cost.lastStepNs / 1e6, (cost.bytes + piece) / piece, cost.allNs / 1e6);
    if (cost.startKiB >= 0 && cost.peakKiB >= 0)
        std::printf("    resident memory rose %.0f MB above the %.0f MB before it\n",
                    (cost.peakKiB - cost.startKiB) / 1024.0, cost.startKiB / 1024.0);
    else
        std::printf("    peak memory not available\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeInstrument::installTestSuffix();

    FakeInstrumentOnThread fake(benchAddress);
    fake.setFault(FakeInstrument::Fault::NoReply);
    fake.setRecording(false);
    if (!fake.start()) {
        std::printf("cannot listen on %s:%d\n", qPrintable(benchAddress), FakeInstrument::port);
        return 1;
    }
    FedUnit unit(benchAddress);
    if (!unit.connectToUnit(2000)) {
        std::printf("cannot connect to %s\n", qPrintable(benchAddress));
        return 1;
    }
    unit.setFloodGuard(true);
    unit.setReceiveLimit(int(coreReceiveLimit));

    std::printf("The largest \"sequenceResults\" reply of small objects a connection of the core reads:\n");
    const Cost bulk = measure(unit, JsonUnit::bulkReplyBytes);
    print("bounded by the receive limit alone", bulk);
    releaseFreedMemory();
    const qint64 bound = JsonUnit::getReplyBytes(QStringLiteral("sequenceResults"));
    const Cost bounded = measure(unit, bound);
    print(qPrintable(QStringLiteral("bounded as the driver asks (%1 bytes)").arg(bound)), bounded);
    const bool ok = bulk.answered && bulk.result.errorCode == 0 && bounded.answered && bounded.result.errorCode == 0;
    return ok ? 0 : 1;
}
