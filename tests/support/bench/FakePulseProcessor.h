#pragma once

#include "support/bench/BppFrameParser.h"
#include "support/bench/PtyPeer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <mutex>

// A pulse processor on a pseudo-terminal, served from its own thread: it
// runs its boot loader or its main application, reports its identity
// (command 0x74) and both installed versions (command 3), switches
// application on command 7 and takes images in one packet (11) or in blocks
// (8, 9, 10, checked against the CRC). The boot loader installs the main
// application, the main application the boot loader. Every frame is
// recorded; commands can be refused a number of times or left unanswered.
class FakePulseProcessor
{
public:
    using Frame = BppFrameParser::Frame;
    using Triple = std::array<qint32, 3>;

    struct Upload
    {
        bool mainApp = false;     // which program it replaced
        Triple version{};
        QByteArray image;
    };

    explicit FakePulseProcessor(const QString& prefix = QStringLiteral("PB"));

    bool open();
    QString portPath() const { return peer.portPath(); }

    void setRunning(bool bootLoader);
    void setVersions(const Triple& bootLoader, const Triple& mainApp);
    // The name reported in place of "<prefix>-BL" / "<prefix>-MA".
    void setNameOverride(const QByteArray& name);
    // The next `times` frames of `command` are refused with a nack.
    void refuse(quint8 command, int times);
    void silence(quint8 command, bool silent);

    bool runningBootLoader() const;
    Triple bootVersion() const;
    Triple appVersion() const;
    QVector<Frame> requests() const;
    QVector<quint8> commands() const;
    QVector<Upload> uploads() const;

private:
    void onBytes(const QByteArray& bytes);
    QByteArray answer(const Frame& frame);
    void install(const Triple& version, const QByteArray& image);

    mutable std::mutex lock;
    BppFrameParser parser;
    QString prefix;
    bool bootLoader = false;
    Triple boot{{1, 0, 15}};
    Triple app{{1, 0, 6}};
    QByteArray nameOverride;
    QHash<quint8, int> refusals;
    QHash<quint8, bool> silent;
    QVector<Frame> frames;
    QVector<Upload> installed;
    Triple pendingVersion{};
    QByteArray pendingImage;
    // Last, so that it is destroyed first: its thread, which calls the
    // handler, ends before the members the handler uses go.
    PtyPeer peer;
};
