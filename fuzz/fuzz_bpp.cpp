// Bytes from an old test board into the packet protocol's frame parser.
// The input is a list of requests, then steps: raw bytes, a well-formed
// frame (so the CRC does not stop the fuzzer at the first packet) or a
// turn of the event loop that lets the stage timer run out.
#include "FuzzSupport.h"

#include "bench/I_BppController.h"

#include <QIODevice>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Bytes fed in memory. The device has a size (what was read or written so
// far plus what waits), so that readAll takes what waits in one piece
// instead of growing a 16 KB buffer for every read.
class FeedDevice : public QIODevice
{
public:
    FeedDevice() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    void feed(const QByteArray& bytes)
    {
        pending.append(bytes);
        emit readyRead();
    }

    qint64 size() const override { return pos() + pending.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int n = int(qMin<qint64>(maxSize, pending.size()));
        std::memcpy(data, pending.constData(), static_cast<size_t>(n));
        pending.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64 size) override { return size; }

private:
    QByteArray pending;
};

class FeedController : public I_BppController
{
public:
    FeedController() { attachIoDevice(); }
    QIODevice* ioDevice() const override { return const_cast<FeedDevice*>(&device); }
    QString description() const override { return QStringLiteral("fuzz"); }
    FeedDevice device;
};

struct Outcome
{
    int calls = 0;
    ErrorCodeString result;
    QByteArray data;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);

    auto controller = std::make_unique<FeedController>();
    const int requests = 1 + in.byte() % 4;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<int> expected;
    for (int i = 0; i < requests; ++i) {
        auto outcome = std::make_shared<Outcome>();
        outcomes.push_back(outcome);
        const quint8 choice = in.byte();
        const int expectedLength = choice < 64 ? 0 : choice < 128 ? -1 : (choice - 128) % 24;
        expected.push_back(expectedLength);
        // Header 0x10+i, 0x20, 0; a time-out of 0 ends a stage at the next turn
        // of the event loop.
        controller->asyncSendRecievePacket(quint8(0x10 + i), 0x20, 0, QByteArray(1, char(i)),
                                           expectedLength, 0,
                                           [outcome](ErrorCodeString result, QByteArray bytes) {
                                               ++outcome->calls;
                                               outcome->result = result;
                                               outcome->data = bytes;
                                           });
    }

    const auto allEnded = [&outcomes]() {
        for (const auto& outcome : outcomes) {
            if (outcome->calls == 0)
                return false;
        }
        return true;
    };
    int steps = 0;
    int stepsAfterEnd = 0;
    while (in.remaining() > 0 && ++steps < 4096) {
        // Once every request has ended, further steps only repeat the idle
        // path (a warning per byte): one such step is enough.
        if (allEnded() && ++stepsAfterEnd > 1)
            break;
        const quint8 op = in.byte();
        const int length = op & 0x3f;
        switch (op >> 6) {
        case 0:
        case 1:
            controller->device.feed(in.take(static_cast<size_t>(length + 1)));
            break;
        case 2: {
            // A frame with a right CRC; the header names request `h0`.
            const quint8 h0 = in.byte();
            const quint8 h1 = in.byte();
            QByteArray body = in.take(static_cast<size_t>(length));
            if (in.byte() & 1)
                body.prepend(QByteArray(4, '\0')); // acknowledge code 0
            controller->device.feed(I_BppController::buildFrame(h0, h1, 0, body));
            break;
        }
        default:
            QCoreApplication::processEvents();
            break;
        }
    }
    QCoreApplication::processEvents();

    for (int i = 0; i < requests; ++i) {
        const Outcome& outcome = *outcomes[static_cast<size_t>(i)];
        FUZZ_CHECK(outcome.calls <= 1);
        if (outcome.calls == 1 && outcome.result.isOk()) {
            if (expected[static_cast<size_t>(i)] > 0)
                FUZZ_CHECK(outcome.data.size() == expected[static_cast<size_t>(i)]);
            if (expected[static_cast<size_t>(i)] == 0)
                FUZZ_CHECK(outcome.data.isEmpty());
            FUZZ_CHECK(outcome.data.size() <= I_BppController::maxDataLength);
        }
    }
    // Requests end in queue order.
    for (int i = 1; i < requests; ++i) {
        if (outcomes[static_cast<size_t>(i)]->calls == 1)
            FUZZ_CHECK(outcomes[static_cast<size_t>(i - 1)]->calls == 1);
    }
    controller.reset();
    for (const auto& outcome : outcomes)
        FUZZ_CHECK(outcome->calls <= 1);
    return 0;
}
