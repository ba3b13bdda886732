#include "ui/testing/DevicePromptRequest.h"

#include "instruments/vorel/VorelStatus.h"
#include "ui/shell/RichText.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QStyle>

namespace {
using Kind = DevicePromptRequest::Kind;
using Family = DevicePromptRequest::Family;

Kind kindOf(Family family, qint32 state)
{
    switch (state) {
    case 0:
        return Kind::None;
    case 1:
        return Kind::Delay;
    case 2:
        return Kind::Paused;
    case 3:
        return Kind::Info;
    default:
        break;
    }
    switch (family) {
    case Family::Vorel:
        switch (state) {
        case 4: return Kind::Error;
        case 5: return Kind::YesNo;
        case 6: return Kind::IntValue;
        case 7: return Kind::DoubleValue;
        case 8: return Kind::TextValue;
        default: return Kind::Unsupported;
        }
    case Family::Quibex:
        switch (state) {
        case 5: return Kind::Error;
        case 6: return Kind::YesNo;
        case 7: return Kind::IntValue;
        case 8: return Kind::DoubleValue;
        case 9: return Kind::TextValue;
        default: return Kind::Unsupported;
        }
    case Family::Fennick:
        switch (state) {
        case 4:
        case 5: return Kind::Error;
        case 6: return Kind::YesNo;
        case 7: return Kind::IntValue;
        case 8: return Kind::DoubleValue;
        case 9: return Kind::TextValue;
        default: return Kind::Unsupported;
        }
    case Family::Ombrel3:
        switch (state) {
        case 4: return Kind::Error;
        case 5: return Kind::YesNo;
        case 7: return Kind::IntValue;
        case 8: return Kind::DoubleValue;
        case 9: return Kind::TextValue;
        default: return Kind::Unsupported;
        }
    }
    return Kind::Unsupported;
}
} // namespace

DevicePromptRequest DevicePromptRequest::fromWaitState(Family family, qint32 state, const QString& message,
                                                       const QString& yesText, const QString& noText)
{
    DevicePromptRequest request;
    request.kind = kindOf(family, state);
    request.state = state;
    request.message = message;
    request.yesText = yesText;
    request.noText = noText;
    return request;
}

DevicePromptRequest DevicePromptRequest::fromVorel(const VorelStatus& status, bool connected)
{
    if (!connected)
        return DevicePromptRequest();
    DevicePromptRequest request = fromStatus(Family::Vorel, status);
    if (request.kind == Kind::None && !status.activeTestResults.isEmpty()
        && status.activeTestResults.first().testType == TestSetup::MeterReadings)
        request.kind = Kind::MeterReadings;
    return request;
}

bool DevicePromptRequest::opensPopup() const
{
    switch (kind) {
    case Kind::Info:
    case Kind::Error:
    case Kind::YesNo:
    case Kind::IntValue:
    case Kind::DoubleValue:
    case Kind::TextValue:
    case Kind::MeterReadings:
        return true;
    default:
        return false;
    }
}

bool DevicePromptRequest::sameQuestion(const DevicePromptRequest& other) const
{
    return kind == other.kind && state == other.state && message == other.message && yesText == other.yesText
           && noText == other.noText;
}

QString DevicePromptRequest::messageTable(const QPixmap& icon, const QString& message)
{
    static const QString format = QStringLiteral(
        "<table><tr><td width=\"40px\" valign=\"middle\" align=\"center\"><img "
        "src=\"data:image/png;base64,%1\"/></td><td>&nbsp;&nbsp;</td><td>%2</td></tr></table>");
    QByteArray png;
    if (!icon.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
    }
    return format.arg(QString::fromLatin1(png.toBase64()), RichText::escaped(message));
}

QPixmap DevicePromptRequest::messageIcon(Kind kind)
{
    const QStyle::StandardPixmap which =
        kind == Kind::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    const QIcon icon = QApplication::style()->standardIcon(which);
    const QList<QSize> sizes = icon.availableSizes();
    return icon.pixmap(sizes.size() >= 2 ? sizes.at(1) : QSize());
}
