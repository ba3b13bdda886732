#pragma once

#include "database/search/LocalSearch.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QVector>

#include <utility>

// A user's kelm.db copied with its search file beside it, so that the copy
// holds the pair the original held (one id in both files, kelm.db's change
// counter as the search file last kept it): its search tables are read as
// they were made, with no making again.
class SearchFilePair
{
public:
    SearchFilePair() = delete;

    // Copies the closed `from` and its search file to `to` and its search
    // file (neither there yet), each with its original's permissions, and
    // marks `to` as a user's kelm.db. The search file's empty journal (its
    // journal is cut, not removed) goes with it. False when either file is
    // missing, a journal with pages stands beside one (a commit not
    // finished), or a copy fails.
    static bool copy(const QString& from, const QString& to)
    {
        const QString journal = QStringLiteral("-journal");
        const QVector<std::pair<QString, QString>> pair{{from, to},
                                                        {LocalSearch::searchFileOf(from), LocalSearch::searchFileOf(to)}};
        QVector<std::pair<QString, QString>> files = pair;
        for (const auto& [original, copied] : pair) {
            const QFileInfo left(original + journal);
            if (!QFileInfo(original).isFile() || (left.exists() && (!left.isFile() || left.size() != 0)))
                return false;
            if (left.exists())
                files.append({original + journal, copied + journal});
        }
        for (const auto& [original, copied] : qAsConst(files)) {
            if (!QFile::copy(original, copied) || !QFile::setPermissions(copied, QFile::permissions(original)))
                return false;
        }
        LocalSearch::useSearchFile(to);
        return true;
    }
};
