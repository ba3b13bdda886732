#include "ui/shell/ScannerInput.h"

#include <Qt>

ScannerInput::Key ScannerInput::classify(int qtKey, const QString& text, bool control)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
        return Key::Modifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return Key::Terminator;
    default:
        break;
    }
    if (control || text.size() != 1 || !text.at(0).isPrint())
        return Key::Other;
    return Key::Printable;
}

void ScannerInput::pushWindow(QChar ch)
{
    window.append(ch);
    if (window.size() > 3)
        window.remove(0, window.size() - 3);
}

ScannerInput::Outcome ScannerInput::keyPressed(Key key, QChar ch, qint64 nowMs)
{
    Outcome out;
    switch (key) {
    case Key::Modifier:
        return out;
    case Key::Terminator:
        if (capturing)
            return commit();
        window.clear();
        return out;
    case Key::Other:
        if (capturing) {
            out.action = Action::Swallow;
            return out;
        }
        window.clear();
        return out;
    case Key::Printable:
        break;
    }

    pushWindow(ch);
    if (capturing) {
        buffer.append(ch);
        lastKeyMs = nowMs;
        if (window == marker()) {
            if (buffer.size() > 2)
                buffer.chop(3);
            return commit();
        }
        out.action = Action::Swallow;
        out.armTimer = true;
        return out;
    }
    if (window != marker())
        return out;
    capturing = true;
    buffer.clear();
    window.clear();
    lastKeyMs = nowMs;
    out.action = Action::StartCapture;
    out.armTimer = true;
    return out;
}

qint64 ScannerInput::msUntilSilence(qint64 nowMs) const
{
    if (!capturing)
        return 0;
    return qMax<qint64>(0, lastKeyMs + SilenceMs - nowMs);
}

ScannerInput::Outcome ScannerInput::silence(qint64 nowMs)
{
    if (!capturing || msUntilSilence(nowMs) > 0)
        return Outcome();
    return commit();
}

ScannerInput::Outcome ScannerInput::commit()
{
    Outcome out;
    if (!capturing)
        return out;
    out.action = Action::Commit;
    out.text = buffer.trimmed();
    reset();
    return out;
}

void ScannerInput::reset()
{
    buffer.clear();
    window.clear();
    capturing = false;
}
