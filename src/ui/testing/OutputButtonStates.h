#pragma once

#include <QCoreApplication>
#include <QString>

class VorelDeviceInfo;

// Captions, class words and states of the manual testing page's output
// buttons and its start-sequence button for a board: a button whose action
// is on shows "offButton", one whose action is off "onButton".
class OutputButtonStates
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    struct Button
    {
        QString caption;
        QString classWord;
        bool enabled = false;
        bool visible = true;
    };

    static OutputButtonStates of(const VorelDeviceInfo& info);

    // The sequence and drive rows decide alike.
    Button voltage;
    Button load;
    Button pulseAlign;
    Button startSequence;
    // False for a board that is not connected: the drive row is disabled.
    bool connected = false;
};
