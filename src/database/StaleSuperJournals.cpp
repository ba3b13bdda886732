#include "database/StaleSuperJournals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

namespace {

// The end of a journal that names a super-journal: the name, its length and
// checksum (32-bit big-endian each), then the journal's magic.
const char kJournalMagic[8] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
constexpr int kTrailer = 16;
// Longer than any path the system gives SQLite.
constexpr quint32 kLongestName = 4096;

QString journalOf(const QString& databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

} // namespace

QString StaleSuperJournals::namedBy(const QString& journalPath)
{
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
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

bool StaleSuperJournals::hasHotJournal(const QString& databasePath)
{
    // A journal beside an empty or missing database is one SQLite deletes.
    const QFileInfo database(databasePath);
    if (!database.isFile() || database.size() == 0)
        return false;
    QFile journal(journalOf(databasePath));
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    char first = 0;
    return journal.read(&first, 1) == 1 && first != 0;
}

QStringList StaleSuperJournals::remove(const QStringList& databases)
{
    if (databases.isEmpty())
        return {};
    // The names that hot journals give, as the files they are.
    QSet<QString> live;
    for (const QString& database : databases) {
        if (!hasHotJournal(database))
            continue;
        const QString named = QFileInfo(namedBy(journalOf(database))).canonicalFilePath();
        if (!named.isEmpty())
            live.insert(named);
    }
    const QDir folder = QFileInfo(databases.first()).absoluteDir();
    QStringList removed;
    for (const QString& database : databases) {
        const QString pattern = QFileInfo(database).fileName() + QStringLiteral("-mj*");
        for (const QFileInfo& superJournal : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
            if (live.contains(superJournal.canonicalFilePath()))
                continue;
            if (QFile::remove(superJournal.absoluteFilePath()))
                removed.append(superJournal.absoluteFilePath());
        }
    }
    return removed;
}
