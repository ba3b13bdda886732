/*
 * Checks how prepareRevision turns an edited record into its next revision by comparing it with
 * the stored one. It has three outcomes: a first revision when nothing is stored, the stored
 * revision itself when nothing but revision fields differ, and otherwise a new revision that
 * points back to the stored one. Each case names a change as text; apply makes that change on a
 * copy of a stored sample, and runCase works out the expected record and compares. Time, user and
 * key source are passed in, so the results are fixed.
 */
#include "records/Ct.h"
#include "records/Meter.h"
#include "records/PrepareRevision.h"
#include "records/Site.h"
#include "records/Vt.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Lies before now, so in runCase a new revision gets now itself and not a time shifted past the
// stored one.
const QDateTime storedTime = QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
const QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC);
const QString user = QStringLiteral("bob");

// Stands in for the source of record keys and shows how many were drawn: next still at 1000 means
// none. The function from fn() refers to this object and must not outlive it.
struct Keys
{
    qint64 next = 1000;
    // Hands out 1000 first and leaves next at 1001.
    std::function<qint64()> fn() { return [this] { return next++; }; }
};

// Gives every revision field a non-default value, so that a field which should be reset, or kept,
// shows it. The predecessor is the key before, for instance 41 for 42.
template <typename T>
void stampStored(T& r, qint64 key)
{
    r.recordKey = key;
    r.insertedBy = QStringLiteral("alice");
    r.insertedDateTime = storedTime;
    r.modificationNum = 3;
    r.revReason = QStringLiteral("re-rated");
    r.previousKey = key - 1;
}

Meter storedMeter()
{
    Meter m(9);
    m.meterSerial = QStringLiteral("M1");
    // Six bytes, the first being 0x89. The "picture" change alters only the last one, so the
    // images differ in content but not in length.
    m.meterImage = QByteArray("\x89PNG-a", 6);
    stampStored(m, 42);
    return m;
}

Site storedSite()
{
    Site s;
    s.siteName = QStringLiteral("North yard");
    // Seven decimals; the "gps" change cuts the longitude to -122.76543, a shift of about 0.000002
    // degrees that must still count as an edit.
    s.siteLatitude = 45.1234567;
    s.siteLongitude = -122.7654321;
    stampStored(s, 52);
    return s;
}

Ct storedCt()
{
    Ct c;
    c.ctSerial = QStringLiteral("C1");
    // Three ratio rows with primaries of 100, 200 and 300, all carrying the CT's own key 62 as
    // their parent key, as rows of a stored CT would.
    c.ctRatios = {CtRatio(), CtRatio(), CtRatio()};
    for (int i = 0; i < 3; ++i) {
        c.ctRatios[i].ctKey = 62;
        c.ctRatios[i].ctRatioIndex = i;
        c.ctRatios[i].priNoml = 100.0 * (i + 1);
    }
    c.ctDefaultRatioIndex = 2;
    stampStored(c, 62);
    return c;
}

Vt storedVt()
{
    Vt v;
    v.vtSerial = QStringLiteral("V1");
    // Written without adding a row first, so a new Vt has to bring at least one ratio of its own.
    v.vtRatios[0].vtKey = 72;
    v.vtRatios[0].priNoml = 480;
    stampStored(v, 72);
    return v;
}

// Changes shared by every record type.
template <typename T>
bool applyCommon(T& r, const QString& change)
{
    // Returns false for a change name it does not know, which the callers turn into a test
    // failure, so a misspelt table entry cannot pass as "none".
    if (change == "recordKey")
        r.recordKey = 7;
    else if (change == "insertedBy")
        r.insertedBy = QStringLiteral("x");
    else if (change == "insertedDateTime")
        r.insertedDateTime = now;
    else if (change == "modificationNum")
        r.modificationNum = 0;
    else if (change == "revReason")
        r.revReason = QStringLiteral("other");
    else if (change == "previousKey")
        r.previousKey = 0;
    else if (change == "dirty")
        r.dirty = true;
    else if (change == "allRevisionFields") {
        // Values unlike both the stored ones and the expected ones, so none of them can be
        // mistaken for a correct result.
        r.recordKey = 7;
        r.insertedBy = QStringLiteral("x");
        r.insertedDateTime = now;
        r.modificationNum = 5;
        r.revReason = QStringLiteral("typed");
        r.previousKey = 3;
        r.dirty = true;
    } else
        return change == "none";
    return true;
}

// The overloads take the changes special to their type first and leave the rest to applyCommon. A
// QVERIFY2 that fails in here returns only from this function; runCase carries on, but the test is
// already marked as failed.
void apply(Meter& m, const QString& change)
{
    if (change == "content")
        m.meterModel = QStringLiteral("X2");
    else if (change == "picture")
        m.meterImage = QByteArray("\x89PNG-b", 6);
    else
        QVERIFY2(applyCommon(m, change), qPrintable(change));
}

void apply(Site& s, const QString& change)
{
    if (change == "content")
        s.siteCity = QStringLiteral("Salem");
    else if (change == "gps")
        s.siteLongitude = -122.76543;
    else
        QVERIFY2(applyCommon(s, change), qPrintable(change));
}

void apply(Ct& c, const QString& change)
{
    if (change == "content")
        c.ctNotes = QStringLiteral("n");
    else if (change == "ratioKey") {
        // Compared with key 62 of the stored rows this is a difference, and it alone is enough to
        // produce a new revision.
        for (CtRatio& r : c.ctRatios)
            r.ctKey = 61; // an older revision's key, values unchanged
    } else if (change == "ratioValue")
        c.ctRatios[1].maxBurdenClass = QStringLiteral("B-2");
    else
        QVERIFY2(applyCommon(c, change), qPrintable(change));
}

void apply(Vt& v, const QString& change)
{
    if (change == "content")
        v.vtModel = QStringLiteral("PT");
    else if (change == "ratioKey")
        v.vtRatios[0].vtKey = 71;
    else if (change == "ratioValue")
        v.vtRatios[0].priNoml = 2400;
    else
        QVERIFY2(applyCommon(v, change), qPrintable(change));
}

// Runs one case and checks the outcome: "first" (a first revision), "same"
// (the stored revision unchanged) or "new" (a revision following stored).
template <typename T>
void runCase(const T& storedRecord, bool storedExists, const QString& change, const QString& outcome)
{
    // When nothing is stored, a default record takes its place, while edited still starts from the
    // filled sample. A first revision must therefore overwrite leftovers such as key 42.
    const T stored = storedExists ? storedRecord : T();
    T edited = storedRecord;
    apply(edited, change);
    // prepareRevision changes edited in place, so the state before the call has to be kept for the
    // comparison.
    const T before = edited;
    Keys keys;
    prepareRevision(edited, stored, user, now, keys.fn());

    // The content and the dirty flag as they should come out.
    T expected = outcome == "same" ? stored : before;
    // The dirty flag is left out of both branches: it stays as the edit left it. With
    // "allRevisionFields" a first revision keeps dirty set while the other revision fields are
    // replaced.
    if (outcome == "first") {
        expected.recordKey = 1000;
        expected.insertedBy = user;
        expected.insertedDateTime = now;
        expected.modificationNum = 0;
        expected.previousKey = 0;
        expected.revReason.clear();
    } else if (outcome == "new") {
        expected.recordKey = 1000;
        expected.insertedBy = user;
        expected.insertedDateTime = now;
        // The number is carried over from the stored record, 3 here, and not counted up. The link
        // to the predecessor is previousKey, which for the meter becomes 42.
        expected.modificationNum = stored.modificationNum;
        expected.previousKey = stored.recordKey;
        expected.revReason.clear();
        QVERIFY(edited.recordKey != stored.recordKey);
    }
    QVERIFY(edited == expected);
    // An unchanged record must not use up a key; the other outcomes draw exactly one.
    QCOMPARE(keys.next, qint64(outcome == "same" ? 1000 : 1001));
}

} // namespace

class TestPrepareRevision : public QObject
{
    Q_OBJECT
private slots:
    void revisions_data()
    {
        // The change and outcome texts have to match the names tested in apply and runCase.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("storedExists");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("outcome");

        // Nothing stored: a first revision whatever the form held.
        QTest::newRow("meter, nothing stored") << "Meter" << false << "allRevisionFields" << "first";
        QTest::newRow("CT, nothing stored") << "Ct" << false << "none" << "first";
        // Unchanged: the stored revision itself (its key, user, time and reason).
        for (const char* type : {"Meter", "Site", "Ct", "Vt"})
            QTest::addRow("%s unchanged", type) << type << true << "none" << "same";
        // These six fields describe a revision and are not content, so a difference in one of them
        // is dropped and the stored value restored.
        for (const char* field :
             {"recordKey", "insertedBy", "insertedDateTime", "modificationNum", "revReason", "previousKey"})
            QTest::addRow("meter differing only in %s", field) << "Meter" << true << field << "same";
        // Changed: a new revision following the stored one.
        QTest::newRow("site dirty flag") << "Site" << true << "dirty" << "new";
        QTest::newRow("meter model") << "Meter" << true << "content" << "new";
        QTest::newRow("meter picture only") << "Meter" << true << "picture" << "new";
        QTest::newRow("site GPS") << "Site" << true << "gps" << "new";
        QTest::newRow("CT notes") << "Ct" << true << "content" << "new";
        QTest::newRow("CT ratios under another parent key") << "Ct" << true << "ratioKey" << "new";
        QTest::newRow("CT one ratio row") << "Ct" << true << "ratioValue" << "new";
        QTest::newRow("VT model") << "Vt" << true << "content" << "new";
        QTest::newRow("VT ratios under another parent key") << "Vt" << true << "ratioKey" << "new";
        QTest::newRow("VT one ratio row") << "Vt" << true << "ratioValue" << "new";
    }

    void revisions()
    {
        QFETCH(QString, type);
        QFETCH(bool, storedExists);
        QFETCH(QString, change);
        QFETCH(QString, outcome);
        // A data table cannot hold a C++ type, so the name picks the template instance here. Any
        // name other than the first three ends up as Vt.
        if (type == "Meter")
            runCase(storedMeter(), storedExists, change, outcome);
        else if (type == "Site")
            runCase(storedSite(), storedExists, change, outcome);
        else if (type == "Ct")
            runCase(storedCt(), storedExists, change, outcome);
        else
            runCase(storedVt(), storedExists, change, outcome);
    }

    // A new revision never ties with the stored one: a clock that has not
    // moved past it puts the revision 1 ms after it.
    void followsTheStoredStamp_data()
    {
        // The expected time is the later of now and stored + 1 ms. Stored at -1 gives 0, so now is
        // used; stored at 0 gives 1; stored at 40 gives 41, even though that lies ahead of the
        // clock.
        QTest::addColumn<qint64>("storedOffset");   // ms from now
        QTest::addColumn<qint64>("expectedOffset");
        QTest::newRow("stored earlier") << qint64(-1) << qint64(0);
        QTest::newRow("same millisecond") << qint64(0) << qint64(1);
        QTest::newRow("stored later") << qint64(40) << qint64(41);
    }
    void followsTheStoredStamp()
    {
        QFETCH(qint64, storedOffset);
        QFETCH(qint64, expectedOffset);
        Meter stored = storedMeter();
        stored.insertedDateTime = now.addMSecs(storedOffset);
        Meter edited = stored;
        // Without a change in content the stored revision would be returned with its old time and
        // the rule would not be reached.
        edited.meterModel = QStringLiteral("X2");
        Keys keys;
        prepareRevision(edited, stored, user, now, keys.fn());
        QCOMPARE(edited.insertedDateTime.toMSecsSinceEpoch(), now.addMSecs(expectedOffset).toMSecsSinceEpoch());
        QCOMPARE(edited.previousKey, stored.recordKey);
    }
};

KELM_TEST_GUILESS_MAIN(TestPrepareRevision)
#include "tst_preparerevision.moc"
