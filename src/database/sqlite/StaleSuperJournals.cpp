#include "database/sqlite/StaleSuperJournals.h"

#include "database/sqlite/FileLooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The end of a journal that names a super-journal: the name, its length and
// checksum (32-bit big-endian each), then the journal's magic.
const char kJournalMagic[8] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
constexpr int kTrailer = 16;
// Longer than any path the system gives SQLite.
constexpr quint32 kLongestName = 4096;
// A super-journal lists one journal per file of the commit (at most 125
// attached): a longer file is not one.
constexpr qint64 kLongestList = 126 * (qint64(kLongestName) + 1);

const QString kJournalSuffix = QStringLiteral("-journal");

QString journalOf(const QString& databasePath)
{
    return databasePath + kJournalSuffix;
}

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool isUpperHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The journals a super-journal lists, each name ended by a NUL byte; false
// when it cannot be read or is longer than any list.
bool readList(const QString& superJournalPath, QStringList& journals)
{
    QFile file(superJournalPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestList)
        return false;
    const QByteArray content = file.read(kLongestList + 1);
    if (file.error() != QFileDevice::NoError || content.size() > kLongestList)
        return false;
    for (const QByteArray& name : content.split('\0'))
        if (!name.isEmpty())
            journals.append(QString::fromUtf8(name));
    return true;
}

// A journal SQLite would roll back, and that names the super-journal.
bool namesWhileHot(const QString& journalPath, const QString& superJournal)
{
    const QFileInfo journal(journalPath);
    if (!journal.isFile() || journal.size() == 0)
        return false;
    if (journalPath.endsWith(kJournalSuffix)
        && !StaleSuperJournals::hasHotJournal(journalPath.chopped(kJournalSuffix.size())))
        return false;
    const QString named = canonical(StaleSuperJournals::namedBy(journalPath));
    return !named.isEmpty() && named == superJournal;
}

} // namespace

QString StaleSuperJournals::namedBy(const QString& journalPath)
{
    const int fd = FileLooks::openRegular(journalPath);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return QString();
    }
    const qint64 size = file.size();
    if (size < kTrailer || !file.seek(size - kTrailer))
        return QString();
    const QByteArray trailer = file.read(kTrailer);
    if (trailer.size() != kTrailer || !trailer.endsWith(QByteArray(kJournalMagic, 8)))
        return QString();
    const quint32 length = qFromBigEndian<quint32>(trailer.constData());
    const quint32 checksum = qFromBigEndian<quint32>(trailer.constData() + 4);
    if (length == 0 || length > kLongestName || qint64(length) > size - kTrailer)
        return QString();
    if (!file.seek(size - kTrailer - length))
        return QString();
    const QByteArray name = file.read(length);
    if (name.size() != int(length))
        return QString();
    // SQLite sums the name's bytes as plain (signed) chars.
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(qint32(static_cast<signed char>(c)));
    return sum == checksum ? QString::fromUtf8(name) : QString();
}

bool StaleSuperJournals::isSuperJournalName(const QString& fileName, const QString& databaseName)
{
    // SQLite's form: "-mj%06X9%02X" after the database's name.
    const QString prefix = databaseName + QStringLiteral("-mj");
    if (fileName.size() != prefix.size() + 9 || !fileName.startsWith(prefix))
        return false;
    for (int i = prefix.size(); i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (i == prefix.size() + 6 ? c != QLatin1Char('9') : !isUpperHex(c))
            return false;
    }
    return true;
}

bool StaleSuperJournals::hasHotJournal(const QString& databasePath)
{
    // A journal beside an empty or missing database is one SQLite deletes.
    const QFileInfo database(databasePath);
    if (!database.isFile() || database.size() == 0)
        return false;
    // Never blocked on: a FIFO may stand at the journal's name.
    const int fd = FileLooks::openRegular(journalOf(databasePath));
    if (fd < 0)
        return false;
    char first = 0;
    const bool hot = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    return hot;
}

QString StaleSuperJournals::notAJournal(const QString& databasePath)
{
    const QString journal = journalOf(databasePath);
    struct stat st;
    if (::lstat(QFile::encodeName(journal).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1 is not a file (%2): move it away, then start again")
        .arg(QDir::toNativeSeparators(journal),
             S_ISLNK(st.st_mode)    ? QStringLiteral("a link")
             : S_ISDIR(st.st_mode)  ? QStringLiteral("a folder")
             : S_ISFIFO(st.st_mode) ? QStringLiteral("a FIFO")
                                    : QStringLiteral("not a regular file"));
}

QStringList StaleSuperJournals::remove(const QStringList& databases)
{
    if (databases.isEmpty())
        return {};
    // The names that hot journals of these files give, as the files they are.
    QSet<QString> live;
    // The names of super-journals hot journals give at a path where none
    // stands: the folder was moved, and one of that name here is theirs.
    QSet<QString> moved;
    for (const QString& database : databases) {
        if (!hasHotJournal(database))
            continue;
        const QString given = namedBy(journalOf(database));
        const QString named = canonical(given);
        if (!named.isEmpty())
            live.insert(named);
        else if (!given.isEmpty())
            moved.insert(QFileInfo(given).fileName());
    }
    const QDir folder = QFileInfo(databases.first()).absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    QStringList removed;
    for (const QString& database : databases) {
        const QString databaseName = QFileInfo(database).fileName();
        for (const QString& name : names) {
            if (!isSuperJournalName(name, databaseName))
                continue;
            const QString path = folder.absoluteFilePath(name);
            const QString superJournal = canonical(path);
            if (live.contains(superJournal) || moved.contains(name))
                continue;
            // A file of another commit may still need it to roll back.
            QStringList journals;
            if (!readList(path, journals))
                continue;
            const bool named = std::any_of(journals.cbegin(), journals.cend(), [&](const QString& journal) {
                return namesWhileHot(journal, superJournal);
            });
            if (!named && QFile::remove(path))
                removed.append(path);
        }
    }
    return removed;
}
