// Prints the figures of the core's scan and status loop against fake
// instruments on loopback addresses only.

#include "ScanBench.h"
#include "StatusLoopBench.h"

#include "support/TestUserFolders.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    TestUserFolders::isolate("bench_scan");
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    runScanBench();
    return runStatusLoopBench();
}
