#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

#include <QCoreApplication>
#include <QString>

// What the manual testing page shows for the sockets of its board: the
// state of each socket, its picture, colour and text, and when a socket
// may be edited or clicked.
class SocketViewRules
{
    Q_DECLARE_TR_FUNCTIONS(SocketViewRules)

public:
    // The board's per-socket bytes (0 removed, 1 inserted, 2 bypassed) and
    // two states of the page's own.
    enum State { Disconnected = -1, Removed = 0, Inserted = 1, Bypassed = 2, InsertedInSequence = 3 };

    struct Look
    {
        QString picture;
        QString colourWord;
        QString text;
        // The state label's style sheet.
        QString styleSheet() const { return QStringLiteral("color : ") + colourWord; }
    };

    // Another value gives an empty look.
    static Look look(int state);

    // A board is selected and connected.
    static bool boardShown(const VorelDeviceInfo& info);

    // Single socket: the first byte (0 without one), shown as
    // InsertedInSequence whenever the board runs a sequence.
    static int singleSocketState(const VorelDeviceInfo& info);
    // Single socket: a meter is inserted and the board is idle, driving or
    // aligning pulses.
    static bool singleSocketEditable(const VorelDeviceInfo& info);

    // Multi-socket: the socket has an entry in the serials, the meters and
    // the socket states.
    static bool socketShown(const VorelDeviceInfo& info, int socket);
    // Multi-socket: its byte, an inserted meter shown as InsertedInSequence
    // while the board runs a sequence; Disconnected for a socket not shown.
    static int socketState(const VorelDeviceInfo& info, int socket);
    // The first shown socket holding a meter; -1 when none.
    static int firstInsertedSocket(const VorelDeviceInfo& info);

    // A click on a socket group opens the meter editor: the socket holds a
    // meter and the board neither aligns pulses nor runs a sequence.
    static bool socketClickable(const VorelDeviceInfo& info, int socket);
    // Hovering turns the group red: a meter is inserted and the board is
    // idle or driving.
    static bool hoverHighlights(const VorelDeviceInfo& info, int socket);

    // An edited meter fits a board that is not idle: its form is the board's
    // and its voltage exactly that of the board's first meter.
    static bool fitsBoard(const VorelDeviceInfo& info, int meterForm, double meterVoltage);

private:
    static int byteOf(const VorelDeviceInfo& info, int socket);
};
