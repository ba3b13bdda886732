#include "support/ui/XvfbRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

bool XvfbRun::isInner()
{
    return qgetenv("KELM_UNDER_XVFB") == "1";
}

XvfbRun::Outcome XvfbRun::runSelf(const char* testFunction, const QString& screen)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        return Outcome::NoXvfb;
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELM_UNDER_XVFB"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::ForwardedChannels);
    inner.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 ") + screen,
                          QCoreApplication::applicationFilePath(), QString::fromLatin1(testFunction)});
    const bool ended = inner.waitForFinished(240000);
    return ended && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0 ? Outcome::Passed
                                                                                          : Outcome::Failed;
}
