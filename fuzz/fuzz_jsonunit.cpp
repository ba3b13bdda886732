// Bytes from an instrument into JsonUnit's receive path: the frame cutter,
// the uuid scan, the JSON parse, the reply dispatch to pending requests and
// the flood guard. The unit's
// socket is an in-memory one: what it sends is kept and dropped, and no
// peer, descriptor or wait is involved.
#include "FuzzSupport.h"
#include "MemorySocket.h"

#include "protocol/JsonUnit.h"

#include <QJsonObject>

#include <memory>

namespace {

class FuzzUnit : public JsonUnit
{
public:
    FuzzUnit()
        : JsonUnit(QStringLiteral("127.55.0.1"))
        , socket(new MemorySocket)
    {
        replaceSocket(socket);
    }
    using JsonUnit::receiveBytes;
    MemorySocket* socket;
};

struct Outcome
{
    int calls = 0;
    ErrorCodeString result;
    QJsonObject reply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    const int requests = in.byte() % 5;
    const quint8 limitChoice = in.byte();
    const int sliceSize = 1 + in.byte();

    {
        FuzzUnit unit;
        FUZZ_CHECK(unit.isConnected());
        static const int limits[] = {16, 256, 4096, FrameSplitter::defaultLimit};
        unit.setReceiveLimit(limits[limitChoice % 4]);
        // Bit 2: the core's guard, which cuts a flooding peer off.
        const bool guarded = (limitChoice & 4) != 0;
        unit.setFloodGuard(guarded);
        int floods = 0;
        QObject::connect(&unit, &JsonUnit::floodDetected, [&floods]() { ++floods; });

        std::vector<std::shared_ptr<Outcome>> outcomes;
        for (int i = 0; i < requests; ++i) {
            auto outcome = std::make_shared<Outcome>();
            outcomes.push_back(outcome);
            const QString uuid = QStringLiteral("u%1").arg(i);
            QJsonObject request{{QStringLiteral("command"), QStringLiteral("get")},
                                {QStringLiteral("type"), QStringLiteral("systemStatus")},
                                {QStringLiteral("uuid"), uuid}};
            // The first reply sends a follow-up request from inside its callback.
            const bool nested = i == 0;
            unit.asyncSendRecievePacket(
                request, 60000,
                [outcome, nested, &unit](const ErrorCodeString& result, const QJsonObject& reply) {
                    ++outcome->calls;
                    outcome->result = result;
                    outcome->reply = reply;
                    if (nested)
                        unit.asyncSendRecievePacket(QJsonObject{{QStringLiteral("uuid"),
                                                                 QStringLiteral("u9")}},
                                                    60000, [](const ErrorCodeString&, const QJsonObject&) {});
                });
        }

        while (in.remaining() > 0) {
            unit.receiveBytes(in.take(static_cast<size_t>(sliceSize)));
            unit.socket->takeWritten();
        }

        for (int i = 0; i < requests; ++i) {
            const Outcome& outcome = *outcomes[static_cast<size_t>(i)];
            FUZZ_CHECK(outcome.calls <= 1);
            if (outcome.calls == 1) {
                // Only the reply naming this request ends it, and success
                // needs an errorCode of exactly 0.
                FUZZ_CHECK(outcome.reply.value(QStringLiteral("uuid")).toString()
                           == QStringLiteral("u%1").arg(i));
                if (outcome.result.errorCode == 0)
                    FUZZ_CHECK(outcome.reply.value(QStringLiteral("errorCode")).toDouble() == 0.0
                               && outcome.reply.value(QStringLiteral("errorCode")).isDouble());
            }
        }
        FUZZ_CHECK(unit.pendingRequestCount() <= requests + 1);
        // Cut off once at most, and only with the guard on.
        FUZZ_CHECK(floods <= (guarded ? 1 : 0));
        FUZZ_CHECK(floods == 0 || !unit.isConnected());
    }
    // What was left for deletion later goes now, so nothing piles up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
