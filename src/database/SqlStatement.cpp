/*
 * Keeps a statement's text together with the values given for it.
 */
#include "database/SqlStatement.h"

SqlStatement::SqlStatement(const QString& text, const QVector<QVariant>& values)
    : sql(text)
    , params(values)
{
}
