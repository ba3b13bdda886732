#include "firmware/HostKeyFingerprint.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& fingerprintPattern()
{
    static const QRegularExpression pattern(QStringLiteral("SHA256:[A-Za-z0-9+/]{43}(?![A-Za-z0-9+/=])"));
    return pattern;
}

} // namespace

bool HostKeyFingerprint::isValid(const QString& fingerprint)
{
    static const QRegularExpression exact(QStringLiteral("\\ASHA256:[A-Za-z0-9+/]{43}\\z"));
    return exact.match(fingerprint).hasMatch();
}

QString HostKeyFingerprint::fromPlinkOutput(const QByteArray& output)
{
    const QString text = QString::fromUtf8(output);
    const int intro = text.indexOf(QLatin1String("Host key fingerprint is:"));
    if (intro < 0)
        return QString();
    const QRegularExpressionMatch match = fingerprintPattern().match(text, intro);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString HostKeyFingerprint::neverMatching()
{
    return QStringLiteral("SHA256:") + QString(43, QLatin1Char('A'));
}
