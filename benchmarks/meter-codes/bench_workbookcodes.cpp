// Prints what a meter-code update from a small workbook costs: a workbook
// of one sheet "Digit 3" whose cells all name one shared string of almost
// 1 MiB, made in a temporary folder and given to
// HlnCodeTable::importDefaultCodes as the digit 3 table. Run it under
// /usr/bin/time -v for the peak memory.
//
// bench_workbookcodes [cells (2100)] [letters of the string (1048400)]

#include "import/tables/HlnCodeTable.h"
#include "support/HandMadeWorkbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // The update installs the table into the application-data folder.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kelmworks"));
    const QStringList args = app.arguments();
    const int cells = args.size() > 1 ? args.at(1).toInt() : 2100;
    const int letters = args.size() > 2 ? args.at(2).toInt() : 1048400;

    const QString path = home.filePath(QStringLiteral("codes.xlsx"));
    if (!handmadeworkbook::write(path, handmadeworkbook::sharedStringFlood(QStringLiteral("Digit 3"), letters, cells)))
        return 1;
    std::printf("workbook: %lld bytes, %d cells naming one string of %d letters\n",
                static_cast<long long>(QFileInfo(path).size()), cells, letters);
    std::fflush(stdout);

    QElapsedTimer timer;
    timer.start();
    HlnCodeTable table;
    const ErrorCodeString result = table.importDefaultCodes(path, QStringLiteral("Digit 3"));
    std::printf("update: %lld ms, code %d: %s\n", static_cast<long long>(timer.elapsed()), result.errorCode,
                qPrintable(result.errorString));
    return 0;
}
