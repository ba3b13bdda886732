#pragma once

#include "records/SynthWaveform.h"

#include <QMap>
#include <QPixmap>
#include <QWidget>

namespace Ui {
class u_HarmonicItem;
}

// One row of the waveform library: name, channel type and data type of a
// waveform, a "Preview" label whose tooltip pictures it, REMOVE and EDIT.
// It keeps its own copy of the record; the library draws, edits and deletes
// through the three signals (connect them directly: the receivers fill the
// reference arguments).
class u_HarmonicItem : public QWidget
{
    Q_OBJECT

public:
    u_HarmonicItem(const SynthWaveform& harm, QWidget* parent);
    ~u_HarmonicItem() override;

    SynthWaveform getHarmonic() const { return harmonic; }
    // Replaces the record and refreshes at once.
    void setHarmonic(const SynthWaveform& harm);
    // Widths of the name, type and data fields and the layout's spacing.
    QMap<QString, int> getWidgetElemDimensions() const;
    void setEditVisible(bool visible);
    void setRemoveVisible(bool visible);

signals:
    void editClicked(SynthWaveform& harmonics, bool& success);
    void deleteClicked();
    void requestPreview(SynthWaveform harmonics, QPixmap& prViewImg);

private slots:
    void on_btnRemove_clicked();
    void on_btnEdit_clicked();

private:
    void refreshView();

    Ui::u_HarmonicItem* ui;
    SynthWaveform harmonic;
};
