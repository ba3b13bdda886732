#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

class VorelStatus;

// What a board waits for from the operator, in the same terms for every
// family: the kind of answer, the board's own wait-state number, its message
// and its two yes/no button texts. Each family numbers its wait states its
// own way; the readers below map them.
class DevicePromptRequest
{
    Q_DECLARE_TR_FUNCTIONS(DevicePromptRequest)

public:
    enum class Kind {
        None,          // nothing asked
        Delay,         // the board waits by itself
        Paused,
        Info,          // a message to acknowledge
        Error,         // an error to acknowledge
        YesNo,
        IntValue,
        DoubleValue,
        TextValue,
        MeterReadings, // the running test wants the meter's register readings
        Unsupported,   // a wait state the family does not define
    };

    // Families by their numbering of the wait states.
    enum class Family {
        Vorel,   // 0 none .. 8 string (Trennic and Dallix number them alike)
        Quibex,  // error 5, bool 6, int 7, double 8, string 9
        Fennick, // error 4 and measurement error 5, bool 6 .. string 9
        Ombrel3, // bool 5, int 7, double 8, string 9
    };

    static DevicePromptRequest fromWaitState(Family family, qint32 state, const QString& message,
                                             const QString& yesText = QString(),
                                             const QString& noText = QString());
    // A family's status with userInputState, userInputStateMsg and
    // boolReplyButtons.
    template <class Status>
    static DevicePromptRequest fromStatus(Family family, const Status& status)
    {
        return fromWaitState(family, static_cast<qint32>(status.userInputState), status.userInputStateMsg,
                             status.boolReplyButtons[0], status.boolReplyButtons[1]);
    }
    // A Vorel board: no wait state while the first active test is a meter
    // readings test asks for the readings.
    static DevicePromptRequest fromVorel(const VorelStatus& status, bool connected);

    // The kinds that open a popup for the operator.
    bool opensPopup() const;
    // The same question: kind, wait state, message and button texts.
    bool sameQuestion(const DevicePromptRequest& other) const;

    // The rich-text table of the information and error popups: the icon as a
    // PNG (an empty image for a null pixmap) beside the message, which is
    // escaped so that it shows as written.
    static QString messageTable(const QPixmap& icon, const QString& message);
    // The message-box icon of an Info or Error request, at the second size
    // the style offers (a null pixmap when it offers fewer than two).
    static QPixmap messageIcon(Kind kind);

    Kind kind = Kind::None;
    qint32 state = 0;
    QString message;
    QString yesText;
    QString noText;
};
