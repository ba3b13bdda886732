/*
 * Serves a remote screen through handlers installed on the given fake. Key presses are appended to
 * a list, and each screenshot request draws that list afresh, so a picture reflects the keys
 * received before it. The handlers capture this object, which is why it is made a child of the
 * fake: the two lifetimes are tied.
 */
#include "support/instrument/FakeRemoteScreen.h"

#include "support/instrument/FakeInstrument.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

namespace {

const int screenWidth = 800;
const int screenHeight = 480;
// Keys shown on the drawn screen, the latest last.
const int shownKeys = 24;

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

FakeRemoteScreen::FakeRemoteScreen(FakeInstrument& fake, const QString& caption)
    : QObject(&fake)
    , caption(caption)
{
    fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("takeScreenShot"), [this](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("pixmap"), pixmapText(picture())}};
    });
    fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("remoteKeyPress"), [this](const QJsonObject& r) {
        const QString text = r.value(QStringLiteral("text")).toString();
        // A key with printable text adds that text, such as "A"; key 27 without text adds "<27>".
        // The empty test must come first, since at(0) needs a character.
        pressed.append(text.isEmpty() || !text.at(0).isPrint()
                           ? QStringLiteral("<%1>").arg(r.value(QStringLiteral("key")).toInt())
                           : text);
        return QJsonObject();
    });
    fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("remoteMouseReq"),
                    [](const QJsonObject&) { return QJsonObject(); });
}

QByteArray FakeRemoteScreen::picture() const
{
    // A fixed picture is returned as it was given, without a check that it is a PNG; an empty one
    // means the drawn screen.
    if (!fixedPicture.isEmpty())
        return fixedPicture;
    QImage image(screenWidth, screenHeight, QImage::Format_RGB32);
    image.fill(QColor(24, 40, 64));
    QPainter painter(&image);
    // One mark per key pressed, so the screen changes even without fonts.
    const int count = qMin(pressed.size(), shownKeys);
    // The 24th mark starts at 20 + 23 * 30 = 710 and ends at 734, still inside the 800 pixel
    // width.
    for (int i = 0; i < count; ++i)
        painter.fillRect(20 + i * 30, screenHeight - 40, 24, 20, QColor(240, 200, 60));
    // Text needs a GUI application for its fonts.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(32);
        painter.setFont(font);
        painter.drawText(QRect(0, 60, screenWidth, 60), Qt::AlignCenter, caption);
        font.setPixelSize(24);
        painter.setFont(font);
        painter.drawText(QRect(0, 160, screenWidth, 40), Qt::AlignCenter,
                         QStringLiteral("Keys pressed: %1").arg(pressed.size()));
        // Keeps the latest keys: with 30 pressed, count is 24 and the list starts at index 6.
        painter.drawText(QRect(20, 220, screenWidth - 40, 160), Qt::AlignCenter | Qt::TextWordWrap,
                         pressed.mid(pressed.size() - count).join(QLatin1Char(' ')));
    }
    // Painting has to finish before the image is encoded.
    painter.end();
    return pngOf(image);
}

QByteArray FakeRemoteScreen::pngPicture(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return pngOf(image);
}

QString FakeRemoteScreen::pixmapText(const QByteArray& picture)
{
    // qCompress puts the uncompressed length in four bytes before the zlib data, so the receiver
    // must decode the Base64 and then use qUncompress. Base64 is plain ASCII, so Latin-1 loses
    // nothing.
    return QString::fromLatin1(qCompress(picture).toBase64());
}
