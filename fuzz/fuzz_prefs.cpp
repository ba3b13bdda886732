// The application's own files in its data folder, read at start-up: the
// preferences (userPrefs.json of any revision, through KelmPreferencesFile)
// and the tag list (tags.json, through KelmTags::loadFile). The first byte
// picks the file (bit 0); the rest is its content. What was read, written
// and read again is the same, and writing that gives the same bytes.
#include "FuzzSupport.h"
#include "ScratchFile.h"

#include "app/KelmPreferencesFile.h"
#include "records/KelmTags.h"

#include <QJsonDocument>

namespace {

void preferences(const QByteArray& bytes)
{
    const KelmPreferences first = KelmPreferencesFile::read(fuzz::scratchFile(QStringLiteral("userPrefs.json"), bytes));
    const QString written = QDir(fuzz::scratchFolder().path()).filePath(QStringLiteral("written.json"));
    FUZZ_CHECK(KelmPreferencesFile::write(written, first).isOk());
    const QByteArray once = fuzz::fileBytes(written);
    const KelmPreferences second = KelmPreferencesFile::read(written);
    FUZZ_CHECK(KelmPreferencesFile::write(written, second).isOk());
    const QByteArray twice = fuzz::fileBytes(written);
    const KelmPreferences third = KelmPreferencesFile::read(written);
    // A set read carries the revision of its file; written, it reads back
    // with the written one, as the core compares it before it writes.
    if (!(second == KelmPreferences(first.toJson())) || !(third == second) || once != twice) {
        std::fprintf(stderr, "%s\n%s\n", once.constData(), twice.constData());
        FUZZ_CHECK(second == KelmPreferences(first.toJson()));
        FUZZ_CHECK(third == second);
        FUZZ_CHECK(once == twice);
    }
}

void tags(const QByteArray& bytes)
{
    const KelmTags first = KelmTags::loadFile(fuzz::scratchFile(QStringLiteral("tags.json"), bytes));
    const QByteArray once = QJsonDocument(first.toJson()).toJson(QJsonDocument::Indented);
    const KelmTags second = KelmTags::loadFile(fuzz::scratchFile(QStringLiteral("written.json"), once));
    const QByteArray twice = QJsonDocument(second.toJson()).toJson(QJsonDocument::Indented);
    if (second != first || once != twice) {
        std::fprintf(stderr, "%s\n%s\n", once.constData(), twice.constData());
        FUZZ_CHECK(second == first);
        FUZZ_CHECK(once == twice);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    const bool tagList = in.byte() & 1;
    const QByteArray bytes = in.rest();
    if (tagList)
        tags(bytes);
    else
        preferences(bytes);
    return 0;
}
