/*
 * Decides the menu entries, search pattern and copy names of the sequences page from plain values,
 * with no state.
 */
#include "ui/database/browser/SequencePageRules.h"

QStringList SequencePageRules::menuEntries(int selectedRows)
{
    if (selectedRows <= 0)
        return {QStringLiteral("Add")};
    if (selectedRows == 1)
        return {QStringLiteral("Edit"), QStringLiteral("Duplicate"), QStringLiteral("Delete")};
    return {QStringLiteral("Delete")};
}

QString SequencePageRules::searchPattern(const QString& text, bool exact)
{
    // A blank text ignores the exact flag: an empty one becomes "%%", which matches any text.
    if (exact && !text.trimmed().isEmpty())
        return text;
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QString SequencePageRules::copyName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    QString candidate = name + QStringLiteral(" - Copy");
    // The loop ends only when taken returns false for a candidate.
    for (int n = 2; taken(candidate); ++n)
        candidate = name + QStringLiteral(" - Copy ") + QString::number(n);
    return candidate;
}
