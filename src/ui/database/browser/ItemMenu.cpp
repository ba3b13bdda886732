/*
 * Builds the item table's context menu from the number of selected rows, the kind and, for a
 * single row, the first record. The entries come out as groups in display order, while sub-entries
 * go into the caller's map under the text of their parent.
 */
#include "ui/database/browser/ItemMenu.h"

const QString& ItemMenu::add()
{
    static const QString t = QStringLiteral("Add");
    return t;
}

const QString& ItemMenu::edit()
{
    static const QString t = QStringLiteral("Edit");
    return t;
}

const QString& ItemMenu::remove()
{
    static const QString t = QStringLiteral("Delete");
    return t;
}

const QString& ItemMenu::viewResults()
{
    static const QString t = QStringLiteral("View Results");
    return t;
}

const QString& ItemMenu::customExport()
{
    static const QString t = QStringLiteral("Custom Export");
    return t;
}

const QString& ItemMenu::inspectionReport()
{
    static const QString t = QStringLiteral("* [Inspection Report]");
    return t;
}

const QString& ItemMenu::vesk()
{
    static const QString t = QStringLiteral("Export Result (VESK)");
    return t;
}

QString ItemMenu::subEntry(const QString& parent, const QString& entry)
{
    // The control character keeps parent and entry apart, as no caption here contains it.
    return parent + QChar(29) + entry;
}

QVector<QStringList> ItemMenu::groups(const ItemKind& kind, int selected, const KeyValues& first,
                                      QMap<QString, QStringList>& subMenus)
{
    QVector<QStringList> out;
    if (selected == 0) {
        out.append({add()});
    } else if (selected == 1) {
        QStringList one{edit(), remove()};
        // A date of blanks only counts as no result, and a kind without a date column never gets
        // this entry.
        if (!kind.dateColumn.isEmpty() && !first.value(kind.dateColumn).trimmed().isEmpty())
            one << viewResults();
        out.append(one);
    } else {
        out.append({remove()});
    }
    out.append({customExport()});
    if (selected == 1 && kind.text == ItemKind::evseChargers())
        out.append({inspectionReport()});
    // Two selected meters, for example, get the groups Delete, Custom Export and the VESK export
    // with its two sub-entries.
    if (selected > 0 && kind.text == ItemKind::meters()) {
        out.append({vesk()});
        subMenus.insert(vesk(), {QStringLiteral("Export"), QStringLiteral("Settings")});
    }
    return out;
}
