#pragma once

#include "app/KelmCore.h"

#include <QObject>
#include <QPointer>

// Registers, by the names the core's signals and slots spell, every type
// that crosses between the main window and the core. Call once before the
// core starts.
void registerKelmCoreMetaTypes();

// Connects the core's signals to the main window and the main window's
// request signals to the core's slots. The core sits below the user
// interface, so the window type is a parameter: the program passes its main
// window, tests their double. The core's type is one too, so that window
// tests can put a double with the same slots in its place. Every connection
// names its members, so a missing or mistyped signal or slot fails to
// compile. Both objects live in different threads, so each call is queued.
template <class Window, class Core>
void connectCoreToMainWindow(Core* core, Window* window)
{
    QObject::connect(core, &Core::systemStatusChanged, window, &Window::kelmStatusUpdated);
    QObject::connect(core, &Core::userPrefChanged, window, &Window::preferencesUpdated);
    QObject::connect(core, &Core::databaseUpdated, window, &Window::databaseUpdated);
    // Runs after the window has taken the snapshot: the core may send the next.
    QPointer<Core> guard(core);
    QObject::connect(core, &Core::systemStatusChanged, window, [guard]() {
        if (guard)
            guard->snapshotDelivered();
    });

    QObject::connect(window, &Window::setNewPreferences, core, &Core::setUserPreferences);
    QObject::connect(window, &Window::setScanLists, core, &Core::setScanLists);
    QObject::connect(window, &Window::beginDeviceScan, core, &Core::scanForDevices);
    QObject::connect(window, &Window::forgetDevice, core, &Core::forgetDevice);
    QObject::connect(window, &Window::dbSyncWithDevice, core, &Core::dbSyncWithDevice);
    QObject::connect(window, &Window::clearFullSyncPopupFlag, core, &Core::clearFullSyncPopupFlag);
    QObject::connect(window, &Window::loadItemsAndSequencesToVorel, core, &Core::loadItemsAndSequencesToVorel);
    QObject::connect(window, &Window::loadItemsAndSequencesToTrennic, core,
                     &Core::loadItemsAndSequencesToTrennic);
    QObject::connect(window, &Window::loadItemsAndSequencesToQuibex, core, &Core::loadItemsAndSequencesToQuibex);
    QObject::connect(window, &Window::loadItemsAndSequencesToOmbrel3, core,
                     &Core::loadItemsAndSequencesToOmbrel3);
    QObject::connect(window, &Window::loadItemsAndSequencesToDallix, core, &Core::loadItemsAndSequencesToDallix);
    QObject::connect(window, &Window::updateUnit, core, &Core::softwareUpdateDevice);
    QObject::connect(window, &Window::performNetworkSharedSync, core, &Core::dbSyncWithNetwork);
    QObject::connect(window, &Window::migrateZEDRAData, core, &Core::migrateZedraData);
    QObject::connect(window, &Window::fennickSetCtInfo, core, &Core::fennickSetCtInfo);
    QObject::connect(window, &Window::fennickSetVtInfo, core, &Core::fennickSetVtInfo);
    QObject::connect(window, &Window::vorelGotoIdleMode, core, &Core::vorelGotoIdleMode);
    QObject::connect(window, &Window::vorelGotoDriveMode, core, &Core::vorelGotoDriveMode);
    QObject::connect(window, &Window::vorelGotoPulseAlign, core, &Core::vorelGotoPulseAlign);
    QObject::connect(window, &Window::vorelStartSequence, core, &Core::vorelStartSequence);
    QObject::connect(window, &Window::vorelCancelSequence, core, &Core::vorelCancelSequence);
    QObject::connect(window, &Window::vorelSkipCurrentTest, core, &Core::vorelSkipCurrentTest);
    QObject::connect(window, &Window::vorelRedoTest, core, &Core::vorelRedoTest);
    QObject::connect(window, &Window::vorelSetMeterInfos, core, &Core::vorelSetMeterInfos);
    QObject::connect(window, &Window::vorelSetUserPrefs, core, &Core::vorelSetUserPrefs);
    QObject::connect(window, &Window::vorelSaveMeterSequenceResult, core, &Core::vorelSaveMeterSequenceResult);
    QObject::connect(window, &Window::vorelWaveformsGetNames, core, &Core::vorelWaveformsGetNames);
    QObject::connect(window, &Window::vorelWaveformsRead, core, &Core::vorelWaveformsRead);
    QObject::connect(window, &Window::vorelInfoReply, core, &Core::vorelInfoReply);
    QObject::connect(window, &Window::vorelErrorReply, core, &Core::vorelErrorReply);
    QObject::connect(window, &Window::vorelBoolReply, core, &Core::vorelBoolReply);
    QObject::connect(window, &Window::vorelIntReply, core, &Core::vorelIntReply);
    QObject::connect(window, &Window::vorelDoubleReply, core, &Core::vorelDoubleReply);
    QObject::connect(window, &Window::vorelStringReply, core, &Core::vorelStringReply);
    QObject::connect(window, &Window::vorelMeterReadingsReply, core, &Core::vorelMeterReadingsReply);
    QObject::connect(window, &Window::ombrel3InfoReply, core, &Core::ombrel3InfoReply);
    QObject::connect(window, &Window::ombrel3ErrorReply, core, &Core::ombrel3ErrorReply);
    QObject::connect(window, &Window::ombrel3BoolReply, core, &Core::ombrel3BoolReply);
    QObject::connect(window, &Window::ombrel3IntReply, core, &Core::ombrel3IntReply);
    QObject::connect(window, &Window::ombrel3DoubleReply, core, &Core::ombrel3DoubleReply);
    QObject::connect(window, &Window::ombrel3StringReply, core, &Core::ombrel3StringReply);
    QObject::connect(window, &Window::ombrel3CancelSequence, core, &Core::ombrel3CancelSequence);
    QObject::connect(window, &Window::ombrel3SetCtInfos, core, &Core::ombrel3SetCtInfos);
    QObject::connect(window, &Window::ombrel3StartSequence, core, &Core::ombrel3StartSequence);
    QObject::connect(window, &Window::genGetMetCalibration, core, &Core::genGetMetrologyCalibration);
    QObject::connect(window, &Window::continuePressed, core, &Core::userInputContinue);
    QObject::connect(window, &Window::infoPopupClosed, core, &Core::infoPopupClosed);
    QObject::connect(window, &Window::errorPopupClosed, core, &Core::errorPopupClosed);
    QObject::connect(window, &Window::yesNoPopupClosed, core, &Core::yesNoPopupClosed);
}

// The requests of the calibration and validation dialogs, queued like the
// others. Kept apart so that window tests without these jobs need not serve
// them.
template <class Window, class Core>
void connectCalibrationRequests(Core* core, Window* window)
{
    QObject::connect(window, &Window::standardValidationStart, core, &Core::standardValidationStart);
    QObject::connect(window, &Window::standardValidationStop, core, &Core::standardValidationStop);
    QObject::connect(window, &Window::standardValidationUserInput, core, &Core::standardValidationUserInput);
    QObject::connect(window, &Window::trFlukeCalibrationStart, core, &Core::trFlukeCalibrationStart);
    QObject::connect(window, &Window::trFlukeCalibrationStop, core, &Core::trFlukeCalibrationStop);
    QObject::connect(window, &Window::trFlukeCalibrationUserInput, core, &Core::trFlukeCalibrationUserInput);
    QObject::connect(window, &Window::vrRdCalibrationStart, core, &Core::vrToRdCalibrationStart);
    QObject::connect(window, &Window::vrRdCalibrationStop, core, &Core::vrToRdCalibrationStop);
    QObject::connect(window, &Window::vrRdCalibrationUserInput, core, &Core::vrToRdCalibrationUserInput);
    QObject::connect(window, &Window::evseRolvCalibrationStart, core, &Core::evseRolvCalibrationStart);
    QObject::connect(window, &Window::evseRolvCalibrationStop, core, &Core::evseRolvCalibrationStop);
    QObject::connect(window, &Window::evseRolvCalibrationUserInput, core, &Core::evseRolvCalibrationUserInput);
    QObject::connect(window, &Window::evseRolvValidationStart, core, &Core::evseRolvValidationStart);
    QObject::connect(window, &Window::evseRolvValidationStop, core, &Core::evseRolvValidationStop);
    QObject::connect(window, &Window::evseRolvValidationUserInput, core, &Core::evseRolvValidationUserInput);
    QObject::connect(window, &Window::evseSarnCalibrationStart, core, &Core::evseSarnCalibrationStart);
    QObject::connect(window, &Window::evseSarnCalibrationStop, core, &Core::evseSarnCalibrationStop);
    QObject::connect(window, &Window::evseSarnCalibrationUserInput, core, &Core::evseSarnCalibrationUserInput);
}

// Wires `window` when the core sets itself up in its own thread.
template <class Window>
void wireCoreToMainWindow(KelmCore* core, Window* window)
{
    core->setMainWindowWiring([window](KelmCore* c) {
        connectCoreToMainWindow<Window, KelmCore>(c, window);
        connectCalibrationRequests<Window, KelmCore>(c, window);
    });
}
