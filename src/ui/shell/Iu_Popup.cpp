#include "ui/shell/Iu_Popup.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QShowEvent>
#include <QStandardPaths>

namespace {
QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}
} // namespace

Iu_Popup::Iu_Popup(const KelmPreferences& prefs, QWidget* parent)
    : QDialog(parent)
    , prefs(prefs)
    , db(localDatabasePath())
{
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
}

Iu_Popup::~Iu_Popup() = default;

int Iu_Popup::timeEditToSeconds(const QDateTimeEdit* edit)
{
    if (!edit)
        return 0;
    const QTime t = edit->time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

void Iu_Popup::showEvent(QShowEvent* event)
{
    // QDialog's own handling (placing over the parent) is left out on purpose.
    QWidget::showEvent(event);
    resize(sizeHint());
}
