// The import files a user picks, through the calls of the import page and
// of the meter-code update. The first byte picks the file's kind: meters,
// CTs, VTs, meter sites, EVSE chargers (each read, and saved into a
// kelm.db made from the template when it reads), the meter-code tables of
// digit 1-2 and digit 3 (the update's .csv path), or a custom meter-code
// table (read, written back by the table and read again: the same codes).
// The rest is the file. The database is made once per process; a save that
// may have written is undone by copying the template back.
#include "FuzzSupport.h"

#include "database/DatabaseHandle.h"
#include "import/DallixDataImporter.h"
#include "import/FennickDataImporter.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "import/tables/HlnCodeTable.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

struct Files
{
    QTemporaryDir dir;
    QString templateDb;
    QString kelmDb;
    QString input;
    bool dirty = true;

    Files()
    {
        FUZZ_CHECK(dir.isValid());
        templateDb = dir.filePath(QStringLiteral("template.db"));
        FUZZ_CHECK(DatabaseHandle(templateDb).initDatabase().errorCode == 0);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        kelmDb = QDir(folder).filePath(QStringLiteral("kelm.db"));
        input = dir.filePath(QStringLiteral("import.csv"));
    }

    void freshDatabase()
    {
        if (!dirty)
            return;
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")})
            QFile::remove(kelmDb + suffix);
        FUZZ_CHECK(QFile::copy(templateDb, kelmDb));
        FUZZ_CHECK(QFile::setPermissions(kelmDb, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        dirty = false;
    }

    void writeInput(const QByteArray& text) const
    {
        QFile file(input);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(text) == text.size());
    }
};

Files& files()
{
    static Files f;
    return f;
}

void checkResult(const ErrorCodeString& result)
{
    FUZZ_CHECK(result.errorCode == 0 || !result.errorString.isEmpty());
}

// Reads the file as the page does and, when it gave items, saves them.
template <typename Importer, typename Parse, typename Count>
void importAndSave(Importer importer, Parse parse, Count count)
{
    Files& f = files();
    const ErrorCodeString read = parse(importer);
    checkResult(read);
    if (read.errorCode != 0) {
        FUZZ_CHECK(read.errorCode == 4);
        return;
    }
    if (count(importer) == 0)
        return;
    f.dirty = true;
    checkResult(importer.save());
}

void importCodes(const QString& selection)
{
    HlnCodeTable table;
    checkResult(table.importDefaultCodes(files().input, selection));
    QFile::remove(HlnCodeTable::defaultChar12Path());
    QFile::remove(HlnCodeTable::defaultChar3Path());
}

void customCodes()
{
    Files& f = files();
    const QString path = f.dir.filePath(QStringLiteral("custom.csv"));
    QFile::remove(path);
    FUZZ_CHECK(QFile::copy(f.input, path));
    HlnCodeTable table;
    const ErrorCodeString read = table.loadCustomCodes(path);
    checkResult(read);
    const QStringList codes = table.customCodes();
    if (read.errorCode != 0 || codes.isEmpty())
        return;
    HlnCodeRecord record;
    FUZZ_CHECK(table.findCustomCode(codes.first(), &record));
    FUZZ_CHECK(table.saveCustomCode(record, path).errorCode == 0);
    HlnCodeTable again;
    FUZZ_CHECK(again.loadCustomCodes(path).errorCode == 0);
    FUZZ_CHECK(again.customCodes() == table.customCodes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    Files& f = files();
    fuzz::Input input(data, size);
    const quint8 kind = input.byte() % 8;
    f.writeInput(input.rest());
    if (kind < 5)
        f.freshDatabase();
    switch (kind) {
    case 0:
        importAndSave(
            VorelDataImporter(f.kelmDb), [&](VorelDataImporter& i) { return i.getMetersFromCsv(f.input); },
            [](const VorelDataImporter& i) { return i.getMeters().size(); });
        break;
    case 1:
    case 2:
        importAndSave(
            FennickDataImporter(kind == 1, f.kelmDb),
            [&](FennickDataImporter& i) { return i.getTransformersFromCsv(f.input); },
            [](const FennickDataImporter& i) { return i.getCts().size() + i.getVts().size(); });
        break;
    case 3:
        importAndSave(
            TrennicDataImporter(f.kelmDb), [&](TrennicDataImporter& i) { return i.getSiteMapsFromCsv(f.input); },
            [](const TrennicDataImporter& i) { return i.getMeterStations().size(); });
        break;
    case 4:
        importAndSave(
            DallixDataImporter(f.kelmDb), [&](DallixDataImporter& i) { return i.getSiteMapsFromCsv(f.input); },
            [](const DallixDataImporter& i) { return i.getChargers().size(); });
        break;
    case 5:
        importCodes(QStringLiteral("Digit 1-2"));
        break;
    case 6:
        importCodes(QStringLiteral("Digit 3"));
        break;
    default:
        customCodes();
        break;
    }
    return 0;
}
