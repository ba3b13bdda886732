/*
 * Keeps one database file on disk the way the program does, for benchmarks to measure. create()
 * and fill() write it through a handle that db() opens on first use; useSearchFile() then marks
 * the file, drops that handle and starts a builder, whose progress it polls until the search file
 * is whole. The builder stays open afterwards to tidy after later saves, until closeBuilder() or
 * the destructor stops it.
 */
#include "UserFile.h"

#include "database/sqlite/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "records/Meter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

UserFile::UserFile(const QString& path) : path_(path) {}

UserFile::~UserFile()
{
    closeBuilder();
}

// The reference ends with the next useSearchFile(), which drops the handle; ask for it again after
// that.
DatabaseHandle& UserFile::db()
{
    if (!db_)
        db_ = std::make_unique<DatabaseHandle>(path_);
    return *db_;
}

bool UserFile::create()
{
    // As the program opens it: with its own indexes.
    return db().initDatabase().errorCode == 0 && db().createLocalIndexes().errorCode == 0;
}

bool UserFile::fill(int stored, const std::function<Meter(int)>& meterOf, bool search)
{
    if (!create())
        return false;
    constexpr int kBatch = 1000;
    // A `stored` of 2500 gives saves of 1000, 1000 and 500 meters; 0 gives none.
    for (int from = 0; from < stored; from += kBatch) {
        QVector<Meter> meters;
        for (int i = from; i < std::min(stored, from + kBatch); ++i)
            meters << meterOf(i);
        if (db().saveMeters(meters).errorCode != 0)
            return false;
    }
    if (!search)
        return true;
    if (!useSearchFile(false, 7200))
        return false;
    // As the user keeps it once the builder has paused after the making.
    const double tidied = waitTidied();
    std::printf("tidied by the builder once made, %.1f s later: ", tidied);
    printSizes();
    return true;
}

bool UserFile::writeMetersCsv(const QString& path, const QStringList& serials)
{
    QByteArray csv("meterSerialNumber,meterForm,meterManufacturer,meterModel,meterNotes\n");
    // The notes are quoted for their comma. Serials go in as they are, so they must hold no comma,
    // quote or line break.
    for (const QString& s : serials)
        csv += s.toUtf8() + ",2S,Maker,Model Y,\"bench, row\"\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(csv) == csv.size();
}

bool UserFile::useSearchFile(bool onePass, int timeoutS)
{
    LocalSearch::useSearchFile(path_);
    // Connections attach the search file from their next transaction on.
    db_.reset();
    QElapsedTimer clock;
    clock.start();
    if (onePass) {
        const ErrorCodeString made = db().createLocalSearch();
        if (made.errorCode != 0) {
            std::printf("cannot make the search file: %s\n", qPrintable(made.toString()));
            return false;
        }
    }
    builder_ = std::make_unique<BackgroundBuilder>(path_, LocalSearch::build());
    builder_->start();
    while (builder_->percent() != 100 && clock.elapsed() < qint64(timeoutS) * 1000)
        QThread::msleep(20);
    // Set even when the wait ran out; madeSeconds() is then the time waited.
    madeS_ = clock.nsecsElapsed() / 1e9;
    if (builder_->percent() != 100 || !searchPaired()) {
        std::printf("the search file was not made within %d s\n", timeoutS);
        return false;
    }
    std::printf("search file made %s in %.1f s\n", onePass ? "in one pass" : "in the background", madeS_);
    printSizes();
    return true;
}

// Opens a handle when none is open, hence not const.
bool UserFile::searchPaired()
{
    return db().hasLocalSearch();
}

qint64 UserFile::fileBytes() const
{
    return QFileInfo(path_).size();
}

// A missing search file counts as 0 bytes.
qint64 UserFile::searchFileBytes() const
{
    return QFileInfo(LocalSearch::searchFileOf(path_)).size();
}

void UserFile::printSizes() const
{
    const double mib = 1024.0 * 1024.0;
    std::printf("kelm.db %.1f MiB, its search file %.1f MiB (%.2f x)\n", fileBytes() / mib, searchFileBytes() / mib,
                fileBytes() > 0 ? double(searchFileBytes()) / double(fileBytes()) : 0.0);
}

// The result includes the first 300 ms, and a timeout shows only as a result of about `timeoutS`.
double UserFile::waitTidied(int timeoutS)
{
    QElapsedTimer took;
    took.start();
    // The last save's wake reaches the builder, which looks at the file.
    QThread::msleep(300);
    while (BackgroundBuilder::tidyingAny() && took.elapsed() < qint64(timeoutS) * 1000)
        QThread::msleep(20);
    return took.elapsed() / 1000.0;
}

void UserFile::closeBuilder()
{
    builder_.reset();
}
