#include "support/instrument/FakeInstrumentOnThread.h"

#include <utility>

FakeInstrumentOnThread::FakeInstrumentOnThread(const QString& address)
    : hostAddress(address)
    , fake(address)
{
}

bool FakeInstrumentOnThread::start()
{
    const bool ok = fake.call([](FakeInstrument& f) { return f.start(); });
    hostAddress = fake.call([](FakeInstrument& f) { return f.address(); });
    return ok;
}

void FakeInstrumentOnThread::stop()
{
    fake.call([](FakeInstrument& f) { f.stop(); });
}

void FakeInstrumentOnThread::setHandler(const QString& command, const QString& type, FakeInstrument::Handler handler)
{
    fake.call([&command, &type, handler = std::move(handler)](FakeInstrument& f) mutable {
        f.setHandler(command, type, std::move(handler));
    });
}

void FakeInstrumentOnThread::removeHandler(const QString& command, const QString& type)
{
    fake.call([&command, &type](FakeInstrument& f) { f.removeHandler(command, type); });
}

void FakeInstrumentOnThread::setDefaultHandler(FakeInstrument::Handler handler)
{
    fake.call([handler = std::move(handler)](FakeInstrument& f) mutable { f.setDefaultHandler(std::move(handler)); });
}

void FakeInstrumentOnThread::setSuffix(const QByteArray& suffix)
{
    fake.call([&suffix](FakeInstrument& f) { f.setSuffix(suffix); });
}

void FakeInstrumentOnThread::setHandshakeForm(FakeInstrument::HandshakeForm form)
{
    fake.call([form](FakeInstrument& f) { f.setHandshakeForm(form); });
}

void FakeInstrumentOnThread::setChallenge(const QString& challenge)
{
    fake.call([&challenge](FakeInstrument& f) { f.setChallenge(challenge); });
}

int FakeInstrumentOnThread::handshakesAccepted() const
{
    return fake.call([](FakeInstrument& f) { return f.handshakesAccepted(); });
}

int FakeInstrumentOnThread::elevationsAccepted() const
{
    return fake.call([](FakeInstrument& f) { return f.elevationsAccepted(); });
}

void FakeInstrumentOnThread::setDatabaseContent(const QByteArray& content, int chunkSize)
{
    fake.call([&content, &chunkSize](FakeInstrument& f) { f.setDatabaseContent(content, chunkSize); });
}

void FakeInstrumentOnThread::setChunkFault(FakeInstrument::ChunkFault fault)
{
    fake.call([fault](FakeInstrument& f) { f.setChunkFault(fault); });
}

QByteArray FakeInstrumentOnThread::uploadedDatabase() const
{
    return fake.call([](FakeInstrument& f) { return f.uploadedDatabase(); });
}

void FakeInstrumentOnThread::setKeepUploadedDatabase(bool keep)
{
    fake.call([&keep](FakeInstrument& f) { f.setKeepUploadedDatabase(keep); });
}

bool FakeInstrumentOnThread::uploadComplete() const
{
    return fake.call([](FakeInstrument& f) { return f.uploadComplete(); });
}

QVector<int> FakeInstrumentOnThread::uploadChunkSizes() const
{
    return fake.call([](FakeInstrument& f) { return f.uploadChunkSizes(); });
}

void FakeInstrumentOnThread::setRefuseUploadChunk(int number)
{
    fake.call([&number](FakeInstrument& f) { f.setRefuseUploadChunk(number); });
}

void FakeInstrumentOnThread::setRawCapture(const QVector<int>& samples, bool reportTotalSize)
{
    fake.call([&samples, &reportTotalSize](FakeInstrument& f) { f.setRawCapture(samples, reportTotalSize); });
}

void FakeInstrumentOnThread::setFault(FakeInstrument::Fault fault)
{
    fake.call([fault](FakeInstrument& f) { f.setFault(fault); });
}

void FakeInstrumentOnThread::setReplyDelay(int ms)
{
    fake.call([&ms](FakeInstrument& f) { f.setReplyDelay(ms); });
}

void FakeInstrumentOnThread::setSplitReplies(int pieces, int pauseMs)
{
    fake.call([&pieces, &pauseMs](FakeInstrument& f) { f.setSplitReplies(pieces, pauseMs); });
}

void FakeInstrumentOnThread::setCoalesceReplies(int count, bool reversed)
{
    fake.call([&count, &reversed](FakeInstrument& f) { f.setCoalesceReplies(count, reversed); });
}

void FakeInstrumentOnThread::setUnaskedFlood(int frames)
{
    fake.call([&frames](FakeInstrument& f) { f.setUnaskedFlood(frames); });
}

void FakeInstrumentOnThread::setOversizedReplies(int bytes)
{
    fake.call([&bytes](FakeInstrument& f) { f.setOversizedReplies(bytes); });
}

void FakeInstrumentOnThread::sendRaw(const QByteArray& bytes)
{
    fake.call([&bytes](FakeInstrument& f) { f.sendRaw(bytes); });
}

void FakeInstrumentOnThread::dropConnections()
{
    fake.call([](FakeInstrument& f) { f.dropConnections(); });
}

QVector<QJsonObject> FakeInstrumentOnThread::requests() const
{
    return fake.call([](FakeInstrument& f) { return f.requests(); });
}

QVector<QByteArray> FakeInstrumentOnThread::rawRequests() const
{
    return fake.call([](FakeInstrument& f) { return f.rawRequests(); });
}

int FakeInstrumentOnThread::requestCount() const
{
    return fake.call([](FakeInstrument& f) { return f.requestCount(); });
}

QJsonObject FakeInstrumentOnThread::lastRequest() const
{
    return fake.call([](FakeInstrument& f) { return f.lastRequest(); });
}

void FakeInstrumentOnThread::clearRequests()
{
    fake.call([](FakeInstrument& f) { f.clearRequests(); });
}

void FakeInstrumentOnThread::setRecording(bool on)
{
    fake.call([&on](FakeInstrument& f) { f.setRecording(on); });
}

int FakeInstrumentOnThread::connectionCount() const
{
    return fake.call([](FakeInstrument& f) { return f.connectionCount(); });
}

bool FakeInstrumentOnThread::waitForRequests(int count, int timeoutMs) const
{
    return fake.waitFor([count](FakeInstrument& f) { return f.requestCount() >= count; }, timeoutMs);
}

bool FakeInstrumentOnThread::waitForConnections(int count, int timeoutMs) const
{
    return fake.waitFor([count](FakeInstrument& f) { return f.connectionCount() >= count; }, timeoutMs);
}
