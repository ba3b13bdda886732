/*
 * Gives the inspection report tests a prompt object that opens no window and an SQL script with
 * known charger results. RecordingPrompts writes calls into lists a test can read and takes its
 * answers from two flags. The script creates a sequence table and a test table linked by
 * evseSequenceResultKey. Its rows mix ordinary readings with awkward ones: NULL beside empty text,
 * a row marked dirty, names holding an apostrophe such as SN'42, and a duration of 90061.9
 * seconds, which is just over one day, one hour and one minute.
 */
#pragma once

#include "TarnwickPrompts.h"

#include <QStringList>

namespace tarnwick_test {

// Records what the plug-in would show; questions are answered No unless
// answerYes is set.
class RecordingPrompts : public tarnwick::TarnwickPrompts
{
public:
    // The prefix keeps the kind of message in the text, so a single list shows both the kinds and
    // their order.
    void information(QWidget*, const QString& text) override { shown << QStringLiteral("info:") + text; }
    void warning(QWidget*, const QString& text) override { shown << QStringLiteral("warning:") + text; }
    void critical(QWidget*, const QString& text) override { shown << QStringLiteral("critical:") + text; }
    // The question is recorded before the answer is given, so a refused one can be checked as
    // well.
    bool question(QWidget*, const QString& text) override
    {
        shown << QStringLiteral("question:") + text;
        return answerYes;
    }
    // Acts like a folder dialog that was cancelled, and leaves no entry in either list.
    QString chooseFolder(QWidget*, const QString&) override { return QString(); }
    // The path is recorded even when desktopOpens is false, so a test can tell a failed opening
    // from one never tried.
    bool openFile(const QString& path) override
    {
        opened << path;
        return desktopOpens;
    }

    // Grows over the object's whole life; a test that checks a later step must clear it or allow
    // for earlier entries.
    QStringList shown;
    QStringList opened;
    bool answerYes = false;
    bool desktopOpens = true;
};

// Two sequence results of one charger: S1 (key 11) current, S2 whose latest
// revision (key 22) marks it deleted, so the tests under key 21 are gone.
inline const char* kFixture = R"SQL(
CREATE TABLE EvseSequenceResult (recordKey INTEGER PRIMARY KEY, sequenceResultId TEXT, evseChargerSerial TEXT,
    evsePortName TEXT, sequenceName TEXT, startTime TEXT, insertedDateTime TEXT, dirty INTEGER);
CREATE TABLE EvseTestResult (recordKey INTEGER PRIMARY KEY, evseSequenceResultKey INTEGER, testType TEXT,
    simTestName TEXT, seconds REAL, measuredEnergy REAL, evseEnergyReading REAL, computedSalesAmount REAL,
    evseSalesAmount REAL, energyErr REAL, passed INTEGER, testError TEXT, insertedDateTime TEXT, dirty INTEGER);
INSERT INTO EvseSequenceResult VALUES
    (11, 'S1', 'SN''42', 'Port A', 'Seq', '2024-01-02', '2024-01-02 10:00', 0),
    (21, 'S2', 'SN''42', 'Port''B', 'Seq', '2024-01-01', '2024-01-01 10:00', 0),
    (22, 'S2', 'SN''42', 'Port''B', 'Seq', '2024-01-01', '2024-01-03 10:00', 1);
INSERT INTO EvseTestResult VALUES
    (1, 11, 'EvseGfci', NULL, 2, NULL, NULL, NULL, NULL, NULL, 1, '', '2024-01-02 10:01', 0),
    (2, 11, 'EvseSim', 'NL', 60, 0, 0, 0, 0, NULL, 0, '', '2024-01-02 10:02', 0),
    (3, 11, 'EvseSim', 'FL', 90061.9, 7000, 7007, 1.05, 1.06, 0.1, 1, '', '2024-01-02 10:03', 0),
    (4, 11, 'EvseSim', 'FL', 600, 7000, 7000, 1.05, 1.05, 0, 1, '', '2024-01-02 10:04', 0),
    (5, 11, 'EvseSim', 'FL', 600, 7000, 6993, 1.05, 1.04, -0.1, 1, '', '2024-01-02 10:05', 0),
    (6, 11, 'EvseSim', 'FL', 600, 7000, 9000, 1.05, 2.00, 28, 1, NULL, '2024-01-02 10:06', 0),
    (7, 11, 'EvseSim', 'FL', 600, 7000, 9000, 1.05, 2.00, 28, 1, '', '2024-01-02 10:07', 1),
    (8, 11, 'EvseSim', 'SL', 600, 5000, 5000, 0.75, 0.75, 0, 1, '', '2024-01-02 10:08', 0),
    (9, 11, 'EvseSim', 'SL', 600, 5000, NULL, 0.75, NULL, NULL, 1, '', '2024-01-02 10:09', 0),
    (10, 11, 'EvseSim', 'SL', 600, 5000, 5000, 0.75, 0.75, 0, 1, '', '2024-01-02 10:10', 0),
    (12, 11, 'EvseSim', 'LL', 600, 1000, 1000, 0.15, 0.15, 0, 1, '', '2024-01-02 10:11', 0),
    (13, 11, 'EvseSim', 'LL', 600, 1000, 1000, 0.15, 0.15, 0, 1, '', '2024-01-02 10:12', 0),
    (14, 11, 'EvseSim', 'LL', 600, 1000, '', 0.15, '', NULL, 1, '', '2024-01-02 10:13', 0),
    (21, 21, 'EvseGfci', NULL, 2, NULL, NULL, NULL, NULL, NULL, 1, '', '2024-01-01 10:01', 0),
    (22, 21, 'EvseSim', 'FL', 600, 7000, 7000, 1.05, 1.05, 0, 1, '', '2024-01-01 10:02', 0);
)SQL";

} // namespace tarnwick_test
