// User SQL through CustomQuery::checkQuery. The input is the query text,
// then the typed values of its ${...} parameters, each after a 0x01 byte.
// checkQuery must never accept a statement that writes: an accepted query
// runs on a read-only copy of the template database, which must stay
// byte for byte the same, with no file added beside it.
#include "FuzzSupport.h"

#include "database/DatabaseHandle.h"
#include "database/DatabaseTemplateResource.h"
#include "exports/CustomQuery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    }

    QTemporaryDir folder;
    QString path;
    QByteArray hash;
    QStringList entries;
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
    FUZZ_CHECK(fileHash(fixture.path) == fixture.hash);
    FUZZ_CHECK(folderEntries(fixture.folder.path()) == fixture.entries);
    query.queryResults.clear();
    return 0;
}
