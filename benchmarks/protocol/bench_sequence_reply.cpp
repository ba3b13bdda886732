// Prints what the largest "sequenceResults" reply a connection of the core
// accepts costs the thread that reads it, when the reply is made of many
// small objects: how long the step that takes its last bytes holds the
// event loop (cutting, parsing and reading the results), and how far the
// process's resident memory rises above where it was.
//
// The reply is fed in pieces of 64 KiB to a unit connected to a fake that
// answers nothing, at its own loopback address (127.20.201.1, port 1235).

#include "protocol/JsonUnit.h"
#include "records/MeterSequenceResult.h"
#include "support/PeakMemory.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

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

    // The largest reply the bound of the request and the receive limit let in.
    const qint64 bound = qMin(JsonUnit::getReplyBytes(QStringLiteral("sequenceResults")), coreReceiveLimit - 1024);
    const QString uuid = QStringLiteral("bench-sequence-results");
    const QJsonObject request{{QStringLiteral("command"), QStringLiteral("get")},
                              {QStringLiteral("type"), QStringLiteral("sequenceResults")},
                              {QStringLiteral("uuid"), uuid}};
    int results = -1;
    ErrorCodeString result(-1, QString());
    bool answered = false;
    {
        // Asked for as a status change asks for it.
        const JsonUnit::MeteredSends metered(unit);
        unit.asyncSendRecieveGetData<QVector<MeterSequenceResult>>(
            request, QStringLiteral("sequenceResults"), 60000,
            [&](ErrorCodeString err, QVector<MeterSequenceResult> list) {
                answered = true;
                result = err;
                results = list.size();
            },
            JsonUnit::getReplyBytes(QStringLiteral("sequenceResults")));
    }
    int objects = 0;
    const QByteArray frame = smallObjectsReply(uuid, bound + 1, &objects);

    const qint64 startKiB = PeakMemory::residentKiB();
    const bool peakReset = PeakMemory::resetPeak();
    QElapsedTimer all;
    all.start();
    qint64 lastStepNs = 0;
    for (int at = 0; at < frame.size() && unit.isConnected(); at += piece) {
        const QByteArray bytes = frame.mid(at, piece);
        QElapsedTimer step;
        step.start();
        unit.receiveBytes(bytes);
        lastStepNs = step.nsecsElapsed();
    }
    const qint64 allNs = all.nsecsElapsed();
    const qint64 peakKiB = PeakMemory::peakKiB();

    std::printf("Largest \"sequenceResults\" reply of small objects (bound %lld bytes):\n",
                static_cast<long long>(bound));
    std::printf("  %d bytes, %d results of one test each: %s (%d results read)\n", frame.size() - 1, objects,
                answered ? qPrintable(QStringLiteral("answered, code %1").arg(result.errorCode)) : "not answered",
                results);
    std::printf("  the step with its last bytes held the event loop %.0f ms (all %d pieces %.0f ms)\n",
                lastStepNs / 1e6, int((frame.size() + piece - 1) / piece), allNs / 1e6);
    if (peakReset && startKiB >= 0 && peakKiB >= 0)
        std::printf("  resident memory rose %.0f MB above the %.0f MB before it\n", (peakKiB - startKiB) / 1024.0,
                    startKiB / 1024.0);
    else
        std::printf("  peak memory not available\n");
    return answered && result.errorCode == 0 ? 0 : 1;
}
