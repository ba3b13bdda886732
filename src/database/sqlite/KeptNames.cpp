/*
 * Renames or removes files in a held folder, going by their names alone. Each candidate is first
 * opened through the folder and closed at once, as a test of what it is; one that does not open is
 * passed over.
 */
#include "database/sqlite/KeptNames.h"

#include "core/HeldFolder.h"

#include <QRegularExpression>

#include <unistd.h>

namespace {

const char* const kBesides[] = {"-journal", "-wal", "-shm"};

} // namespace

QString KeptNames::beside(const QString& base, const QString& sqliteSuffix)
{
    // The dash gives way to a dot: "beforeWal-17" with "-wal" becomes "beforeWal-17.wal".
    return base + QLatin1Char('.') + sqliteSuffix.mid(1);
}

QVector<KeptNames::Renamed> KeptNames::renameOldPairs(const HeldFolder& folder, QStringList* failed)
{
    static const QRegularExpression old(QStringLiteral(
        "^((?:beforeJournal|beforeWal|orphanJournal|orphanWal|foreignJournal|foreignWal|unknownDb)-[0-9]+)\\.db"
        "(-journal|-wal|-shm)$"));
    QVector<Renamed> renamed;
    QStringList names = folder.names();
    names.sort();
    for (const QString& name : qAsConst(names)) {
        const QRegularExpressionMatch match = old.match(name);
        if (!match.hasMatch())
            continue;
        // Only a file of the program's own, never what a link leads to.
        const int fd = folder.openFile(name);
        if (fd < 0)
            continue;
        ::close(fd);
        const QString to = beside(match.captured(1), match.captured(2));
        if (folder.moveTo(name, folder, to))
            renamed.append(Renamed{name, to});
        else if (failed)
            failed->append(name);
    }
    if (!renamed.isEmpty())
        folder.sync();
    return renamed;
}

QStringList KeptNames::removePartial(const HeldFolder& folder)
{
    QStringList removed;
    const QStringList names = folder.names();
    for (const QString& name : names) {
        if (!HeldFolder::isPassingName(name))
            continue;
        const int fd = folder.openFile(name);
        if (fd < 0)
            continue;
        ::close(fd);
        // If the unfinished copy cannot be removed, what was kept beside it stays too.
        if (!folder.remove(name))
            continue;
        removed.append(name);
        // ".<base>.db.partial": a copy of kelm.db never made whole, and
        // what was kept beside it.
        const QString whole = name.mid(1, name.size() - 1 - int(qstrlen(".partial")));
        // ".x-5.db.partial" has 15 characters, so mid(1, 6) gives "x-5.db", and the base is "x-5".
        // When the folder holds "x-5.db", the files beside it belong to that copy and must stay.
        if (!whole.endsWith(QLatin1String(".db")) || folder.holds(whole))
            continue;
        const QString base = whole.chopped(3);
        for (const char* suffix : kBesides) {
            const QString kept = beside(base, QLatin1String(suffix));
            const int beside = folder.openFile(kept);
            if (beside < 0)
                continue;
            ::close(beside);
            if (folder.remove(kept))
                removed.append(kept);
        }
    }
    return removed;
}
