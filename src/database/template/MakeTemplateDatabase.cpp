// Build-time tool: makes the template database from the schema script and
// the built-in sequences. Usage: MakeTemplateDatabase <output file>

#include "database/DatabaseHandle.h"
#include "database/DatabaseTemplateResource.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

void initDatabaseTemplateResource()
{
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: MakeTemplateDatabase <output file>\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            err << "cannot create " << path << "\n";
            return 1;
        }
    }
    DatabaseHandle db(path, false);
    ErrorCodeString result = db.querySqlite3(QStringLiteral("PRAGMA page_size = 4096;"), nullptr);
    if (result.errorCode == 0)
        result = db.querySqlite3(SqlScripts::read(DatabaseHandle::currentSchemaScriptPath()), nullptr);
    if (result.errorCode == 0)
        db.createDefaultSequences();
    if (result.errorCode != 0) {
        err << result.toString() << "\n";
        return 1;
    }
    return 0;
}
