#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

// A test run again in a child of its program in a mount namespace of its
// own (root's, or a user namespace's where the system allows one), where it
// mounts a small tmpfs: a disk that fills.
class SmallDisk
{
public:
    SmallDisk() = delete;

    // Set in the child: the folder where it mounts its small disk.
    static constexpr const char* kVariable = "KELM_SMALL_DISK";

    // Runs the row `row` (none: null) of the test function `function` of
    // the test class `testClass` again in the child; the test passes, fails
    // or is skipped as the child's run is.
    static void runChild(const char* function, const char* row, const char* testClass)
    {
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kVariable), disk.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString test = row ? QStringLiteral("%1:%2").arg(QString::fromLatin1(function), QString::fromUtf8(row))
                                 : QString::fromLatin1(function);
        QStringList arguments;
        if (::geteuid() != 0)
            arguments << QStringLiteral("--map-root-user");
        arguments << QStringLiteral("--mount") << QStringLiteral("--propagation") << QStringLiteral("private")
                  << QCoreApplication::applicationFilePath() << test;
        child.start(QStringLiteral("unshare"), arguments);
        if (!child.waitForStarted(10000))
            QSKIP("unshare cannot be run here: no mount namespace of the test's own, no small disk");
        QVERIFY(child.waitForFinished(55000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (output.startsWith(QLatin1String("unshare:")))
            QSKIP(qPrintable(QStringLiteral("No mount namespace of the test's own, no small disk: ") + output.trimmed()));
        const QRegularExpressionMatch skipped = QRegularExpression(QStringLiteral("SKIP   : \\S+ ([^\\n]*)")).match(output);
        if (skipped.hasMatch())
            QSKIP(qPrintable(skipped.captured(1).trimmed()));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : %1::%2(%3)")
                                     .arg(QString::fromLatin1(testClass), QString::fromLatin1(function),
                                          row ? QString::fromUtf8(row) : QString())),
                 qPrintable(output));
    }

    // In the child: a tmpfs of `size` (mount's "8m", "1600k") at `folder`,
    // private to the user.
    static bool mount(const QString& folder, const QByteArray& size)
    {
        return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                       ("size=" + size + ",mode=0700").constData())
               == 0;
    }
};
