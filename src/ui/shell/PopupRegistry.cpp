#include "ui/shell/PopupRegistry.h"

#include <QHash>

namespace {
QHash<QString, PopupRegistry::Runner>& runners()
{
    static QHash<QString, PopupRegistry::Runner> table;
    return table;
}
} // namespace

void PopupRegistry::registerPopup(const QString& popupName, Runner runner)
{
    runners().insert(popupName, std::move(runner));
}

bool PopupRegistry::isRegistered(const QString& popupName)
{
    const auto it = runners().constFind(popupName);
    return it != runners().constEnd() && it.value();
}

bool PopupRegistry::run(const QString& popupName, const KelmPreferences& prefs, QWidget* parent)
{
    const auto it = runners().constFind(popupName);
    if (it == runners().constEnd() || !it.value())
        return false;
    // A copy: the popup may register again while it runs.
    const Runner runner = it.value();
    return runner(prefs, parent);
}
