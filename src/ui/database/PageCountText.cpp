/*
 * Builds the translated page total; while counting is true, maxPage is ignored.
 */
#include "ui/database/PageCountText.h"

#include <QCoreApplication>

QString PageCountText::of(int maxPage, bool counting)
{
    if (counting)
        return QCoreApplication::translate("u_DatabaseTable", "of \u2026");
    return QCoreApplication::translate("u_DatabaseTable", "of %1").arg(maxPage);
}
