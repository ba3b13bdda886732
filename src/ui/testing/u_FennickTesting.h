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

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVector>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class DatabaseHandle;
class PageFileAccess;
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

    // transformer under test and measurements (u_FennickTestingTut.cpp);
    // every read and save of the file runs off the window's thread (files)
    // and lands once the file is free
    void setupTutFields();
    void refreshSerialCompleters();
    // Reads the stored CT (VT) of `serial` and hands it to `done` (an empty
    // one where none is stored).
    void readCt(const QString& serial, const std::function<void(const Ct&)>& done);
    void readVt(const QString& serial, const std::function<void(const Vt&)>& done);
    // Shows the stored CT (VT) of the field's text once read, then runs
    // `then`; an answer for a text typed before the last is dropped.
    void lookUpCt(const QString& text, const std::function<void()>& then = nullptr);
    void lookUpVt(const QString& text, const std::function<void()>& then = nullptr);
    void showLookedUpCt(const Ct& ct);
    void showLookedUpVt(const Vt& vt);
    void showCt(const Ct& ct);
    void showVt(const Vt& vt);
    void setCtFieldsEnabled(bool enabled);
    void setVtFieldsEnabled(bool enabled);
    // `stored` where it is stored, else the CT (VT) of the form's fields.
    Ct ctFromForm(const Ct& stored, bool newKey);
    Vt vtFromForm(const Vt& stored, bool newKey);
    // The CT (Ct) or VT (Vt) editor, once the shown one is read; an editor
    // whose own reads met another program's lock opens again once the file
    // can take a write, and a file that cannot take one is told.
    template <typename Tut>
    void editTut();
    Ct tutFromForm(const Ct& stored) { return ctFromForm(stored, false); }
    Vt tutFromForm(const Vt& stored) { return vtFromForm(stored, false); }
    void showTut(const Ct& ct) { showCt(ct); }
    void showTut(const Vt& vt) { showVt(vt); }
    // The regular tick's TUT check and measurement collection; `info` still
    // holds the previous entry.
    void checkTut(const FennickDeviceInfo& next);
    void collectMeasurement(const FennickDeviceInfo& next);
    // Looks up where the first waiting measurement is stored and places it.
    void collectNext();
    // Drops the measurements not placed yet (the open sessions are emptied).
    void dropUnplaced();
    void rebuildResultsTable();
    void renderPhaseColumn();
    void updateSaveButtons();
    void startSave();
    void saveCtSession(const QString& serial, const CtSequenceResult& session,
                       const FennickSessionBuilder::Stamp& stamp, const Ct& fromForm);
    void saveVtSession(const QString& serial, const VtSequenceResult& session,
                       const FennickSessionBuilder::Stamp& stamp, const Vt& fromForm);
    // Offers to store an unknown CT or VT from the form: false when refused.
    bool askToStoreTut(const QString& kind);
    // Stores the new CT or VT (`store`), then runs `then`; a failure is told.
    void storeTut(const QString& kind, const std::function<ErrorCodeString(DatabaseHandle&)>& store,
                  const std::function<void()>& then);
    void saveSession(const std::function<ErrorCodeString(DatabaseHandle&)>& save);
    void sessionSaved(const ErrorCodeString& result);
    FennickSessionBuilder::Stamp sessionStamp() const;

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

    PageFileAccess* files = nullptr;
    // Lookups asked so far, per field: only the last one's answer shows.
    int ctLookups = 0;
    int vtLookups = 0;
    bool openingEditor = false;
    // A summary admitted and not placed in its session yet.
    struct Unplaced
    {
        QString serial;
        int ombType = 0;
        FennickOmbrel summary;
        FNK_OPERATING_MODE mode = FNK_OPERATING_MODE::normal;
        QString user;
        QDateTime at;
    };
    QVector<Unplaced> unplaced;
    // Where one is stored is being looked up.
    bool placing = false;
    // Bumped when the open sessions are emptied: a lookup asked before
    // places nothing.
    int sessionsEmptied = 0;
    // A save is asked (it begins once no lookup is on its way) or under way:
    // no summary is placed meanwhile.
    bool saveAsked = false;
    bool saving = false;
};
