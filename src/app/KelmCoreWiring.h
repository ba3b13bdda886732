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
// window, tests their double. Every connection names its members, so a
// missing or mistyped signal or slot fails to compile. Both objects live in
// different threads, so each call is queued.
template <class Window>
void connectCoreToMainWindow(KelmCore* core, Window* window)
{
    QObject::connect(core, &KelmCore::systemStatusChanged, window, &Window::kelmStatusUpdated);
    QObject::connect(core, &KelmCore::userPrefChanged, window, &Window::preferencesUpdated);
    QObject::connect(core, &KelmCore::databaseUpdated, window, &Window::databaseUpdated);
    // Runs after the window has taken the snapshot: the core may send the next.
    QPointer<KelmCore> guard(core);
    QObject::connect(core, &KelmCore::systemStatusChanged, window, [guard]() {
        if (guard)
            guard->snapshotDelivered();
    });

    QObject::connect(window, &Window::setNewPreferences, core, &KelmCore::setUserPreferences);
    QObject::connect(window, &Window::beginDeviceScan, core, &KelmCore::scanForDevices);
    QObject::connect(window, &Window::forgetDevice, core, &KelmCore::forgetDevice);
    QObject::connect(window, &Window::dbSyncWithDevice, core, &KelmCore::dbSyncWithDevice);
    QObject::connect(window, &Window::clearFullSyncPopupFlag, core, &KelmCore::clearFullSyncPopupFlag);
    QObject::connect(window, &Window::loadItemsAndSequencesToVorel, core, &KelmCore::loadItemsAndSequencesToVorel);
    QObject::connect(window, &Window::loadItemsAndSequencesToTrennic, core,
                     &KelmCore::loadItemsAndSequencesToTrennic);
    QObject::connect(window, &Window::loadItemsAndSequencesToQuibex, core, &KelmCore::loadItemsAndSequencesToQuibex);
    QObject::connect(window, &Window::loadItemsAndSequencesToOmbrel3, core,
                     &KelmCore::loadItemsAndSequencesToOmbrel3);
    QObject::connect(window, &Window::loadItemsAndSequencesToDallix, core, &KelmCore::loadItemsAndSequencesToDallix);
    QObject::connect(window, &Window::updateUnit, core, &KelmCore::softwareUpdateDevice);
    QObject::connect(window, &Window::performNetworkSharedSync, core, &KelmCore::dbSyncWithNetwork);
    QObject::connect(window, &Window::migrateZEDRAData, core, &KelmCore::migrateZedraData);
    QObject::connect(window, &Window::fennickSetCtInfo, core, &KelmCore::fennickSetCtInfo);
    QObject::connect(window, &Window::fennickSetVtInfo, core, &KelmCore::fennickSetVtInfo);
    QObject::connect(window, &Window::vorelGotoIdleMode, core, &KelmCore::vorelGotoIdleMode);
    QObject::connect(window, &Window::vorelGotoDriveMode, core, &KelmCore::vorelGotoDriveMode);
    QObject::connect(window, &Window::vorelGotoPulseAlign, core, &KelmCore::vorelGotoPulseAlign);
    QObject::connect(window, &Window::vorelStartSequence, core, &KelmCore::vorelStartSequence);
    QObject::connect(window, &Window::vorelCancelSequence, core, &KelmCore::vorelCancelSequence);
    QObject::connect(window, &Window::vorelSkipCurrentTest, core, &KelmCore::vorelSkipCurrentTest);
    QObject::connect(window, &Window::vorelRedoTest, core, &KelmCore::vorelRedoTest);
    QObject::connect(window, &Window::vorelSetMeterInfos, core, &KelmCore::vorelSetMeterInfos);
    QObject::connect(window, &Window::vorelSetUserPrefs, core, &KelmCore::vorelSetUserPrefs);
    QObject::connect(window, &Window::vorelSaveMeterSequenceResult, core, &KelmCore::vorelSaveMeterSequenceResult);
    QObject::connect(window, &Window::vorelWaveformsGetNames, core, &KelmCore::vorelWaveformsGetNames);
    QObject::connect(window, &Window::vorelWaveformsRead, core, &KelmCore::vorelWaveformsRead);
    QObject::connect(window, &Window::vorelInfoReply, core, &KelmCore::vorelInfoReply);
    QObject::connect(window, &Window::vorelErrorReply, core, &KelmCore::vorelErrorReply);
    QObject::connect(window, &Window::vorelBoolReply, core, &KelmCore::vorelBoolReply);
    QObject::connect(window, &Window::vorelIntReply, core, &KelmCore::vorelIntReply);
    QObject::connect(window, &Window::vorelDoubleReply, core, &KelmCore::vorelDoubleReply);
    QObject::connect(window, &Window::vorelStringReply, core, &KelmCore::vorelStringReply);
    QObject::connect(window, &Window::vorelMeterReadingsReply, core, &KelmCore::vorelMeterReadingsReply);
    QObject::connect(window, &Window::ombrel3InfoReply, core, &KelmCore::ombrel3InfoReply);
    QObject::connect(window, &Window::ombrel3ErrorReply, core, &KelmCore::ombrel3ErrorReply);
    QObject::connect(window, &Window::ombrel3BoolReply, core, &KelmCore::ombrel3BoolReply);
    QObject::connect(window, &Window::ombrel3IntReply, core, &KelmCore::ombrel3IntReply);
    QObject::connect(window, &Window::ombrel3DoubleReply, core, &KelmCore::ombrel3DoubleReply);
    QObject::connect(window, &Window::ombrel3StringReply, core, &KelmCore::ombrel3StringReply);
    QObject::connect(window, &Window::ombrel3CancelSequence, core, &KelmCore::ombrel3CancelSequence);
    QObject::connect(window, &Window::ombrel3SetCtInfos, core, &KelmCore::ombrel3SetCtInfos);
    QObject::connect(window, &Window::ombrel3StartSequence, core, &KelmCore::ombrel3StartSequence);
    QObject::connect(window, &Window::genGetMetCalibration, core, &KelmCore::genGetMetrologyCalibration);
    QObject::connect(window, &Window::continuePressed, core, &KelmCore::userInputContinue);
    QObject::connect(window, &Window::infoPopupClosed, core, &KelmCore::infoPopupClosed);
    QObject::connect(window, &Window::errorPopupClosed, core, &KelmCore::errorPopupClosed);
    QObject::connect(window, &Window::yesNoPopupClosed, core, &KelmCore::yesNoPopupClosed);
}

// Wires `window` when the core sets itself up in its own thread.
template <class Window>
void wireCoreToMainWindow(KelmCore* core, Window* window)
{
    core->setMainWindowWiring([window](KelmCore* c) { connectCoreToMainWindow(c, window); });
}
