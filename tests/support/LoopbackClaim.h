#pragma once

#include <QString>

// Loopback addresses (127.x.y.z) claimed for this process, so that test
// suites side by side in one network namespace never listen on the same
// one. An address is claimed by binding a socket to its port 1236 without
// SO_REUSEADDR and holding it: the bind itself is the claim, so two
// processes never get the same address. A taken address gives way to the
// next of its /24 (the last part counts up and wraps round). The fakes and
// servers listen on other ports of the address they claimed (the fakes on
// 1235); a claimed address where nothing listens refuses connections.
//
// Tests pass every address they wish for through claim() and use what it
// gives, for the fake and for the client alike. A claim is held until the
// last fake that listened there is gone (release()), or else until the
// process ends.
class LoopbackClaim
{
public:
    static constexpr quint16 claimPort = 1236;

    // The address claimed for `wished`: `wished` itself when it was free,
    // else the next free one (never one held for another wish). The same
    // wish gives the same address while it is held. Empty, with the reason
    // in *error, when none could be had.
    static QString claim(const QString& wished, QString* error = nullptr);
    // Where a fake made for `address` listens: `address` itself when this
    // process holds it (a claim() gave it), else claim(address). Each call
    // is one user of the address, until release().
    static QString forListening(const QString& address, QString* error = nullptr);

    // For a fake about to listen on `host`: a 127.x.y.z is claimed as
    // forListening() claims it, `host` becoming the address got and
    // `claimed` set (release() it when the fake ends); another numeric
    // address is used as it stands. False, with a warning naming `who`,
    // when no address can be had. Nothing is done once `claimed` is set.
    static bool takeForListening(QString& host, bool& claimed, const char* who);

    // A /24 held whole, for a test that scans it: its part 0, which claim()
    // never gives, is the claim. From `wishedPrefix` ("127.x.y") on, the
    // third part counts up (32 tries) until one is free; the prefix held is
    // returned, or empty with the reason in *error. Held until the process
    // ends.
    static QString claimSubnet(const QString& wishedPrefix, QString* error = nullptr);

    // One user of `address` is gone: the address goes with the last, and a
    // later wish claims again.
    static void release(const QString& address);

    // `address` is a 127.x.y.z address, one that claim() takes.
    static bool claimable(const QString& address);
};
