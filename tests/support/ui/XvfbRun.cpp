/*
 * Starts the running test program a second time as a child process, limited to one test function,
 * with its environment pointing at a private X server. The variable set for the child is what
 * isInner() reads, so a test can tell whether to start the child or do the work itself. The outer
 * run then reduces the child's end to an Outcome.
 */
#include "support/ui/XvfbRun.h"

#include "support/TestScreenshots.h"
#include "support/ui/XvfbServer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>

bool XvfbRun::isInner()
{
    return qgetenv("KELM_UNDER_XVFB") == "1";
}

XvfbRun::Outcome XvfbRun::runSelf(const char* testFunction, const QString& screen)
{
    if (!XvfbServer::available())
        return Outcome::NoXvfb;
    // Declared before the child process, so on every return it is destroyed after it and the
    // display outlives its client.
    XvfbServer server;
    if (!server.start(screen)) {
        qWarning().noquote() << "No virtual display:" << server.errorText();
        return Outcome::Failed;
    }
    // The inner run writes its screenshots in this run's folder.
    TestScreenshots::folder();
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELM_UNDER_XVFB"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    server.addTo(env);
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::ForwardedChannels);
    inner.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testFunction)});
    // Also false when the program could not be started; the kill below then has nothing to end.
    const bool ended = inner.waitForFinished(240000);
    if (!ended) {
        inner.kill();
        inner.waitForFinished(5000);
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return ended && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0 ? Outcome::Passed
                                                                                          : Outcome::Failed;
}
