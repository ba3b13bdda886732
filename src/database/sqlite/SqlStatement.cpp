/*
 * Derives copies of a statement with a look or fallback dropped, so that running the copy does not
 * branch on it again.
 */
#include "database/sqlite/SqlStatement.h"

SqlStatement::SqlStatement(const QString& text, const QVector<QVariant>& values)
    : sql(text)
    , params(values)
{
}

SqlStatement SqlStatement::unlooked() const
{
    SqlStatement way = *this;
    way.look.reset();
    way.otherwise.reset();
    return way;
}

SqlStatement SqlStatement::unbacked() const
{
    SqlStatement way = *this;
    way.unfilled.reset();
    return way;
}

SqlStatement SqlStatement::chosenBy(const KeyValueArray& looked) const
{
    // No row, or two, counts as a no.
    const bool one = looked.size() == 1 && looked.first().value(QStringLiteral("look")) == QLatin1String("1");
    // Without `otherwise`, this way answers whatever the look gave.
    return one || !otherwise ? unlooked() : *otherwise;
}
