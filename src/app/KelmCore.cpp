/*
 * Builds the core and its timers, and holds the small helpers its other parts share. Construction
 * reads the preferences and tags and wires each timer to its slot, but starts no timer. Popups go
 * out through the status, while a change of saved units is signalled and then written to disk.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"

#include "core/SigActionListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
// Becomes null by itself when the core is deleted, so a later instance() call would construct a
// new core.
QPointer<KelmCore> theCore;
}

QString KelmCore::appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Members are initialised in the order the header declares them, whatever the order here. The
// timers are children of the core, so they move along when it is moved to another thread.
KelmCore::KelmCore()
    : ThreadedWorker(QStringLiteral("KelmCore")),
      stateMachineTimer(this),
      prefs(readPreferencesFile(QDir(appDataPath()).filePath(QStringLiteral("userPrefs.json")))),
      db(QDir(appDataPath()).filePath(QStringLiteral("kelm.db"))),
      tags(readTagFile(QDir(appDataPath()).filePath(QStringLiteral("tags.json")))),
      vorelPingTimer(this),
      fennickPingTimer(this),
      trennicPingTimer(this),
      quibexPingTimer(this),
      ombrel3PingTimer(this),
      dallixPingTimer(this),
      scanTimer(this)
{
    SigActionListener::addObject(this);

    stateMachineTimer.setInterval(65);
    stateMachineTimer.setTimerType(Qt::PreciseTimer);
    // Fires once per start, so the scan goes on only if the timer is started again.
    scanTimer.setSingleShot(true);
    scanTimer.setInterval(5);

    connect(&stateMachineTimer, &QTimer::timeout, this, &KelmCore::processStateMachine);
    connect(&scanTimer, &QTimer::timeout, this, &KelmCore::scanNextIp);
    connect(&vorelPingTimer, &QTimer::timeout, this, &KelmCore::pingVorel);
    connect(&fennickPingTimer, &QTimer::timeout, this, &KelmCore::pingFennick);
    connect(&trennicPingTimer, &QTimer::timeout, this, &KelmCore::pingTrennic);
    connect(&quibexPingTimer, &QTimer::timeout, this, &KelmCore::pingQuibex);
    connect(&ombrel3PingTimer, &QTimer::timeout, this, &KelmCore::pingOmbrel3);
    connect(&dallixPingTimer, &QTimer::timeout, this, &KelmCore::pingDallix);
}

KelmCore* KelmCore::instance()
{
    if (!theCore)
        theCore = new KelmCore();
    return theCore;
}

ErrorCodeString KelmCore::initGate() const
{
    if (initError.isOk())
        return ErrorCodeString();
    // The original error follows the general advice after a blank line.
    return ErrorCodeString(3, QCoreApplication::translate("KelmCore", "Please fix initialization error and try again.")
                                  + QStringLiteral("\r\n\r\n") + initError.toString());
}

void KelmCore::showErrorPopup(const ErrorCodeString& err)
{
    // There is one prompt slot: a new error replaces whatever prompt stood there.
    status.promptKind = 4;
    status.promptText = err.toString();
}

void KelmCore::setSavedUnits(const QVector<DeviceId>& units)
{
    // An unchanged list causes neither a signal nor a file write.
    if (prefs.savedUnits == units)
        return;
    prefs.savedUnits = units;
    emit userPrefChanged(prefs);
    writePreferencesIfChanged();
}

void KelmCore::connectToMainWindow()
{
    // Without a wiring set, the core runs unconnected.
    if (mainWindowWiring)
        mainWindowWiring(this);
}

// Must run before queued signals carry these types, since Qt copies queued arguments by their
// registered type.
void registerKelmCoreMetaTypes()
{
    registerCoreMetaTypes();
    registerMetCalibrationMetaTypes();
    DeviceId::registerMetaType();
    KelmStatus::registerMetaTypes();
    KelmPreferences_1_0_3::registerMetaType();
    VorelPreferences::registerMetaType();
    qRegisterMetaType<int32_t>("int32_t");
    qRegisterMetaType<Ct>("Ct");
    qRegisterMetaType<Vt>("Vt");
    qRegisterMetaType<Meter>("Meter");
    qRegisterMetaType<QVector<Meter>>("QVector<Meter>");
    qRegisterMetaType<Sequence>("Sequence");
    qRegisterMetaType<WfgSetup>("WfgSetup");
    qRegisterMetaType<Complex>("Complex");
    // The name has no space after the comma because Qt looks types up by their normalised
    // signature.
    qRegisterMetaType<JArray<Ct, 5>>("JArray<Ct,5>");
    qRegisterMetaType<QVector<int64_t>>("QVector<int64_t>");
    qRegisterMetaType<QVector<QString>>("QVector<QString>");
}
