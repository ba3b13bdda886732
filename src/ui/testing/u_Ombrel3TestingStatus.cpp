// Status and results of the Ombrel3 testing page.
#include "ui/testing/u_Ombrel3Testing.h"

#include "ui_u_Ombrel3Testing.h"

void u_Ombrel3Testing::systemStatusUpdated(const KelmStatus&) {}
void u_Ombrel3Testing::refreshPage() {}
void u_Ombrel3Testing::userPrefUpdated(const KelmPreferences& prefs) { Iu_Widget::userPrefUpdated(prefs); }
void u_Ombrel3Testing::updateDeviceRibbon(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::updateManualSetupRibbon(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::updateSequenceRibbon(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::updateActiveTestRibbon(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::updateTutInfosFromDevice(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::updateLiveMeasurements(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::updateResultsTable(const Ombrel3DeviceInfo&) {}
void u_Ombrel3Testing::fillResultsTable(const Ombrel3DeviceInfo&) {}
QVector<u_Ombrel3Testing::ResultRow> u_Ombrel3Testing::buildResultRows(const Ombrel3Status&, QMap<QString, int>&) { return {}; }
CtTestResult u_Ombrel3Testing::getTestResultInStatus(const Ombrel3Status&, int32_t, int32_t, int32_t) const { return {}; }
int u_Ombrel3Testing::getResultStatus(const Ombrel3Status&, int, const CtTestResult&) { return 6; }
QString u_Ombrel3Testing::resultStatusText(int) const { return {}; }
int u_Ombrel3Testing::getRowOfTest(int, int, int) const { return -1; }
QString u_Ombrel3Testing::getActiveResultTestCurrent(const CtTestResult&) const { return {}; }
QString u_Ombrel3Testing::getActiveResultTestBurden(const CtTestResult&, const Ct&, const Complex&) const { return {}; }
QString u_Ombrel3Testing::formatRcf(double) const { return {}; }
QString u_Ombrel3Testing::formatPhase(double) const { return {}; }
void u_Ombrel3Testing::on_btnLMEngg_clicked() {}
void u_Ombrel3Testing::on_btnLMBasic_clicked() {}
void u_Ombrel3Testing::wireDisplayOptions() {}
void u_Ombrel3Testing::setUpResultsTable() {}
bool u_Ombrel3Testing::isRunning(const Ombrel3DeviceInfo& info) const { return info.status.operatingMode == Ombrel3Status::sequence; }
bool u_Ombrel3Testing::deviceSelected() const { return !m_devInfo.id.deviceSerial.isEmpty(); }
