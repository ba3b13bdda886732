/*
 * Checks a CMake layering rule end to end: it writes a tiny project to a temporary folder,
 * configures it once with a real CMake and then builds its libraries one target at a time.
 * initTestCase() has to succeed first, since the rows reuse the build tree it leaves under m_root.
 * writeFile() and runCMake() report failure through what they return, so the assertions stay in
 * the test slots.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QDir& dir, const QString& name, const QByteArray& text)
{
    // QFile does not create folders, so the parents of a name such as src/low/Low.h are made
    // first.
    if (!dir.mkpath(QFileInfo(dir.filePath(name)).path()))
        return false;
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

struct Run
{
    // Stays -1 when CMake does not start, outlasts the wait or crashes, which keeps those cases
    // apart from a build that failed normally.
    int exitCode = -1;
    QString output;
};

Run runCMake(const QStringList& arguments)
{
    QProcess process;
    // Merged, so a message is found in one text whichever stream it was written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KELM_CMAKE), arguments);
    Run run;
    if (process.waitForFinished(50000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

} // namespace

// kelm_keep_layer() on a small project: a layer "low" below "high", one
// library per row whose one source includes as the row says.
class TestLayerIncludes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString buildDir() const { return QDir(m_root.path()).filePath(QStringLiteral("build")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QDir project(QDir(m_root.path()).filePath(QStringLiteral("project")));
        // With src on the include path the compiler can find "high/High.h" by itself, so a row
        // that fails does so because of the layer check and not because of a missing header.
        QByteArray lists = "cmake_minimum_required(VERSION 3.18)\n"
                           "project(LayerRows LANGUAGES CXX)\n"
                           "include(" KELM_SOURCE_DIR "/src/KeepLayer.cmake)\n"
                           "foreach(row folder parent angle through sound)\n"
                           "    add_library(${row} SHARED src/low/${row}.cpp)\n"
                           "    target_include_directories(${row} PRIVATE src)\n"
                           "    kelm_keep_layer(${row} ALLOW low)\n"
                           "endforeach()\n";
        QVERIFY(writeFile(project, QStringLiteral("CMakeLists.txt"), lists));
        QVERIFY(writeFile(project, QStringLiteral("src/high/High.h"), "inline int high() { return 2; }\n"));
        QVERIFY(writeFile(project, QStringLiteral("src/low/Low.h"), "#pragma once\ninline int low() { return 1; }\n"));
        // Bridge.h lies in the allowed layer but passes High.h on, so through.cpp breaks the rule
        // without naming the upper layer.
        QVERIFY(writeFile(project, QStringLiteral("src/low/Bridge.h"), "#include \"high/High.h\"\n"));
        QVERIFY(writeFile(project, QStringLiteral("src/low/folder.cpp"), "#include \"high/High.h\"\n"));
        QVERIFY(writeFile(project, QStringLiteral("src/low/parent.cpp"), "#include \"../high/High.h\"\n"));
        QVERIFY(writeFile(project, QStringLiteral("src/low/angle.cpp"), "#include <high/High.h>\n"));
        QVERIFY(writeFile(project, QStringLiteral("src/low/through.cpp"), "#include \"Bridge.h\"\n"));
        QVERIFY(writeFile(project, QStringLiteral("src/low/sound.cpp"),
                          "#include \"Low.h\"\n#include \"../low/Low.h\"\n#include <low/Low.h>\n"
                          "#include <vector>\nint sound() { return low() + int(std::vector<int>(1).size()); }\n"));
        const Run configure = runCMake({QStringLiteral("-S"), project.path(), QStringLiteral("-B"), buildDir(),
                                        QStringLiteral("-G"), QStringLiteral(KELM_CMAKE_GENERATOR),
                                        QStringLiteral("-DCMAKE_MAKE_PROGRAM=" KELM_MAKE_PROGRAM),
                                        QStringLiteral("-DCMAKE_CXX_COMPILER=" KELM_CXX_COMPILER)});
        QVERIFY2(configure.exitCode == 0, qPrintable(configure.output));
    }

    // Each build of a row's library ends as the row says, the second too
    // (a failed check leaves no library that counts as built).
    void buildOfRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("passes");
        QTest::newRow("\"high/High.h\"") << "folder" << false;
        QTest::newRow("\"../high/High.h\"") << "parent" << false;
        QTest::newRow("<high/High.h>") << "angle" << false;
        QTest::newRow("through an allowed header") << "through" << false;
        QTest::newRow("own headers in every form, system header") << "sound" << true;
    }
    void buildOfRow()
    {
        QFETCH(QString, row);
        QFETCH(bool, passes);
        for (int build = 0; build < 2; ++build) {
            // Naming one target keeps the rows apart: a library meant to fail does not stop the
            // build of another.
            const Run run = runCMake({QStringLiteral("--build"), buildDir(), QStringLiteral("--target"), row});
            // Needed before the next comparison: with exitCode -1, a row that expects failure
            // would compare false with false and pass.
            QVERIFY2(run.exitCode >= 0, qPrintable(run.output));
            QVERIFY2((run.exitCode == 0) == passes, qPrintable(run.output));
            if (!passes) {
                QVERIFY2(run.output.contains(row + QStringLiteral(" includes from above its layer:")),
                         qPrintable(run.output));
                // The same path is expected however the row spelled its include, "../high/High.h"
                // and <high/High.h> among them.
                QVERIFY2(run.output.contains(QStringLiteral("high/High.h (read by ")), qPrintable(run.output));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLayerIncludes)
#include "tst_layerincludes.moc"
