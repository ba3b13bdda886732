#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BackgroundBuilder;
class DatabaseHandle;
class Meter;

// The user's kelm.db on disk as the program keeps it: its own indexes,
// marked as the user's (LocalSearch::useSearchFile), so that every
// connection to it attaches its search file, and a builder open on it.
class UserFile
{
public:
    explicit UserFile(const QString& path);
    ~UserFile();
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    QString path() const { return path_; }
    // A handle of its own on the file.
    DatabaseHandle& db();
    // A new file with the program's schema and its own indexes.
    bool create();
    // create(), then the meters `meterOf(0 .. stored - 1)` saved as an
    // import saves them, a thousand a save; with `search`, then the search
    // file made by the builder (useSearchFile) and tidied once it paused,
    // with the sizes printed.
    bool fill(int stored, const std::function<Meter(int)>& meterOf, bool search);
    // A CSV of meters with `serials`, as the meters' import reads one.
    static bool writeMetersCsv(const QString& path, const QStringList& serials);
    // Marks the file as the user's and opens a builder on it, then waits
    // (up to `timeoutS`) until the search file is made: in the background
    // as the program makes it, or first in one pass when `onePass`. Prints
    // the time and the sizes.
    bool useSearchFile(bool onePass, int timeoutS = 3600);
    // Seconds the making took.
    double madeSeconds() const { return madeS_; }
    // The search file is whole and paired with the file.
    bool searchPaired();
    qint64 fileBytes() const;
    // The search file, as a whole file.
    qint64 searchFileBytes() const;
    void printSizes() const;
    // Waits (up to `timeoutS`) until the builder has tidied the search file
    // after the saves (it begins once they paused); the seconds it took.
    // (Any builder of the process: the same for a file without a UserFile.)
    static double waitTidied(int timeoutS = 600);
    // Stops the builder.
    void closeBuilder();

private:
    QString path_;
    std::unique_ptr<DatabaseHandle> db_;
    std::unique_ptr<BackgroundBuilder> builder_;
    double madeS_ = -1;
};
