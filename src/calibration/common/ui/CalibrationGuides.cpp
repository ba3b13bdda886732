/*
 * Keeps one process-wide table of guide runners by name; dialogs reach a guide only through the
 * name they pass to run().
 */
#include "calibration/common/ui/CalibrationGuides.h"

#include <QDebug>
#include <QHash>

namespace {
// Built on first use, so a registration made while statics initialise finds the table ready.
QHash<QString, CalibrationGuides::Runner>& runners()
{
    static QHash<QString, CalibrationGuides::Runner> table;
    return table;
}
} // namespace

void CalibrationGuides::registerGuide(const QString& guideName, Runner runner)
{
    if (runner)
        runners().insert(guideName, std::move(runner));
    else
        runners().remove(guideName);
}

bool CalibrationGuides::isRegistered(const QString& guideName)
{
    return runners().contains(guideName);
}

bool CalibrationGuides::run(const QString& guideName, const KelmPreferences& prefs, QWidget* parent,
                            bool viewOnly)
{
    // A copy, empty for an unknown name: the runner stays valid even if it registers or removes
    // guides while it shows.
    const Runner runner = runners().value(guideName);
    if (!runner) {
        qInfo().noquote() << Q_FUNC_INFO << "no guide registered:" << guideName;
        return !viewOnly;
    }
    const bool started = runner(prefs, parent, viewOnly);
    return started && !viewOnly;
}
