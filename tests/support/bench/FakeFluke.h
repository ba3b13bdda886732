#pragma once

#include "support/bench/PtyPeer.h"

#include <QByteArray>
#include <QList>
#include <QVector>

#include <mutex>

// A Fluke 6105A behind its USB-GPIB adapter on a pseudo-terminal, served
// from its own thread. It records every line, keeps an error queue
// ("SYST:ERR?" gives its head, or the no-error line when empty, or the same
// error for ever when stuck), answers the condition register from a list,
// the fitted phase modules, their models and serials and the energy
// results. Lines beginning "++" are the adapter's. Answers can be split
// into pieces or withheld.
class FakeFluke
{
public:
    bool open();
    QString portPath() const { return link.portPath(); }
    PtyPeer& peer() { return link; }

    void pushError(const QByteArray& answer);
    void setStuckError(const QByteArray& answer);
    void setNoErrorLine(const QByteArray& line);
    // Answers to "STAT:OPER:COND?" in order; the last one repeats.
    void setConditionAnswers(const QList<QByteArray>& answers);
    void setFitted(bool phase2, bool phase3);
    void setEnergyAnswers(const QList<QByteArray>& answers);
    void setSilent(bool silent);
    // Each answer goes out in pieces of this size, 20 ms apart (0: whole).
    void setPieceSize(int size);

    QVector<QByteArray> lines() const;
    int queryCount(const QByteArray& query) const;

private:
    void onBytes(const QByteArray& bytes);
    QByteArray answer(const QByteArray& line);

    mutable std::mutex lock;
    QByteArray pending;
    QList<QByteArray> errors;
    QByteArray stuck;
    QByteArray noError = "0,\"No error\"\n";
    QList<QByteArray> conditions{"0\r\n"};
    bool fitted2 = false;
    bool fitted3 = false;
    QList<QByteArray> energy;
    bool silent = false;
    int pieceSize = 0;
    QVector<QByteArray> log;
    // Last, so that it is destroyed first: its thread, which calls the
    // handler, ends before the members the handler uses go.
    PtyPeer link;
};
