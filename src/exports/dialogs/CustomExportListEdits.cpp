#include "exports/dialogs/CustomExportListEdits.h"

namespace {
QString& supportAddressSetting()
{
    static QString address = QStringLiteral("support@example.com");
    return address;
}

int indexOfName(const QVector<CustomExport>& list, const QString& name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return -1;
}
} // namespace

CustomExportListEdits::Outcome CustomExportListEdits::add(const QVector<CustomExport>& current,
                                                          const CustomExport& added)
{
    Outcome out;
    const ErrorCodeString check = added.validate();
    if (!check.isOk()) {
        out.warning = QStringLiteral("Invalid Custom Export data: ") + check.toString();
        out.popupText = tr("Encountered an error. Aborting operation!");
        return out;
    }
    out.changed = current;
    out.changed.append(added);
    out.send = true;
    return out;
}

CustomExportListEdits::Outcome CustomExportListEdits::edit(const QVector<CustomExport>& current,
                                                           const CustomExport& oldDef, const CustomExport& newDef)
{
    Outcome out;
    const ErrorCodeString check = newDef.validate();
    if (!check.isOk()) {
        out.warning = QStringLiteral("Error in validating Custom Export: ") + check.toString();
        out.popupText = tr("Encountered an error while updating Custom Export!");
        return out;
    }
    if (newDef == oldDef)
        return out;
    const int i = indexOfName(current, oldDef.name);
    if (i < 0) {
        out.warning = QStringLiteral("Failed to find Custom Export named [") + oldDef.name + QStringLiteral("] in prefs!");
        out.popupText = tr("Encountered error while saving Custom Export updates!");
        return out;
    }
    out.changed = current;
    out.changed[i] = newDef;
    out.send = true;
    return out;
}

CustomExportListEdits::Outcome CustomExportListEdits::remove(const QVector<CustomExport>& current,
                                                             const QString& name)
{
    Outcome out;
    const int i = indexOfName(current, name);
    if (i < 0) {
        out.warning = QStringLiteral(": Internal Error: Failed to find Custom Export in prefs with name: ") + name;
        out.popupText = tr("Error encountered. Aborting operation!");
        return out;
    }
    out.changed = current;
    out.changed.remove(i);
    out.send = true;
    return out;
}

QString CustomExportListEdits::helpToolTip()
{
    return QStringLiteral("<span style=\" font-size:9pt;\">") + tr("For a hassle-free experience")
           + QStringLiteral("</span><span style=\" font-size:9pt;\">")
           + tr("in generating export files tailored to your specific needs,")
           + QStringLiteral("</span><span style=\" font-size:9pt;\">") + tr("let the experts at ORVANE help you out!")
           + QStringLiteral("</span><p align=\"center\"><span style=\" font-size:9pt;\">") + tr("Reach out to us at")
           + QStringLiteral("</span><span style=\" font-size:11pt; font-weight:600;\">")
           + supportAddress().toHtmlEscaped() + QStringLiteral("</span></p>");
}

QString CustomExportListEdits::supportAddress()
{
    return supportAddressSetting();
}

void CustomExportListEdits::setSupportAddress(const QString& address)
{
    supportAddressSetting() = address;
}
