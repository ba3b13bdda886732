/*
 * Turns the counts of an import into one translated line for the user.
 */
#include "import/ImportCounts.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString number(int n)
{
    // A fixed locale groups digits with commas whatever the system's settings: 17000 becomes
    // "17,000".
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(n);
}

} // namespace

QString ImportCounts::text() const
{
    QString out = QCoreApplication::translate("ImportCounts", "Saved %1; already stored %2; failed %3")
                      .arg(number(saved), number(alreadyStored), number(failed));
    if (notSaved > 0)
        out += QCoreApplication::translate("ImportCounts", "; not saved %1").arg(number(notSaved));
    return out;
}
