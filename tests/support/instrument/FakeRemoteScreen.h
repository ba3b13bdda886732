#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class FakeInstrument;

// What the remote-control tool asks of an instrument, served by a fake: its
// screen as a picture ("takeScreenShot"), and its key presses and pointer
// events ("remoteKeyPress", "remoteMouseReq"), all as "elevatedCommand".
// The screen shows the caption and the keys pressed so far, unless a fixed
// picture is set. A child of the fake it serves.
class FakeRemoteScreen : public QObject
{
    Q_OBJECT

public:
    FakeRemoteScreen(FakeInstrument& fake, const QString& caption);

    // A fixed picture (PNG) in place of the drawn screen.
    void setPicture(const QByteArray& png) { fixedPicture = png; }
    // The screen as a PNG picture now.
    QByteArray picture() const;
    // The texts of the keys pressed, in order ("<key>" for keys without one).
    QStringList keys() const { return pressed; }

    static QByteArray pngPicture(int width, int height, const QColor& color = Qt::darkCyan);
    // The picture as the tool receives it: compressed, then Base64.
    static QString pixmapText(const QByteArray& picture);

private:
    QString caption;
    QByteArray fixedPicture;
    QStringList pressed;
};
