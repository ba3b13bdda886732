# Batches for the unity build. A source that defines a file-local name
# (a helper in an anonymous namespace, a constant, a type alias) which
# another source of the same target defines too is compiled on its own.
function(kelm_unity_alone target)
    get_target_property(dir ${target} SOURCE_DIR)
    set(files ${ARGN})
    list(TRANSFORM files PREPEND "${dir}/")
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

kelm_unity_alone(kelm_app DeviceRequestGate.cpp KelmCoreCalibration.cpp KelmCoreFirmware.cpp
    KelmCoreRegistry.cpp KelmCoreStatusLoop.cpp KelmPreferences_1_0_0.cpp)
kelm_unity_alone(kelm_bench Fluke_6105AE80A.cpp)
kelm_unity_alone(kelm_calibration evse/EvseCalibrationCorrections.cpp
    fluke/TrFlukeCalibrationHandler.cpp vorel/VorelToRdCalibrationHandlerMeasurements.cpp
    vorel/VorelToRdCalibrationParams.cpp)
kelm_unity_alone(kelm_calibration_ui common/ui/TestPointSetPanel.cpp evse/ui/EvseValidationForm.cpp
    guides/CalibrationGuidePages.cpp)
kelm_unity_alone(kelm_core Fft.cpp MessageLogger.cpp)
kelm_unity_alone(kelm_dallix DallixCableRecord.cpp DallixConfig.cpp DallixFixedConfig.cpp
    DallixGfTarget.cpp DallixGfciStatus.cpp DallixMitmStatus.cpp DallixPreferences.cpp
    DallixProxTarget.cpp Zq7260ChargeParam.cpp Zq7260Status.cpp Zq7kChargeParam.cpp Zq7kStatus.cpp
    Zq7kTempCalData.cpp)
kelm_unity_alone(kelm_database_objects DatabaseHandleSequenceRevisions.cpp)
kelm_unity_alone(kelm_shared_file UntrustedDatabaseCheck.cpp)
kelm_unity_alone(kelm_database_ui LocationCodeEdits.cpp u_EditMeterSitePopupSave.cpp
    u_EditMeterSitePopupTransformers.cpp)
kelm_unity_alone(kelm_devices_page ConsoleDataGenerator.cpp DeviceCellHelpTexts.cpp
    MeterSocketDisplay.cpp)
kelm_unity_alone(kelm_fennick BurdenCtrlStatus.cpp BurdenCtrlTutInfo.cpp CompCtrlStatus.cpp
    CompSignalResults.cpp FennickBurden.cpp FennickConfig.cpp FennickOmbrel.cpp
    FennickPreferences.cpp FennickStatus.cpp FennickTemperatures.cpp RelayCtrlStatus.cpp)
kelm_unity_alone(kelm_import DallixDataImporter.cpp TrennicDataImporter.cpp VorelDataImporter.cpp)
kelm_unity_alone(kelm_instruments_tables Service.cpp StdWaveform.cpp)
kelm_unity_alone(kelm_instruments_types BatteryInfo.cpp McAppInfo.cpp MetCalibration_2_0_1.cpp
    MetCalibration_3_0_0.cpp MetCalibration_4_0_0.cpp ProbeCalImage_1_0.cpp ProbeCalImage_1_1.cpp
    ProbeCalPoint.cpp SerialMcDeviceInfo.cpp SerialNumber.cpp)
kelm_unity_alone(kelm_ombrel3 Ombrel3Burden.cpp Ombrel3Config_1_0_0.cpp Ombrel3FixedConfig.cpp
    Ombrel3Ombrel.cpp Ombrel3Preferences_1_0_0.cpp Ombrel3Status.cpp Ombrel3Temperatures.cpp)
kelm_unity_alone(kelm_protocol JsonUnit.cpp)
kelm_unity_alone(kelm_protocol_docs MetAcquire.cpp MetFdChan.cpp MetFdChanStat.cpp
    MetFdChanSummary.cpp MetFdPower.cpp MetFdPowerStat.cpp MetFdPowerSummary.cpp MetFdResults.cpp
    MetPowerPair.cpp MetTdChan.cpp MetTdChanSummary.cpp MetTdPower.cpp MetTdPowerStat.cpp
    MetTdPowerSummary.cpp MetTdResults.cpp StdPulseParams.cpp)
kelm_unity_alone(kelm_quibex Q9Config_1_0_0.cpp Q9FixedConfig.cpp Q9Preferences_1_0_0.cpp
    Q9Temperatures.cpp)
kelm_unity_alone(kelm_records CtBurdenAndRatioMeasurement.cpp CtSequenceResult.cpp CtTestResult.cpp
    EvseCharger.cpp EvseSequenceResult.cpp EvseTestResult.cpp I_DbRecord.cpp MeterSequenceResult.cpp
    MeterStation.cpp MeterTestResult.cpp MetrologyResult.cpp SiteScanChanResult.cpp
    SiteScanTestResult.cpp VtBurdenAndRatioMeasurement.cpp VtSequenceResult.cpp VtTestResult.cpp
    WfgSetup.cpp)
kelm_unity_alone(kelm_reports TransformerReport.cpp TrennicReportCreator.cpp)
kelm_unity_alone(kelm_reports_viewer_logic ReportTestList.cpp)
kelm_unity_alone(kelm_testing_ui MeterSerialIcons.cpp Ombrel3ResultRows.cpp
    u_ManualMeterTestingStart.cpp)
kelm_unity_alone(kelm_trennic TrennicConfig_2_0_0.cpp TrennicFixedConfig.cpp
    TrennicPreferences1_0_1.cpp TrennicPreferences_1_0_0.cpp TrennicStatus.cpp)
kelm_unity_alone(kelm_vorel AmpXfrmState.cpp AuxXfrmState.cpp VorelConfig.cpp VorelFixedConfig.cpp
    VorelPreferences.cpp VorelStatus.cpp VorelTemperatures.cpp VrmStatus.cpp XfrmStatus.cpp)
kelm_unity_alone(kelmremote_documents BatteryInfo.cpp Configuration.cpp GenTestResult.cpp
    MetCalPoint.cpp MetCalibration.cpp MetChanCalibration.cpp MetFdChan.cpp MetFdPower.cpp
    MetFdPowerSummary.cpp MetPowerPair.cpp MetTdChan.cpp MetTdPower.cpp MetTdPowerSummary.cpp
    MetTempCor.cpp PartNumber.cpp Preferences.cpp PwlPoint.cpp SerialNumber.cpp TrennicStatus.cpp
    Version.cpp WfgCalibration.cpp WfgChanCalibration.cpp)
kelm_unity_alone(tarnwick_excel ExcelRange.cpp XlsxDocument.cpp)
