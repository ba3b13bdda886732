#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// Tells barcode-scanner input from typing. The scanner types "<T>", the code,
// then "<T>" again or Return, Enter or Tab; 180 ms without a character ends a
// capture too. This class holds the state and makes every decision; the
// window feeds it the key presses and the time, and carries out the outcome.
class ScannerInput
{
public:
    static constexpr int SilenceMs = 180;
    static QString marker() { return QStringLiteral("<T>"); }

    enum class Key {
        Modifier,   // Shift, Control, Meta, Alt: ignored
        Terminator, // Return, Enter, Tab
        Printable,  // exactly one printable character, Control not held
        Other,      // anything else
    };

    enum class Action {
        Pass,         // the key goes on to its widget
        Swallow,      // the key is held back
        StartCapture, // erase the "<" and "T" already typed at the target, hold the ">" back
        Commit,       // hold the key back and deliver `text` when it is not empty
    };

    struct Outcome
    {
        Action action = Action::Pass;
        QString text;          // Commit: the captured text, trimmed
        bool armTimer = false; // (re)start the silence timer with SilenceMs
    };

    // key and text as a key press carries them; control: Control held.
    static Key classify(int qtKey, const QString& text, bool control);

    Outcome keyPressed(Key key, QChar ch, qint64 nowMs);
    // The silence timer fired at nowMs: a Commit once SilenceMs have passed
    // since the last captured key, otherwise Pass (nothing to do).
    Outcome silence(qint64 nowMs);
    // Ends a capture at once (Commit), or Pass when idle.
    Outcome commit();
    // Back to idle, dropping a capture and the marker history.
    void reset();

    bool isCapturing() const { return capturing; }
    // Milliseconds until a capture times out (0 when due or idle).
    qint64 msUntilSilence(qint64 nowMs) const;
    // Characters captured so far (for the length in the log).
    int capturedLength() const { return buffer.size(); }

private:
    void pushWindow(QChar ch);

    QString window; // the last printable characters, at most 3
    QString buffer; // the characters since the start marker
    bool capturing = false;
    qint64 lastKeyMs = 0;
};
