#pragma once

#include <QMetaType>
#include <QRegularExpression>
#include <QString>

// One popup a flow asks for: what kind, its texts and the settings of its
// kind. Built with the named constructors below.
class PromptQuestion
{
public:
    enum class Kind {
        Message,     // information, one OK button
        Warning,     // error or warning, one OK button
        YesNo,       // question with two buttons
        TimedYesNo,  // question that answers yes by itself after timeoutMs
        IntValue,    // prompt box for a whole number
        DoubleValue, // prompt box for a floating-point number
        TextValue,   // prompt box for a line of text
        OpenFile,    // choice of an existing file
        SaveFile,    // choice of a file name to write
        Folder,      // choice of an existing folder
        ThreeWay,    // question with yes, alternative and no (cancel) buttons
    };

    static PromptQuestion message(const QString& title, const QString& text);
    static PromptQuestion warning(const QString& title, const QString& text);
    static PromptQuestion yesNo(const QString& title, const QString& text, const QString& yesText,
                                const QString& noText);
    static PromptQuestion timedYesNo(const QString& title, const QString& text, const QString& yesText,
                                     const QString& noText, int timeoutMs);
    // kind is IntValue, DoubleValue or TextValue; an empty okText shows "OK",
    // an empty cancelText shows no cancel button.
    static PromptQuestion value(Kind kind, const QString& title, const QString& text,
                                const QString& okText = QString(), const QString& cancelText = QString());
    // The reason for a major change that makes a new revision of an item
    // whose test results hold `itemKind` ("VT", "CT") information.
    static PromptQuestion revisionReason(const QString& itemKind = QStringLiteral("VT"));
    static PromptQuestion openFile(const QString& caption, const QString& directory, const QString& filter);
    static PromptQuestion saveFile(const QString& caption, const QString& directory, const QString& filter);
    static PromptQuestion folder(const QString& caption, const QString& directory);
    // An empty yesText or altText leaves that button out; noText cancels.
    static PromptQuestion threeWay(const QString& title, const QString& text, const QString& yesText,
                                   const QString& altText, const QString& noText);

    // This question with its text shown as rich text (see richText).
    PromptQuestion asRichText() const;

    Kind kind = Kind::Message;
    QString title;      // window title; the caption of a file choice
    QString text;       // message or question
    QString yesText;    // yes button; OK button of a value prompt
    QString noText;     // no button; cancel button of a value prompt
    QString altText;    // ThreeWay: the middle button
    QString checkText;  // ThreeWay: a check box under the text; the answer's value is its state
    QString checkedText; // ThreeWay with a check box: the text while it is checked
    bool warningIcon = false; // the warning picture beside a yes/no question
    // Message, Warning, YesNo, TimedYesNo and the value prompts: text is
    // rich text whose outside parts are escaped. Plain text otherwise.
    bool richText = false;
    int timeoutMs = 0;        // TimedYesNo
    QString placeholder;      // TextValue
    QRegularExpression validator; // TextValue; no pattern means any text
    QString directory;        // file choices: where they start
    QString filter;           // file choices: name filter
};

Q_DECLARE_METATYPE(PromptQuestion)
