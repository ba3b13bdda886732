#pragma once

#include "records/SynthWaveform.h"
#include "ui/sequences/HarmonicBuilderRules.h"
#include "ui/shell/Iu_Popup.h"

#include <QTimer>
#include <QVector>

class QAction;
class QDoubleSpinBox;
class QPushButton;
class u_WaveformGraph;

namespace Ui {
class u_HarmonicBuilder;
}

// The dialog that composes one library waveform: a name, voltage or current,
// and amplitude and phase of harmonics 1 to 50, with a preview of one cycle.
// It touches no database: it asks its opener about a typed name through
// validateName and, once Save passes, holds the finished record.
class u_HarmonicBuilder : public Iu_Popup
{
    Q_OBJECT

public:
    u_HarmonicBuilder(const KelmPreferences& prefs, const SynthWaveform& harm, QWidget* parent);
    ~u_HarmonicBuilder() override;

    void setHarmonic(const SynthWaveform& harm);
    SynthWaveform getHarmonicFromUI() const;
    SynthWaveform getHarmonic() const { return working; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void harmDataUpdated();
    // Connect directly: a receiver sets valid to false to reject the name.
    void validateName(QString name, bool& valid);

private slots:
    void updateGraphs();
    void on_btnSave_clicked();
    void on_btnCancel_clicked();

private:
    void buildTable();
    void rowChanged(int row, bool amplitude, const QString& text);
    void clearRow(int row);
    void checkName();
    void updateAxisLabel();
    void setRowLook(int row, bool set);
    QVector<HarmonicBuilderRules::Row> rows() const;

    Ui::u_HarmonicBuilder* ui;
    SynthWaveform working;
    bool editMode = false;
    u_WaveformGraph* graph = nullptr;
    QTimer refreshTimer;
    QAction* nameMark = nullptr;
    QVector<QDoubleSpinBox*> amplitudes;
    QVector<QDoubleSpinBox*> phases;
    QVector<QPushButton*> clears;
    QVector<bool> rowSet;
};
