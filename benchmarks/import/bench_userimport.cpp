// Prints figures of meter imports into the user's own kelm.db, on disk, with
// its search file attached and a builder open on it as the program keeps
// one, beside the same imports into a kelm.db without a search file, in the
// same process. Both files first hold the same stored meters, saved through
// the program's saves (1 % of them not "M-..."). Then, through
// VorelDataImporter: meters whose serials sort apart from the stored ones,
// and meters whose serials all sort in one place among them; then single
// saves and getMeter reads.
//
// bench_userimport [stored meters (10000)] [imported meters (20000)] [single saves and reads (200)]

#include "BenchTimes.h"
#include "MixedFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "import/VorelDataImporter.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

Meter storedMeter(int i)
{
    return MixedFill::meter(i % 100 == 99 ? MixedFill::serialOf(i) : QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0')));
}

bool writeCsv(const QString& path, const QStringList& serials)
{
    QByteArray csv("meterSerialNumber,meterForm,meterManufacturer,meterModel,meterNotes\n");
    for (const QString& s : serials)
        csv += s.toUtf8() + ",2S,Maker,Model Y,\"bench, row\"\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(csv) == csv.size();
}

// Saves the stored meters into `f`; the user's file then gets its search
// file and a builder.
bool fill(UserFile& f, bool search, int stored)
{
    if (!f.create())
        return false;
    constexpr int kBatch = 1000;
    for (int from = 0; from < stored; from += kBatch) {
        QVector<Meter> meters;
        for (int i = from; i < std::min(stored, from + kBatch); ++i)
            meters << storedMeter(i);
        if (f.db().saveMeters(meters).errorCode != 0)
            return false;
    }
    return !search || f.useSearchFile(false, 600);
}

double importMs(UserFile& f, const QString& csv, QString* error)
{
    QElapsedTimer t;
    t.start();
    VorelDataImporter importer(f.path());
    ErrorCodeString r = importer.getMetersFromCsv(csv);
    if (r.errorCode == 0)
        r = importer.save();
    if (r.errorCode != 0 || !importer.getErrorList().isEmpty())
        *error = r.toString() + QLatin1Char(' ') + importer.getErrorList().join(QLatin1Char(' '));
    return t.nsecsElapsed() / 1e6;
}

void printPair(const char* what, double with, double without)
{
    std::printf("  %-52s %10.1f ms with the search file | %10.1f ms without | %6.2f x\n", what, with, without,
                without > 0 ? with / without : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int stored = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int imported = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 20000;
    const int singles = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 200;
    QTemporaryDir dir;
    QDir root(dir.path());
    if (!dir.isValid() || !root.mkpath(QStringLiteral("user")) || !root.mkpath(QStringLiteral("plain"))) {
        std::printf("cannot make the folders\n");
        return 1;
    }
    UserFile user(root.filePath(QStringLiteral("user/kelm.db")));
    UserFile plain(root.filePath(QStringLiteral("plain/kelm.db")));
    std::printf("%d stored meters, %d imported twice, %d single saves and reads\n", stored, imported, singles);
    QElapsedTimer filling;
    filling.start();
    if (!fill(plain, false, stored) || !fill(user, true, stored)) {
        std::printf("cannot fill the files\n");
        return 1;
    }
    std::printf("  filled in %.1f s\n", filling.nsecsElapsed() / 1e9);

    // Serials apart from the stored ones, then all in one place among them
    // (between "M-0005000" and "M-0005001").
    QStringList apart;
    QStringList among;
    for (int i = 0; i < imported; ++i) {
        apart << QStringLiteral("N-%1").arg(i, 7, 10, QLatin1Char('0'));
        among << QStringLiteral("M-0005000-%1").arg(i, 6, 10, QLatin1Char('0'));
    }
    const QString apartCsv = dir.filePath(QStringLiteral("apart.csv"));
    const QString amongCsv = dir.filePath(QStringLiteral("among.csv"));
    if (!writeCsv(apartCsv, apart) || !writeCsv(amongCsv, among)) {
        std::printf("cannot write the CSV files\n");
        return 1;
    }
    for (const auto& run : {qMakePair(QStringLiteral("import, serials apart from the stored ones"), apartCsv),
                            qMakePair(QStringLiteral("import, serials in one place among them"), amongCsv)}) {
        QString error;
        const double without = importMs(plain, run.second, &error);
        const double with = importMs(user, run.second, &error);
        if (!error.isEmpty()) {
            std::printf("import failed: %s\n", qPrintable(error));
            return 1;
        }
        printPair(qPrintable(run.first), with, without);
    }

    QVector<double> saves[2];
    QVector<double> reads[2];
    for (int i = 0; i < singles; ++i) {
        for (int which = 0; which < 2; ++which) {
            UserFile& f = which == 0 ? user : plain;
            Meter m = storedMeter(1000000 + i);
            m.meterSerial = QStringLiteral("S-%1").arg(i, 6, 10, QLatin1Char('0'));
            QElapsedTimer t;
            t.start();
            if (f.db().saveMeter(m).errorCode != 0) {
                std::printf("save failed\n");
                return 1;
            }
            saves[which] << t.nsecsElapsed() / 1e6;
            t.restart();
            if (f.db().getMeter(storedMeter((i * 37) % stored).meterSerial).recordKey == 0) {
                std::printf("read failed\n");
                return 1;
            }
            reads[which] << t.nsecsElapsed() / 1e6;
        }
    }
    const BenchTimes::Spread saveWith = BenchTimes::spreadOf(saves[0]);
    const BenchTimes::Spread saveWithout = BenchTimes::spreadOf(saves[1]);
    const BenchTimes::Spread readWith = BenchTimes::spreadOf(reads[0]);
    const BenchTimes::Spread readWithout = BenchTimes::spreadOf(reads[1]);
    printPair("one saveMeter, median", saveWith.median, saveWithout.median);
    printPair("one saveMeter, 90th percentile", saveWith.p90, saveWithout.p90);
    printPair("one getMeter, median", readWith.median, readWithout.median);
    printPair("one getMeter, 90th percentile", readWith.p90, readWithout.p90);
    std::printf("  the search file still paired: %s\n", user.searchPaired() ? "yes" : "no");
    user.printSizes();
    user.closeBuilder();
    return 0;
}
