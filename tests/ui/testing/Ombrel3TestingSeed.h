/*
 * Fills the user's kelm.db with two CTs and two Ombrel3 sequences, and builds the JSON that a test
 * set would report about a run. The CTs are members, so their record keys are fixed when the seed
 * object is created and stay the same in the database and in documents built from them. The
 * sequences are built anew, with new keys, at each call, and the run report takes only the
 * sequence's name. The JSON builders are static and do not depend on fill().
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/Sequence.h"
#include "records/TestSetup.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

// A kelm.db for the Ombrel3 testing page and the documents a test set
// reports about a run.
//
// CTs: "CT-200" (ratio 200:5, tap 1 of two: 200:5 then 400:5; 0.3, max
// burden B-0.5, min B-0.1, RF 2), "CT-400" (400:5 only).
// Ombrel3 sequences: "o3 Ratio" (test reason "Periodic"), "O3 Demag"
// (test reason "Acceptance").
struct Ombrel3TestingSeed
{
    // Qt derives the folder from the application and organisation names, so these have to be set
    // before the call. The folder is created here because SQLite can create a missing file but not
    // a missing directory.
    static QString userDatabasePath()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("kelm.db"));
    }

    // A fixed time in UTC keeps the records independent of the clock and the time zone; at(2) lies
    // exactly one day after at(1).
    static QDateTime at(int day) { return QDateTime(QDate(2024, 3, day), QTime(9, 0), Qt::UTC); }

    static CtRatio ratio(qint64 ctKey, int index, double primary)
    {
        CtRatio r;
        r.ctKey = ctKey;
        r.ctRatioIndex = index;
        r.priNoml = primary;
        r.secNoml = 5.0;
        r.accClass = QStringLiteral("0.3");
        r.burdenClass = QStringLiteral("B-0.5");
        r.minBurdenClass = QStringLiteral("B-0.1");
        r.maxBurdenClass = QStringLiteral("B-0.5");
        r.ratingFactor = 2.0;
        return r;
    }

    static Ct ct(const QString& serial, const QVector<double>& primaries)
    {
        Ct c;
        c.recordKey = DatabaseHandle::generateRecordKey();
        c.ctSerial = serial;
        c.insertedBy = QStringLiteral("Ann");
        c.insertedDateTime = at(1);
        // A new Ct already holds a ratio, which ctInfo relies on. It has to go first, or the ratio
        // with index 0 would sit in second place. With {200.0, 400.0} the list then becomes 200:5
        // at index 0 and 400:5 at index 1.
        c.ctRatios.clear();
        for (int i = 0; i < primaries.size(); ++i)
            c.ctRatios.append(ratio(c.recordKey, i, primaries.at(i)));
        return c;
    }

    static TestSetup setup(qint64 sequenceKey, int index, int iterations, TestSetup::TestType type)
    {
        TestSetup t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.sequenceKey = sequenceKey;
        t.testIndex = index;
        t.testIterations = iterations;
        t.testType = type;
        t.xfrmTargetSec = -1.0;
        t.xfrmTargetBurden = type == TestSetup::Ombrel3Demagnetization ? QStringLiteral("DMG") : QStringLiteral("B-0.2");
        return t;
    }

    // Two iterations of a ratio test, then one demagnetisation.
    static Sequence ratioSequence()
    {
        Sequence s;
        s.recordKey = DatabaseHandle::generateRecordKey();
        s.sequenceName = QStringLiteral("o3 Ratio");
        s.deviceType = Sequence::Ombrel3;
        s.testReason = QStringLiteral("Periodic");
        s.insertedBy = QStringLiteral("Ann");
        s.insertedDateTime = at(1);
        // Each setup copies the sequence's key, so the key has to be generated before this line.
        // Two iterations at index 0 and one at index 1 make three tests in a full run.
        s.setups = {setup(s.recordKey, 0, 2, TestSetup::Ombrel3RatioAndBurden),
                    setup(s.recordKey, 1, 1, TestSetup::Ombrel3Demagnetization)};
        return s;
    }

    static Sequence demagSequence()
    {
        Sequence s;
        s.recordKey = DatabaseHandle::generateRecordKey();
        s.sequenceName = QStringLiteral("O3 Demag");
        s.deviceType = Sequence::Ombrel3;
        s.testReason = QStringLiteral("Acceptance");
        s.insertedBy = QStringLiteral("Ann");
        s.insertedDateTime = at(2);
        s.setups = {setup(s.recordKey, 0, 1, TestSetup::Ombrel3Demagnetization)};
        return s;
    }

    // The test set's CT list: CT-200 as TUT 1, nothing else.
    static QJsonArray ctInfo(const Ct& first)
    {
        QJsonArray list{first.toJson()};
        // The list has five places whatever is connected. An unused place is a default Ct whose
        // first ratio has a primary of zero.
        for (int i = 1; i < 5; ++i) {
            Ct none;
            none.ctRatios.first().priNoml = 0.0;
            list.append(none.toJson());
        }
        return list;
    }

    // The verdict and the rcf both come from the caller and are not checked against each other;
    // the currents stay at 200 and 4 whatever rcf is passed.
    static CtTestResult result(int index, int iteration, bool passed, double rcf)
    {
        CtTestResult r;
        r.recordKey = DatabaseHandle::generateRecordKey();
        r.testIndex = index;
        r.testIteration = iteration;
        r.testType = TestSetup::Ombrel3RatioAndBurden;
        r.testBurden = QStringLiteral("B-0.2");
        r.testSecondary = -1.0;
        r.passed = passed;
        CtBurdenAndRatioMeasurement m;
        m.recordKey = DatabaseHandle::generateRecordKey();
        m.ctTestResultKey = r.recordKey;
        m.priCurrent = 200.0;
        m.secCurrent = 4.0;
        m.rcf = rcf;
        m.deltaPhase = 0.5;
        m.computedAccClass = 0.3;
        r.burdenAndRatioMeasurements = {m};
        return r;
    }

    // The five sequence results with TUT 1's results.
    static QJsonArray sequenceResults(const Ct& tut, const QVector<CtTestResult>& results)
    {
        CtSequenceResult run;
        run.recordKey = 4242;
        run.sequenceResultId = QStringLiteral("{o3-run}");
        run.ctKey = tut.recordKey;
        run.ctSerial = tut.ctSerial;
        run.deviceSerial = QStringLiteral("OM3-000200");
        run.deviceModel = QStringLiteral("OMBREL3");
        run.userName = QStringLiteral("tech");
        run.sequenceName = ratioSequence().sequenceName;
        run.results = results;
        // Ties each result to this run's key. The loop works on the run's own copy, so the
        // caller's results keep the key they came with.
        for (CtTestResult& r : run.results)
            r.ctSequenceResultKey = run.recordKey;
        QJsonArray list{run.toJsonValue()};
        for (int i = 1; i < 5; ++i)
            list.append(CtSequenceResult().toJsonValue());
        return list;
    }

    Ct ct200 = ct(QStringLiteral("CT-200"), {200.0, 400.0});
    Ct ct400 = ct(QStringLiteral("CT-400"), {400.0});

    bool fill()
    {
        DatabaseHandle db(userDatabasePath());
        if (db.initDatabase().errorCode != 0)
            return false;
        // All four saves run, left to right, before the loop looks at the first outcome. A failed
        // save therefore does not hold back the later ones; the first error in that order is
        // logged and makes the whole fill report false.
        for (const ErrorCodeString& e : {db.saveCt(ct200), db.saveCt(ct400), db.saveSequence(ratioSequence()),
                                         db.saveSequence(demagSequence())}) {
            if (e.errorCode != 0) {
                qWarning("ombrel3 seed: %s", qPrintable(e.toString()));
                return false;
            }
        }
        return true;
    }
};
