/*
 * Models a device with two programs, each able to replace the other, and the upload commands for
 * doing so. onBytes() runs on the peer's thread and passes each parsed frame to answer(), which
 * changes the state and builds the reply. A block upload runs 8, then 9 as often as needed, then
 * 10, with the version and image held in between. One mutex guards the state shared with the
 * setters and readers.
 */
#include "support/bench/FakePulseProcessor.h"

#include "instruments/types/Crc16.h"
#include "support/bench/BppWire.h"

#include <QtEndian>

namespace {

// Needs at least 12 bytes, which the callers check: 01 00 00 00 00 00 00 00 0F 00 00 00 gives 1,
// 0, 15.
FakePulseProcessor::Triple tripleAt(const QByteArray& bytes)
{
    FakePulseProcessor::Triple t{};
    for (int i = 0; i < 3; ++i)
        t[static_cast<size_t>(i)] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    return t;
}

// Overwrites in place, so bytes must already reach to offset + 12.
void putTriple(QByteArray& bytes, int offset, const FakePulseProcessor::Triple& t)
{
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<qint32>(t[static_cast<size_t>(i)], bytes.data() + offset + 4 * i);
}

} // namespace

FakePulseProcessor::FakePulseProcessor(const QString& prefix_)
    : prefix(prefix_)
{
}

bool FakePulseProcessor::open()
{
    return peer.open([this](const QByteArray& bytes) { onBytes(bytes); });
}

void FakePulseProcessor::setRunning(bool bl)
{
    std::lock_guard<std::mutex> guard(lock);
    bootLoader = bl;
}

void FakePulseProcessor::setVersions(const Triple& bootLoaderVersion, const Triple& mainApp)
{
    std::lock_guard<std::mutex> guard(lock);
    boot = bootLoaderVersion;
    app = mainApp;
}

void FakePulseProcessor::setNameOverride(const QByteArray& name)
{
    std::lock_guard<std::mutex> guard(lock);
    nameOverride = name;
}

void FakePulseProcessor::refuse(quint8 command, int times)
{
    std::lock_guard<std::mutex> guard(lock);
    // Replaces what is left of an earlier count instead of adding to it.
    refusals[command] = times;
}

void FakePulseProcessor::silence(quint8 command, bool s)
{
    std::lock_guard<std::mutex> guard(lock);
    silent[command] = s;
}

bool FakePulseProcessor::runningBootLoader() const
{
    std::lock_guard<std::mutex> guard(lock);
    return bootLoader;
}

FakePulseProcessor::Triple FakePulseProcessor::bootVersion() const
{
    std::lock_guard<std::mutex> guard(lock);
    return boot;
}

FakePulseProcessor::Triple FakePulseProcessor::appVersion() const
{
    std::lock_guard<std::mutex> guard(lock);
    return app;
}

QVector<FakePulseProcessor::Frame> FakePulseProcessor::requests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return frames;
}

QVector<quint8> FakePulseProcessor::commands() const
{
    std::lock_guard<std::mutex> guard(lock);
    QVector<quint8> list;
    // Reads frames directly; calling requests() with the mutex held would deadlock.
    for (const Frame& f : frames)
        list.append(f.command());
    return list;
}

QVector<FakePulseProcessor::Upload> FakePulseProcessor::uploads() const
{
    std::lock_guard<std::mutex> guard(lock);
    return installed;
}

void FakePulseProcessor::onBytes(const QByteArray& bytes)
{
    // Replies are gathered under the lock and sent after it is released, so all answers to one
    // chunk leave in a single send.
    QByteArray out;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const Frame& frame : parser.feed(bytes)) {
            frames.append(frame);
            out += answer(frame);
        }
    }
    if (!out.isEmpty())
        peer.send(out);
}

// Called with the mutex held. The running program replaces the other one and goes on running: if
// the boot loader takes 1, 0, 7, app becomes that version and is reported by 0x74 after a command
// 7.
void FakePulseProcessor::install(const Triple& version, const QByteArray& image)
{
    installed.append(Upload{bootLoader, version, image});
    if (bootLoader)
        app = version;
    else
        boot = version;
}

QByteArray FakePulseProcessor::answer(const Frame& frame)
{
    const quint8 command = frame.command();
    // Silence comes before refusal, so an unanswered frame does not use up a refusal. Neither kind
    // of frame reaches the switch, so it changes no state.
    if (silent.value(command))
        return QByteArray();
    if (refusals.value(command) > 0) {
        --refusals[command];
        return BppWire::ack(frame.header, 5, QStringLiteral("Refused"));
    }
    const QByteArray ok = BppWire::ack(frame.header);
    switch (command) {
    case 0x74: {
        QByteArray reply(24, '\0');
        const QByteArray name = nameOverride.isEmpty()
                                    ? (prefix + (bootLoader ? QStringLiteral("-BL") : QStringLiteral("-MA"))).toLatin1()
                                    : nameOverride;
        // Replaces as many bytes as it inserts, which keeps the reply at 24: "PB-MA" fills 5 and
        // leaves zeros up to the version at 12.
        reply.replace(0, qMin(8, name.size()), name.left(8));
        putTriple(reply, 12, bootLoader ? boot : app);
        return ok + BppWire::frame(frame.header, reply);
    }
    case 3: {
        QByteArray reply(1024, '\0');
        // Both versions are reported whichever program runs: boot in bytes 12 to 23, app in 52 to
        // 63.
        putTriple(reply, 12, boot);
        putTriple(reply, 52, app);
        return ok + BppWire::frame(frame.header, reply);
    }
    case 7:
        bootLoader = !bootLoader;
        return ok;
    case 8:
        if (frame.data.size() != 12)
            return BppWire::ack(frame.header, 6, QStringLiteral("Bad version"));
        pendingVersion = tripleAt(frame.data);
        // A new start discards blocks left from an unfinished upload.
        pendingImage.clear();
        return ok;
    case 9:
        // Blocks carry no position here; they are joined in order of arrival.
        pendingImage += frame.data;
        return ok;
    case 10: {
        // The CRC is little-endian, unlike the one in the frame, and covers the joined image, not
        // a single block. A mismatch installs nothing and keeps the blocks.
        if (frame.data.size() != 2
            || qFromLittleEndian<quint16>(frame.data.constData()) != crc16CcittFalse(pendingImage))
            return BppWire::ack(frame.header, 6, QStringLiteral("Bad CRC"));
        install(pendingVersion, pendingImage);
        return ok;
    }
    case 11:
        // The version takes the first 12 bytes and the image the rest, so exactly 12 bytes install
        // an empty image.
        if (frame.data.size() < 12)
            return BppWire::ack(frame.header, 6, QStringLiteral("Bad image"));
        install(tripleAt(frame.data), frame.data.mid(12));
        return ok;
    default:
        return ok;
    }
}
