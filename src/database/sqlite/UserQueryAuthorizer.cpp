/*
 * Decides, while SQLite compiles a statement, whether each action in it may be done. SQLite calls
 * authorize() once per action; what is not listed as allowed goes through deny(), which records a
 * reason and makes the compilation fail. SQLite's own error does not carry that reason, so it is
 * read from refusal() afterwards, and refused() makes an error of it.
 */
#include "database/sqlite/UserQueryAuthorizer.h"

#include <QStringList>

#include <sqlite3.h>

namespace {

QString lowerName(const char* name)
{
    // SQL names ignore case but the lists below compare exactly, so LOAD_EXTENSION must become
    // load_extension first. A null name becomes an empty one.
    return name ? QString::fromUtf8(name).toLower() : QString();
}

// Functions that read or write files, load code or hand out pointers.
bool isDeniedFunction(const QString& name)
{
    static const QStringList denied{
        QStringLiteral("load_extension"), QStringLiteral("readfile"),        QStringLiteral("writefile"),
        QStringLiteral("edit"),           QStringLiteral("fts3_tokenizer"),  QStringLiteral("fts5"),
        QStringLiteral("zipfile"),        QStringLiteral("zipfile_cds"),     QStringLiteral("sqlar_compress"),
        QStringLiteral("sqlar_uncompress"), QStringLiteral("lsmode"),        QStringLiteral("fsdir")};
    return denied.contains(name);
}

// Pragmas that only describe the schema.
bool isAllowedPragma(const QString& name)
{
    static const QStringList allowed{QStringLiteral("table_info"),  QStringLiteral("table_xinfo"),
                                     QStringLiteral("index_list"),  QStringLiteral("index_info"),
                                     QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list")};
    return allowed.contains(name);
}

} // namespace

int UserQueryAuthorizer::authorize(void* self, int action, const char* arg1, const char* arg2, const char*,
                                   const char*)
{
    UserQueryAuthorizer& guard = *static_cast<UserQueryAuthorizer*>(self);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION: {
        const QString name = lowerName(arg2);
        if (isDeniedFunction(name))
            return guard.deny(QStringLiteral("function %1() is not allowed").arg(name));
        return SQLITE_OK;
    }
    case SQLITE_PRAGMA: {
        const QString name = lowerName(arg1);
        if (isAllowedPragma(name))
            return SQLITE_OK;
        return guard.deny(QStringLiteral("PRAGMA %1 is not allowed").arg(name));
    }
    case SQLITE_ATTACH:
        return guard.deny(QStringLiteral("ATTACH is not allowed"));
    case SQLITE_DETACH:
        return guard.deny(QStringLiteral("DETACH is not allowed"));
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(arg1);
        // CREATE TABLE arrives as an insert into sqlite_master, so the reason speaks of the schema
        // instead of a table the user never named. Both branches deny.
        if (table.startsWith(QLatin1String("sqlite_")))
            return guard.deny(QStringLiteral("changing the schema is not allowed"));
        return guard.deny(QStringLiteral("changing table %1 is not allowed").arg(table));
    }
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return guard.deny(QStringLiteral("transaction control is not allowed"));
    // Creating, dropping, altering and action codes unknown here all end in a denial, so a new
    // kind of action stays refused until it gets a case.
    default:
        return guard.deny(QStringLiteral("only reading statements are allowed"));
    }
}

int UserQueryAuthorizer::deny(const QString& reason)
{
    // The first reason is kept over later ones and is not cleared here, so an authorizer used for
    // a second statement would still report the first one's refusal.
    if (refusal_.isEmpty())
        refusal_ = reason;
    return SQLITE_DENY;
}

ErrorCodeString UserQueryAuthorizer::refused(const QString& reason)
{
    // SQLITE_AUTH is 23, so the code is 1023.
    return ErrorCodeString(1000 + SQLITE_AUTH, QStringLiteral("Query refused: ") + reason);
}
