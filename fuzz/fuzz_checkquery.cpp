// User SQL through CustomQuery::checkQuery. The input is the query text,
// then the typed values of its ${...} parameters, each after a 0x01 byte.
// checkQuery must never accept a statement that writes: an accepted query
// runs on a read-only copy of the template database, which must stay
// byte for byte the same, with no file added beside it. The copy is made
// once per process; an input compares the file's and the folder's status
// (times, size) and reads the contents only when that changed, and every
// 1024 inputs.
#include "FuzzSupport.h"

#include "database/DatabaseHandle.h"
#include "database/DatabaseTemplateResource.h"
#include "exports/CustomQuery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <tuple>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// What a write to a file or folder changes.
struct Stamp
{
    Stamp() = default;
    explicit Stamp(const QString& path)
    {
        struct stat st;
        FUZZ_CHECK(::stat(QFile::encodeName(path).constData(), &st) == 0);
        fields = std::make_tuple(st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                                 st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    }
    bool operator!=(const Stamp& other) const { return fields != other.fields; }

    std::tuple<dev_t, ino_t, off_t, time_t, long, time_t, long> fields;
};

struct Fixture
{
    Fixture()
    {
        FUZZ_CHECK(folder.isValid());
        initDatabaseTemplateResource();
        path = QDir(folder.path()).filePath(QStringLiteral("copy.db"));
        FUZZ_CHECK(QFile::copy(DatabaseHandle::templateDatabasePath(), path));
        FUZZ_CHECK(QFile::setPermissions(path, QFileDevice::ReadOwner));
        hash = fileHash(path);
        entries = folderEntries(folder.path());
        // File times move at the kernel's tick: a write within the tick of
        // the copy would leave them as they were.
        QThread::msleep(20);
        fileStamp = Stamp(path);
        folderStamp = Stamp(folder.path());
    }

    void check()
    {
        const bool full = ++inputs % 1024 == 0;
        const Stamp file(path);
        if (full || file != fileStamp) {
            FUZZ_CHECK(fileHash(path) == hash);
            fileStamp = file;
        }
        const Stamp dir(folder.path());
        if (full || dir != folderStamp) {
            FUZZ_CHECK(folderEntries(folder.path()) == entries);
            folderStamp = dir;
        }
    }

    QTemporaryDir folder;
    QString path;
    QByteArray hash;
    QStringList entries;
    Stamp fileStamp;
    Stamp folderStamp;
    quint64 inputs = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    static Fixture fixture;
    static CustomQuery query{DatabaseHandle(fixture.path, true)};

    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\x01');
    query.query = QString::fromUtf8(parts.value(0));
    query.queryParams.clear();
    QStringList invalid;
    const QStringList names = CustomQuery::getQueryParams(query.query, invalid);
    for (int i = 0; i < names.size(); ++i)
        query.queryParams.insert(names.at(i), QString::fromUtf8(parts.value(i + 1, QByteArrayLiteral("1"))));

    QStringList problems;
    const int checked = query.checkQuery(problems, true);
    if (checked != CustomQuery::QueryOk)
        return 0;

    const ErrorCodeString result = query.execute();
    // The database layer refuses what would write; checkQuery must have
    // refused it first.
    static const QStringList writeRefusals{
        QStringLiteral("would change a database"), QStringLiteral("changing table"),
        QStringLiteral("changing the schema"), QStringLiteral("transaction control"),
        QStringLiteral("only reading statements")};
    for (const QString& refusal : writeRefusals) {
        if (result.errorString.contains(refusal)) {
            std::fprintf(stderr, "accepted: %s\nrefused: %s\n", qPrintable(query.getFinalQuery()),
                         qPrintable(result.errorString));
            FUZZ_CHECK(!result.errorString.contains(refusal));
        }
    }
    fixture.check();
    query.queryResults.clear();
    return 0;
}
