#pragma once

#include "records/SynthWaveform.h"
#include "ui/shell/Iu_Popup.h"

#include <QPixmap>
#include <QPointer>

class EditorFileGate;
class QResizeEvent;
class u_HarmonicItem;
class u_WaveformGraph;

namespace Ui {
class u_EditHarmonic;
}

// The waveform library: one row per current library waveform, ADD HARMONIC
// and each row's EDIT open the harmonic builder, REMOVE deletes a waveform
// no current sequence uses. Every change is a new revision; libraryChanged
// tells the opener whether anything was stored. Each write runs once the
// file is writable (ADD and the rows wait meanwhile, the notice says why).
class u_EditHarmonic : public Iu_Popup
{
    Q_OBJECT

public:
    u_EditHarmonic(KelmPreferences prefs, QWidget* parent);
    ~u_EditHarmonic() override;

    // The main window's "Harmonics Builder" action runs the library.
    static void registerWithMainWindow();

    // The library's rows were read (off the window's thread, once the file
    // answers) and shown.
    bool libraryRead() const { return rowsRead; }

    int rowCount() const;
    u_HarmonicItem* row(int index) const;

    bool libraryChanged = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void editHarm(SynthWaveform& harm, bool& valid);
    void deleteHarm();
    void on_btnAdd_clicked();
    void on_btnClose_clicked();
    void validateHarmName(QString hName, bool& valid);
    void validateShownName(QString hName, bool& valid);
    void generateHarmPreview(SynthWaveform harm, QPixmap& prView);

private:
    void populateRows(const QVector<SynthWaveform>& records);
    void addHarmonicRow(const SynthWaveform& harm, int index);
    void alignElemLabels();
    void updateEmptyState();
    // Runs the builder on a record; true with the result when accepted.
    bool runBuilder(const SynthWaveform& harm, SynthWaveform& result);
    // The steps of a write, each on the window's thread once the file is
    // writable; one whose reads met the lock runs again, a held write is
    // written again as it is.
    void addStep(const SynthWaveform& result);
    void writeAdded(const SynthWaveform& result);
    void editStep(const QPointer<u_HarmonicItem>& item, const SynthWaveform& old, const SynthWaveform& result);
    void writeEdit(const QPointer<u_HarmonicItem>& item, const SynthWaveform& old, const SynthWaveform& revision);
    void deleteStep(const QPointer<u_HarmonicItem>& item, const SynthWaveform& harm);
    void writeDeletion(const QPointer<u_HarmonicItem>& item, const SynthWaveform& harm);
    bool held() const;

    Ui::u_EditHarmonic* ui;
    QWidget* previewHost = nullptr;
    u_WaveformGraph* previewGraph = nullptr;
    EditorFileGate* gate = nullptr;
    bool rowsRead = false;
};
