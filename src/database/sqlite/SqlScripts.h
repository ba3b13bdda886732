#pragma once

#include <QString>

// The SQL scripts the program carries in its resources, read once each.
// The schema and the search read them; neither owns them.
class SqlScripts
{
public:
    SqlScripts() = delete;

    // The folder of the listing templates.
    static QString dbTableFolder() { return QStringLiteral(":/Library/DB/helper/dbTable/"); }

    // The text of a script; "" when it cannot be read. Text past a NUL
    // byte is dropped.
    static QString read(const QString& path);
};
