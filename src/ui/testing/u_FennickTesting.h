#pragma once

#include "app/DeviceId.h"
#include "app/KelmPreferences_1_0_3.h"
#include "instruments/fennick/FennickDeviceInfo.h"
#include "instruments/fennick/FennickOmbrel.h"
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"
#include "ui/testing/FennickSessionBuilder.h"
#include "ui/shell/Iu_Widget.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class QAction;
class QCompleter;
class QLineEdit;
class QStringListModel;
class u_CustomTableWidget;

namespace Ui {
class u_FennickTesting;
}

// The page of one Fennick comparator. It only watches the instrument: the
// live and engineering views, the labels and the transformer under test come
// from the status snapshots, and the comparator's summary measurements are
// collected into a CT or VT test session saved to the local database.
// The transformer fields and the session live in u_FennickTestingTut.cpp.
class u_FennickTesting : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_FennickTesting(u_MainWindow* parent);
    ~u_FennickTesting() override;

    // Makes the main window create this page for "u_FennickTesting".
    static void registerPage();

    // Makes that comparator the page's one (a blank info when the main
    // window's last status lacks it) and redraws the page.
    Q_INVOKABLE void setSelectedDevice(const DeviceId& devId);

    void systemStatusUpdated(const KelmStatus& status) override;
    void userPrefUpdated(const KelmPreferences& prefs) override;
    void refreshPage() override;

    // Item-data role of a "Phase Error" cell holding its value in degrees.
    static constexpr int phaseDegreesRole = -35;

    const FennickDeviceInfo& deviceInfo() const { return info; }

private slots:
    void on_btnMain_clicked();
    void on_btnEngineering_clicked();
    void on_btnSetDevice_clicked();
    void on_btnEditCT_clicked();
    void on_btnEditVT_clicked();
    void on_txtCTSN_textEdited(const QString& text);
    void on_txtVTSN_textEdited(const QString& text);
    void on_btnClearResults_clicked();
    void on_btnSaveResults_clicked();
    void on_cmbCtRatio_activated(int index);
    void on_cmbVtRatio_activated(int index);

private:
    // status and views
    void updateDeviceLabels(const FennickDeviceInfo& d);
    void applyComparatorModel(const FennickDeviceInfo& d);
    void selectTutPage(const FennickDeviceInfo& d);
    void showLiveValues(const FennickOmbrel& m);
    void showEngineeringValues(const FennickDeviceInfo& d);
    QString formatPhase(double degrees, int decimals) const;
    QString formatRcf(double rcf) const;
    double percentOfFullScale(double value) const;
    void blinkUnitInput();
    void connectOptionButtons();
    void setAmplitudeUnit(const QString& unitText, int decimals, bool absolute);
    // Empties both open sessions, as a change of comparator or TUT does.
    void resetOpenResults();

    // transformer under test and measurements (u_FennickTestingTut.cpp)
    void setupTutFields();
    void refreshSerialCompleters();
    void showCt(const Ct& ct);
    void showVt(const Vt& vt);
    void setCtFieldsEnabled(bool enabled);
    void setVtFieldsEnabled(bool enabled);
    Ct ctFromForm(bool newKey);
    Vt vtFromForm(bool newKey);
    // The regular tick's TUT check and measurement collection; `info` still
    // holds the previous entry.
    void checkTut(const FennickDeviceInfo& next);
    void collectMeasurement(const FennickDeviceInfo& next);
    void rebuildResultsTable();
    void renderPhaseColumn();
    bool saveCtSession();
    bool saveVtSession();
    // Refuses an empty serial; offers to store an unknown CT or VT from the form.
    bool ensureTutStored(QLineEdit* serialField, const QString& kind, bool known,
                         const std::function<ErrorCodeString()>& storeFromForm);
    FennickSessionBuilder::Stamp sessionStamp() const;
    bool reportSessionSave(const ErrorCodeString& result);

    Ui::u_FennickTesting* ui;

    FennickDeviceInfo info;
    KelmPreferences preferences;
    QTimer blinkTimer;
    double selectedPriNoml = 0.0;
    double selectedSecNoml = 0.0;
    CtSequenceResult ctSequenceResult;
    VtSequenceResult vtSequenceResult;
    // Measurement ids already handled, per comparator serial.
    QHash<QString, QSet<qint64>> seenMeasurementIds;
    FennickFixedConfig lastFixedConfig;
    QString phaseUnit = QStringLiteral("\u00B0");
    bool showRcf = true;
    bool showRawData = true;
    bool showAccClass = true;
    bool showAbsoluteAmplitude = true;
    u_CustomTableWidget* resultsTable = nullptr;
    // The comparator whose measurements the open sessions hold.
    DeviceId sessionDevice;

    QCompleter* ctSerialCompleter = nullptr;
    QCompleter* vtSerialCompleter = nullptr;
    QStringListModel* ctSerialModel = nullptr;
    QStringListModel* vtSerialModel = nullptr;
    QAction* ctWarningAction = nullptr;
    QAction* vtWarningAction = nullptr;
};
