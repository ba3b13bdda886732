#pragma once

#include "database/sqlite/SqlStatement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Fills the ${NAME} markers of an SQL script in one pass. A value becomes a
// bound "?" mark; an identifier is written as a quoted identifier; a
// fragment is SQL built by the code with its own bound values. A marker
// written between single quotes ('${NAME}') loses the quotes with it.
// Markers inside comments and other string literals are left alone, as are
// markers nobody set (SQLite then refuses the text).
class SqlTemplate
{
public:
    explicit SqlTemplate(const QString& text);

    SqlTemplate& value(const QString& marker, const QVariant& v);
    // Comma-separated "?" marks, one per value.
    SqlTemplate& values(const QString& marker, const QVector<QVariant>& vs);
    SqlTemplate& identifier(const QString& marker, const QString& name);
    // Quoted identifiers separated by ", "; "*" alone stays "*".
    SqlTemplate& identifiers(const QString& marker, const QStringList& names);
    // "ASC" or "DESC" only; anything else gives "ASC".
    SqlTemplate& direction(const QString& marker, const QString& ascDesc);
    SqlTemplate& fragment(const QString& marker, const SqlStatement& sql);

    SqlStatement build() const;

    // "name" with every double quote doubled.
    static QString quoteIdentifier(const QString& name);

private:
    QString text_;
    QHash<QString, SqlStatement> fills_;
};
