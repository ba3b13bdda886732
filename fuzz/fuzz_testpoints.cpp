// Test-point files of the validations through TestPointFiles, as the test
// point panel loads and saves them. The first byte picks the set's kind
// (standard or EVSE AC validation); the rest is the file. Every row taken
// has the table's width, and saving the rows read and loading that file
// gives the same rows.
#include "FuzzSupport.h"
#include "ScratchFile.h"

#include "calibration/common/TestPointFiles.h"

#include <QDir>

namespace {

// Written files are UTF-8 and read files Latin-1: only ASCII values read
// back as they were. Text "\r" and "\n" (a backslash and a letter) is
// dropped from every line read, so a value that still holds one after that
// cannot be written back either.
bool writable(const QVector<QStringList>& rows)
{
    for (const QStringList& row : rows) {
        for (const QString& field : row) {
            for (const QChar c : field) {
                if (c.unicode() > 0x7f)
                    return false;
            }
            if (field.contains(QLatin1String("\\r")) || field.contains(QLatin1String("\\n")))
                return false;
        }
    }
    return true;
}

void dump(const char* what, const QVector<QStringList>& rows)
{
    std::fprintf(stderr, "%s:\n", what);
    for (const QStringList& row : rows)
        std::fprintf(stderr, "  [%s]\n", qPrintable(row.join(QStringLiteral("] ["))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    const bool evse = in.byte() & 1;
    const QByteArray bytes = in.rest();

    static const QString exportPath = fuzz::scratchFolder().path() + QLatin1Char('/');
    static const TestPointFiles standard = TestPointFiles::standardValidation(exportPath);
    static const TestPointFiles evseAc = TestPointFiles::evseAcValidation(exportPath);
    const TestPointFiles& files = evse ? evseAc : standard;
    QDir().mkpath(files.folder());

    const QString path = files.filePath(QStringLiteral("Set"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    const TestPointFiles::Loaded loaded = files.loadTestPointFile(path);
    FUZZ_CHECK(loaded.replacesTable);
    FUZZ_CHECK(loaded.result.errorCode == 0 || loaded.result.errorCode == 4);
    FUZZ_CHECK(loaded.rows.size() <= bytes.count('\n') + 1);
    for (const QStringList& row : loaded.rows)
        FUZZ_CHECK(row.size() == files.columns().size());

    if (!writable(loaded.rows))
        return 0;
    const QString savedPath = files.filePath(QStringLiteral("Saved"));
    FUZZ_CHECK(files.saveTestPointFile(savedPath, loaded.rows).isOk());
    const TestPointFiles::Loaded again = files.loadTestPointFile(savedPath);
    if (!again.result.isOk() || again.rows != loaded.rows) {
        std::fprintf(stderr, "%s\n", qPrintable(again.result.toString()));
        dump("read", loaded.rows);
        dump("read again", again.rows);
        FUZZ_CHECK(again.result.isOk() && again.rows == loaded.rows);
    }
    return 0;
}
