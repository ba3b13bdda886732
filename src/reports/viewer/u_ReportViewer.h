/*
 * Declares the export window for one stored sequence result, with one constructor for each kind of
 * result. A constructor stores its result and unit record in the matching pair of fields, and the
 * other pairs stay default-constructed. reportMode records which family is active; the selection
 * slot and the export branch on it. The getChecked methods filter the stored result by the
 * picker's rows, and the builders pass that on to a creator. siteScanChosen and heldExport carry
 * findings between these methods beside their return values.
 */
#pragma once

#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"
#include "reports/ReportOptions.h"
#include "reports/viewer/ReportTestList.h"
#include "ui/shell/Iu_Popup.h"

#include <QStringList>
#include <QVector>

class QCheckBox;
class u_CheckBoxListPicker;

namespace Ui {
class u_ReportViewer;
}

// "PDF Report Builder": one stored sequence result turned into a PDF by the
// report creator of its instrument family. Lists the result's tests with a
// check box each, the optional report items, the output folder and file name.
class u_ReportViewer : public Iu_Popup
{
    Q_OBJECT

public:
    // Names the instrument family and kind of unit, not the layout. Both transformer modes serve
    // CTs as well as VTs, and the Vorel mode covers two layouts.
    enum ReportMode {
        vorelMeterReport = 0,
        fennickTransformerReport = 1,
        trennicStationReport = 2,
        dallixChargerReport = 3,
        quibexStationReport = 4,
        ombrel3TransformerReport = 5
    };

    // The overload taken decides the kind of report. For transformers and stations the result's
    // device model then picks the family.
    u_ReportViewer(const MeterSequenceResult& result, const Meter& meter, const KelmPreferences& prefs,
                   QWidget* parent);
    u_ReportViewer(const CtSequenceResult& result, const Ct& ct, const KelmPreferences& prefs, QWidget* parent);
    u_ReportViewer(const VtSequenceResult& result, const Vt& vt, const KelmPreferences& prefs, QWidget* parent);
    u_ReportViewer(const MeterStationSequenceResult& result, const MeterStation& station,
                   const KelmPreferences& prefs, QWidget* parent);
    u_ReportViewer(const EvseSequenceResult& result, const EvseCharger& charger, const KelmPreferences& prefs,
                   QWidget* parent);
    ~u_ReportViewer() override;

    // Fixed once construction is over; no other method changes it.
    int mode() const { return reportMode; }

    // Joins the window's preferences with what the caller supplies. It reads no check box, so the
    // caller has to pass the as-found/as-left choice itself.
    ReportOptions getReportOptions(bool includeAsFoundAsLeft, const QString& logoPath,
                                   const QString& outputPath) const;
    static QString testIndexText(int testNumber, int iterationNumber, bool zeroPadded);
    // Checks every row shown while "All Tests Performed" is checked.
    void applyAllTestsPreset();

    // The program version named in the Zedra layout.
    static QString versionText();

private slots:
    // The slots named on_ are connected by name when the form is set up, so their names must
    // follow the widgets' object names.
    void on_chkAllTestPerformedPreset_stateChanged(int);
    void on_chkFirstValidTestsPreset_stateChanged(int);
    void on_chkLastValidTestsPreset_stateChanged(int);
    void on_btnCancel_clicked();
    void on_btnExport_clicked();
    void on_btnBrowse_clicked();
    void on_chkLinearHarmonics_stateChanged(int);
    void on_chkLogarithmicHarmonics_stateChanged(int);
    // Connected explicitly in setUpForm and also called directly at the end of construction.
    void testResultPicker_checkedItemsChanged();

private:
    // Construction steps shared by the five constructors.
    void setUpForm(const QString& siteIdHeader);
    // Order within a constructor: set reportMode, call setUpForm, call one init method, call
    // finishSetUp.
    void finishSetUp();
    // identity is shown in the window and fileIdentity goes into the proposed file name; siteStyle
    // affects the date text and the list title.
    void showRows(const ReportTestList::Rows& rows, const QString& identity, const QDateTime& start,
                  const QDateTime& end, bool siteStyle, const QString& fileIdentity, const QDateTime& inserted);
    void hideOptionalItems();
    // Station counterpart of hideOptionalItems: it sets the boxes to defaults and does not hide
    // the harmonics boxes.
    void setSiteOptions(bool hasAsFoundAsLeft);

    void initVorelTestList(const MeterSequenceResult& result);
    void initFennickCtTestList(const CtSequenceResult& result);
    void initOmbrel3CtTestList(const CtSequenceResult& result);
    void initFennickVtTestList(const VtSequenceResult& result);
    void initOmbrel3VtTestList(const VtSequenceResult& result);
    void initTrennicTestList(const MeterStationSequenceResult& result);
    void initQuibexTestList(const MeterStationSequenceResult& result);
    void initDallixTestList(const EvseSequenceResult& result);

    // The getters that are not const reset siteScanChosen as well as filtering.
    MeterSequenceResult getCheckedMeterSequenceResult();
    CtSequenceResult getCheckedCtSequenceResult();
    VtSequenceResult getCheckedVtSequenceResult();
    MeterStationSequenceResult getCheckedMeterStationSequenceResult();
    MeterStationSequenceResult getCheckedQuibexSequenceResult();
    QVector<EvseTestResult> getCheckedEvseTestResults() const;

    // Each builder returns whether its creator completed the file.
    bool buildVorelPDF(const QString& pdfPath);
    bool buildVorelZedraPDF(const QString& pdfPath);
    bool buildFennickCtPDF(const QString& pdfPath);
    bool buildFennickVtPDF(const QString& pdfPath);
    bool buildOmbrel3CtPDF(const QString& pdfPath);
    bool buildOmbrel3VtPDF(const QString& pdfPath);
    bool buildDallixPDF(const QString& pdfPath);
    bool buildTrennicPDF(const QString& pdfPath);
    bool buildQuibexPDF(const QString& pdfPath);

    // True only for a box that is checked and not hidden, since hiding a box keeps its check mark.
    bool checkedAndShown(const QCheckBox* box) const;
    void warnExport(const QString& text);

    // Owned by this window and deleted in the destructor.
    Ui::u_ReportViewer* ui;
    // Owned by the form through its layout, so the destructor does not delete it.
    u_CheckBoxListPicker* testResultPicker = nullptr;
    // Holds the full result as opened. Filtering works on it without changing it, so rows can be
    // checked again later.
    MeterSequenceResult meterResult;
    Meter meter;
    CtSequenceResult ctResult;
    Ct ct;
    VtSequenceResult vtResult;
    Vt vt;
    MeterStationSequenceResult stationResult;
    MeterStation station;
    // Outcome of the latest getChecked call that touches it; read it only right after
    // getCheckedMeterStationSequenceResult.
    bool siteScanChosen = false;
    // The export's read of the file was held: nothing was made.
    bool heldExport = false;
    EvseSequenceResult evseResult;
    EvseCharger charger;
    // The default is replaced at the start of every constructor body.
    int reportMode = vorelMeterReport;
};
