/*
 * Reads a CSV of tags and ids into sets per tag, then turns them into tag links and saves them.
 * The read stops at the first problem and reports it in the error field of the result, so callers
 * check that before using the ids. Saving looks up the links and writes them inside one
 * transaction.
 */
#include "ui/database/browser/TagFile.h"

#include "database/DatabaseHandle.h"
#include "import/tables/CsvImportFile.h"
#include "ui/database/browser/ItemKind.h"

#include <QFileInfo>

TagFile TagFile::read(const QString& path, const ItemKind& kind)
{
    TagFile out;
    if (!kind.isValid()) {
        out.error = ErrorCodeString(4, QStringLiteral("Invalid operation: Cannot set tags to an unknown item."));
        return out;
    }
    if (!QFileInfo::exists(path)) {
        out.error = ErrorCodeString(100, QStringLiteral("File not found."));
        return out;
    }
    CsvImportFile file;
    const ErrorCodeString opened = file.open(path, "TagFile");
    if (opened.errorCode != 0) {
        // The reader's own error is passed on only for a file above the size limit; other failures
        // to open get the general text.
        out.error = QFileInfo(path).size() > CsvImportFile::maxFileSize()
                        ? opened
                        : ErrorCodeString(101, QStringLiteral("File could not be opened."));
        return out;
    }
    QStringList header;
    if (!file.readHeader(header, out.error))
        return out;
    const QString tagKey = QStringLiteral("tag");
    out.idColumn = kind.tagFileIdHeader;
    if (!header.contains(tagKey) || !header.contains(out.idColumn)) {
        // Meter sites may be listed by meter serial instead of site id. The column chosen here is
        // remembered in idColumn, which links() later uses to decide whether ids need a lookup.
        if (kind.text == ItemKind::meterSites() && header.contains(tagKey)
            && header.contains(QStringLiteral("meterSerial"))) {
            out.idColumn = QStringLiteral("meterSerial");
        } else {
            out.error = ErrorCodeString(4, QStringLiteral("CSV file does not include required headers"));
            return out;
        }
    }
    const int tagAt = header.indexOf(tagKey);
    const int idAt = header.indexOf(out.idColumn);
    QStringList fields;
    while (!file.atEnd()) {
        // Split at every comma.
        if (!file.readRow(header, fields, out.error, true)) {
            // Rows gathered so far are dropped, so a failed read never leaves a partial set
            // behind.
            out.idsByTag.clear();
            return out;
        }
        // A blank last line ends the file.
        if (file.atEnd() && fields.size() == 1 && fields.first().trimmed().isEmpty())
            break;
        // Only short rows are refused, since the tag or id position might lie past their end;
        // extra fields are ignored.
        if (fields.size() < header.size()) {
            out.idsByTag.clear();
            out.error = ErrorCodeString(4, QStringLiteral("CSV file does not match expected format.  A row column "
                                                          "size is less than the header column size."));
            return out;
        }
        const QString tag = fields.at(tagAt);
        const QString id = fields.at(idAt);
        if (tag.isEmpty() || id.isEmpty())
            continue;
        // The set keeps an id once per tag, however often the file repeats the pair.
        out.idsByTag[tag].insert(id);
    }
    return out;
}

QVector<ItemTag> TagFile::links(DatabaseHandle& db, const ItemKind& kind, QStringList* unmatched) const
{
    const bool bySerial = kind.text == ItemKind::meterSites() && idColumn == QLatin1String("meterSerial");
    QVector<ItemTag> out;
    for (auto it = idsByTag.constBegin(); it != idsByTag.constEnd(); ++it) {
        for (const QString& given : it.value()) {
            ItemTag link;
            link.tagName = it.key();
            link.itemType = kind.tagType;
            link.itemId = bySerial ? db.getMeterStationIdByMeterSerial(given) : given;
            if (link.itemId.isEmpty()) {
                if (unmatched)
                    unmatched->append(given);
                continue;
            }
            out.append(link);
        }
    }
    return out;
}

ErrorCodeString TagFile::save(DatabaseHandle& db, const ItemKind& kind, bool clear, QStringList* unmatched) const
{
    return db.runInTransaction([&]() {
        // The lookup runs before the clearing, so the links are complete before the first write.
        const QVector<ItemTag> found = links(db, kind, unmatched);
        if (clear) {
            const ErrorCodeString cleared = db.clearTags(kind.tagType);
            if (cleared.errorCode != 0)
                return cleared;
        }
        const ErrorCodeString saved = db.setTagsOfItems(found);
        // Code 1111 stands for nothing new to save and is turned into success here.
        return saved.errorCode == 1111 ? ErrorCodeString() : saved;
    });
}
