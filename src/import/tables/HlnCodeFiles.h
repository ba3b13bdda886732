#pragma once

#include "core/ErrorCodeString.h"
#include "import/tables/HlnChar12Record.h"
#include "import/tables/HlnChar3Record.h"
#include "import/tables/HlnCodeRecord.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>

// The meter-code files as parsed tables, shared by every HlnCodeTable of the
// process: a file is parsed again only when its modification time or size
// changed, so building a table for each database handle costs a few file
// look-ups. The maps are implicitly shared; a table that changes its copy
// detaches from the snapshot.
class HlnCodeFiles
{
public:
    template <typename Map>
    struct Snapshot
    {
        Map map;
        ErrorCodeString result;
    };
    using Char12Map = QMap<QString, HlnChar12Record>;
    using Char3Map = QMap<QString, HlnChar3Record>;
    using CustomMap = QMap<QString, HlnCodeRecord>;

    // `path` must name an existing regular file (the caller checks).
    static Snapshot<Char12Map> char12(const QString& path);
    static Snapshot<Char3Map> char3(const QString& path);
    static Snapshot<CustomMap> custom(const QString& path);

    // Records the text just written to a custom file, as a reader would
    // read it (numbers rounded to what the file holds).
    static void storeCustom(const QString& path, const QByteArray& text);

    // Serialises every change of a custom-code file in the process.
    static QMutex& writeMutex();

    static const char* customHeader();
};
