#pragma once

#include "database/DatabaseHandle.h"
#include "import/tables/HlnCodeRecord.h"
#include "import/tables/HlnCodeTable.h"
#include "records/Meter.h"
#include "records/MeterLibrary.h"
#include "records/Sequence.h"
#include "records/SynthWaveform.h"
#include "records/TestSetup.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

// A kelm.db for the manual testing page, and the user's custom meter code.
//
// Meters (current revision unless said otherwise):
// - "MT-100": form 2, 240 V, class 200, TA 30, Kh 7.2, accuracy 0.2, utility
//   "U-100", comm "C-100", maker data; an older revision holds Kh 1.2.
// - "MT-208": form 9, 208 V, class 50, TA 5, accuracy class 0.3: none of the
//   three is in the page's lists.
// - "MT-OTHER": owns utility "U-OTHER" and comm "C-OTHER".
// - "MT-THIRD": owns comm "C-THIRD".
// - "MT-DIRTY": utility "U-DIRTY"; its newest revision is dirty (deleted).
// Custom code "HX9": form 12, 480 V, class 200, TA 30, Kh 3.6.
// Meter library: form 2 with 277 V, Kh 3.6, Kt 0.6, class 320, TA 50,
// functionality code "F2LIB", demand and KYZ.
// Sequences: "MT 3P Mixed" and "MT 3P Drive" (VorelThreePhase, "4-Wire,
// Wye"; the second all "MeterDrive"), "MT SP Mixed" (VorelSeriesParallel,
// "SP 4-Wire, Wye").
// Library waveforms: "MT Volt Harm" (voltage) and "MT Curr Harm" (current).
struct ManualTestingSeed
{
    QString path;

    static QString customCode() { return QStringLiteral("HX9"); }

    // Where the page's own database handle opens its file.
    static QString userDatabasePath()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("kelm.db"));
    }

    static QDateTime at(int day, int hour = 9)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::UTC);
    }

    static Meter meter(const QString& serial, const QDateTime& when)
    {
        Meter m;
        m.recordKey = DatabaseHandle::generateRecordKey();
        m.meterSerial = serial;
        m.insertedBy = QStringLiteral("Ann");
        m.insertedDateTime = when;
        return m;
    }

    static TestSetup test(qint64 sequenceKey, int index, TestSetup::TestType type, const QString& load)
    {
        TestSetup t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.sequenceKey = sequenceKey;
        t.testIndex = index;
        t.testType = type;
        t.wfgSetupName = load;
        t.mtTag = t.getDefaultTag();
        t.mtTargetPulses = 2;
        t.mtTargetSeconds = 10;
        return t;
    }

    static Sequence sequence(const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type, const QString& service,
                             const QVector<TestSetup::TestType>& types)
    {
        Sequence s;
        s.recordKey = DatabaseHandle::generateRecordKey();
        s.sequenceName = name;
        s.deviceType = type;
        s.service = service;
        s.tolerance = 0.5;
        s.insertedBy = QStringLiteral("Ann");
        s.insertedDateTime = at(1);
        const QStringList loads{QStringLiteral("FL"), QStringLiteral("LL"), QStringLiteral("PF")};
        for (int i = 0; i < types.size(); ++i)
            s.setups.append(test(s.recordKey, i, types.at(i), loads.at(i % loads.size())));
        return s;
    }

    static SynthWaveform waveform(const QString& name, SynthWaveform::ChannelType channel)
    {
        SynthWaveform w;
        w.recordKey = DatabaseHandle::generateRecordKey();
        w.waveformName = name;
        w.waveformDataType = SynthWaveform::Harmonic;
        w.waveformChannelType = channel;
        w.waveformHarmonics[1] = Complex(100.0, 0.0);
        w.waveformHarmonics[5] = Complex(10.0, 30.0);
        w.insertedBy = QStringLiteral("Ann");
        w.insertedDateTime = at(1);
        return w;
    }

    // Fills the database at `dbPath` (created when missing; by default the
    // user's kelm.db) and saves the custom code into the user's code file.
    bool fill(const QString& dbPath = userDatabasePath())
    {
        path = dbPath;
        DatabaseHandle db(dbPath);
        if (db.initDatabase().errorCode != 0)
            return false;
        bool ok = true;
        const auto check = [&ok](const ErrorCodeString& e) {
            if (e.errorCode != 0) {
                qWarning("manual testing seed: %s", qPrintable(e.toString()));
                ok = false;
            }
        };

        Meter old = meter(QStringLiteral("MT-100"), at(1));
        old.meterForm = 2;
        old.meterVoltage = 240;
        old.meterClass = 200;
        old.meterTA = 30;
        old.meterKh = 1.2;
        old.meterKt = 0.6;
        old.meterUtilitySerial = QStringLiteral("U-100");
        old.meterComSerial = QStringLiteral("C-100");
        check(db.saveMeter(old));
        Meter m100 = old;
        m100.recordKey = DatabaseHandle::generateRecordKey();
        m100.insertedDateTime = at(2);
        m100.meterKh = 7.2;
        m100.meterKt = 0.6;
        m100.meterAccuracyClass = 0.2;
        m100.meterManufacturer = QStringLiteral("Acme");
        m100.meterModel = QStringLiteral("A1");
        m100.meterCatalogNum = QStringLiteral("CAT-1");
        m100.meterFunctionalityCode = QStringLiteral("FC1");
        m100.meterNotes = QStringLiteral("bench 4");
        m100.multiplier = 2.0;
        m100.hasKYZ = true;
        m100.isBidirectional = true;
        check(db.saveMeter(m100));

        Meter m208 = meter(QStringLiteral("MT-208"), at(2));
        m208.meterVoltage = 208;
        m208.meterUtilitySerial = QStringLiteral("U-208");
        check(db.saveMeter(m208));
        // A class and an accuracy class that today's checks refuse, from an
        // older program.
        check(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE Meter SET meterClass = 50, meterTA = 5,"
                                                          " meterAccuracyClass = 0.3 WHERE recordKey = ?"),
                                           {m208.recordKey}),
                              nullptr));

        Meter other = meter(QStringLiteral("MT-OTHER"), at(2));
        other.meterUtilitySerial = QStringLiteral("U-OTHER");
        other.meterComSerial = QStringLiteral("C-OTHER");
        check(db.saveMeter(other));

        Meter third = meter(QStringLiteral("MT-THIRD"), at(2));
        third.meterComSerial = QStringLiteral("C-THIRD");
        check(db.saveMeter(third));

        Meter gone = meter(QStringLiteral("MT-DIRTY"), at(2));
        gone.meterUtilitySerial = QStringLiteral("U-DIRTY");
        check(db.saveMeter(gone));
        Meter goneMark = gone;
        goneMark.recordKey = DatabaseHandle::generateRecordKey();
        goneMark.insertedDateTime = at(3);
        goneMark.dirty = true;
        check(db.saveMeter(goneMark));

        MeterLibrary form2;
        form2.recordKey = DatabaseHandle::generateRecordKey();
        form2.insertedBy = QStringLiteral("Ann");
        form2.insertedDateTime = at(1);
        form2.meterForm = 2;
        form2.meterVoltage = 277;
        form2.meterKh = 3.6;
        form2.meterKt = 0.6;
        form2.meterClass = 320;
        form2.meterTA = 50;
        form2.meterFunctionalityCode = QStringLiteral("F2LIB");
        form2.hasDemand = true;
        form2.hasKYZ = true;
        check(db.saveMeterLibraryForm(form2));

        check(db.saveSequence(sequence(QStringLiteral("MT 3P Mixed"), Sequence::VorelThreePhase,
                                       QStringLiteral("4-Wire, Wye"),
                                       {TestSetup::MeterAccuracy, TestSetup::MeterDrive, TestSetup::MeterAccuracy})));
        check(db.saveSequence(sequence(QStringLiteral("MT 3P Drive"), Sequence::VorelThreePhase,
                                       QStringLiteral("4-Wire, Wye"), {TestSetup::MeterDrive, TestSetup::MeterDrive})));
        check(db.saveSequence(sequence(QStringLiteral("MT SP Mixed"), Sequence::VorelSeriesParallel,
                                       QStringLiteral("SP 4-Wire, Wye"),
                                       {TestSetup::MeterAccuracy, TestSetup::MeterDrive})));

        check(db.saveSynthWaveform(waveform(QStringLiteral("MT Volt Harm"), SynthWaveform::Voltage)));
        check(db.saveSynthWaveform(waveform(QStringLiteral("MT Curr Harm"), SynthWaveform::Current)));

        HlnCodeRecord code;
        code.code = customCode();
        code.form = 12;
        code.voltage = 480;
        code.meterClass = 200;
        code.testAmps = 30;
        code.kh = 3.6;
        HlnCodeTable codes;
        check(codes.saveCustomCode(code));
        return ok;
    }
};
