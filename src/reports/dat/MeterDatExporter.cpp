/*
 * Turns stored test results into lines of fixed-width text and writes them to disk in a single
 * step. All database reading happens in the constructor, which fills two lists matched by index;
 * createDatFile() then works from those lists alone and refuses to write if a read was held.
 * buildRecord() joins the fields strictly in file order, so every column depends on the widths of
 * the fields before it. The small helpers at the top give each value its exact width and keep the
 * text to characters the code page can hold.
 */
#include "reports/dat/MeterDatExporter.h"

#include "core/AtomicFileWrite.h"
#include "core/SanitizeFileName.h"
#include "records/TestSetup.h"

#include <QDir>
#include <QStandardPaths>
#include <QTextCodec>

#include <cmath>

namespace {

QString perUserDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
}

QTextCodec* recordCodec()
{
    return QTextCodec::codecForName("windows-1252");
}

// One byte per character in the file: anything the code page cannot hold,
// and control characters that would break the line, become "?".
QString toCodePageText(const QString& text)
{
    QTextCodec* codec = recordCodec();
    QString out = text;
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control || c.isSurrogate() || !codec->canEncode(c))
            c = QLatin1Char('?');
    }
    return out;
}

// Gives exactly `width` characters. Short text is filled on the left, long text keeps its leftmost
// part: at width 8 with zeros, "42" becomes "00000042" and "123456789" becomes "12345678".
QString right(const QString& text, int width, QChar fill)
{
    return text.size() >= width ? text.left(width) : text.rightJustified(width, fill);
}

QString rightZero(const QString& text, int width)
{
    return right(text, width, QLatin1Char('0'));
}

// The blanks go in front, so the text ends at the right edge of its field: "AB" at width 4 gives "
// AB".
QString rightBlank(const QString& text, int width)
{
    return right(text, width, QLatin1Char(' '));
}

QString blanks(int width)
{
    return QString(width, QLatin1Char(' '));
}

// Rounds to whole volts in the C locale: 119.6 gives "00120".
QString volts(double v)
{
    return rightZero(QString::fromLatin1(QByteArray::number(v, 'f', 0)), 5);
}

QString angle(double v)
{
    return rightZero(QString::fromLatin1(QByteArray::number(v, 'f', 0)), 3);
}

// Two significant digits, not two decimals: 2.53 gives "0002.5" and 12.34 gives "000012".
QString amps(double v)
{
    return rightZero(QString::fromLatin1(QByteArray::number(v, 'g', 2)), 6);
}

// Only an empty error text counts as success. A list with no test of the type gives false, the
// same as a list where each such test failed.
template <typename Result>
bool hasErrorFree(const QVector<Result>& results, TestSetup::TestType type)
{
    for (const Result& r : results) {
        if (r.testType == type && r.testError.isEmpty())
            return true;
    }
    return false;
}

// Searches from the end, so a later failed test does not hide an earlier good one. With no match
// the caller gets a default result.
VtTestResult lastErrorFreeVt(const QVector<VtTestResult>& results, TestSetup::TestType type)
{
    for (auto it = results.crbegin(); it != results.crend(); ++it) {
        if (it->testType == type && it->testError.isEmpty())
            return *it;
    }
    return VtTestResult();
}

// A missing position counts as a test with an error.
bool errorFreeAt(const QVector<CtTestResult>& results, int i)
{
    // A phase without any results cannot veto the burden test, but one whose list is merely
    // shorter than phase A's does: with one result, position 1 gives false.
    if (results.isEmpty())
        return true;
    return i < results.size() && results.at(i).testError.isEmpty();
}

// Phase A's list decides which positions are burden tests; B and C are checked at the same
// position without looking at their test type. Each burden test overwrites the verdict, so the
// last one counts: a good test at 0 followed by a failed one at 2 gives false.
bool burdenTestPerformed(const MeterStationSequenceResult& result)
{
    const QVector<CtTestResult>& a = result.ctSequenceResult[0].results;
    const QVector<CtTestResult>& b = result.ctSequenceResult[1].results;
    const QVector<CtTestResult>& c = result.ctSequenceResult[2].results;
    bool performed = false;
    for (int i = 0; i < a.size(); ++i) {
        const TestSetup::TestType type = a.at(i).testType;
        if (type == TestSetup::CtBurden || type == TestSetup::CtRatioAndBurden)
            performed = a.at(i).testError.isEmpty() && errorFreeAt(b, i) && errorFreeAt(c, i);
    }
    return performed;
}

// Only the primary is padded: 400 and 5 with the CT tail give "0400:5 CT   ". The segment's length
// thus varies with the secondary, and buildRecord() evens out the block as a whole.
QString ratioSegment(int primary, int secondary, const QString& tail)
{
    return rightZero(QString::number(primary), 4) + QLatin1Char(':') + QString::number(secondary) + tail;
}

} // namespace

const QMap<QString, QString>& MeterDatExporter::datTestNames()
{
    // Built once on first use, so the returned reference stays valid. The keys are the
    // one-character codes that go into the record.
    static const QMap<QString, QString> names{
        {QStringLiteral("0"), QStringLiteral("Dummy Test")},
        {QStringLiteral("A"), QStringLiteral("Watts Forward")},
        {QStringLiteral("B"), QStringLiteral("VARs Forward")},
        {QStringLiteral("C"), QStringLiteral("Watts Reverse")},
        {QStringLiteral("D"), QStringLiteral("VARs Reverse")},
        {QStringLiteral("E"), QStringLiteral("Watts Forward - Compensated")},
        {QStringLiteral("F"), QStringLiteral("VARs Forward - Compensated")},
        {QStringLiteral("G"), QStringLiteral("Watts Reverse - Compensated")},
        {QStringLiteral("H"), QStringLiteral("VARs Reverse - Compensated")},
        {QStringLiteral("I"), QStringLiteral("Time")},
    };
    return names;
}

MeterDatExporter::MeterDatExporter(const QString& outputFolder, const QString& fileBaseName,
                                   const QVector<qint64>& keys, const KelmPreferences& prefs, bool stationResults)
    : db(perUserDatabasePath(), true),
      outputFolder(outputFolder),
      fileBaseName(fileBaseName),
      stationResults(stationResults),
      fileWriter(writeFileAtomically)
{
    // Set before the first read so that it applies to all the reads below.
    db.setWindowWaits(true);
    const bool latest = prefs.useLatestRevisionsForReports;
    for (qint64 key : keys) {
        MeterStationSequenceResult result;
        MeterStation station;
        if (stationResults) {
            result = db.getMeterStationSequenceResult(key);
            // With the latest-revisions preference the station is looked up by its id, otherwise
            // by the key stored with the result. The meter below follows the same pattern with its
            // serial and key.
            station = latest ? db.getMeterStation(result.meterStationId, false)
                             : db.getMeterStation(result.meterStationKey, false);
        } else {
            // For a meter result only this part of the result and the station's meter are filled;
            // the rest stays default. buildRecord() must therefore be given the same
            // `stationResults` flag, so that it takes user, times and location from the meter
            // result.
            result.meterSequenceResult = db.getMeterSequenceResult(key);
            const MeterSequenceResult& meterResult = result.meterSequenceResult;
            station.meter = latest ? db.getMeter(meterResult.meterSerial) : db.getMeter(meterResult.meterKey, false);
        }
        // Both lists grow together, one entry per key, because createDatFile() pairs them by
        // index.
        sequenceResults.append(result);
        stations.append(station);
    }
    // Counted after the loop, so one held answer among all the keys is enough to stop the file.
    whole = db.heldAnswers() == 0;
}

QString MeterDatExporter::filePath() const
{
    return QDir(outputFolder).filePath(sanitizeFileName(fileBaseName + QStringLiteral("-Meter.dat")));
}

ErrorCodeString MeterDatExporter::createDatFile()
{
    // Checked before the folder is made, so a held read leaves nothing behind on disk.
    if (!whole)
        return ErrorCodeString(1005, QStringLiteral("database is locked: another program holds it"));
    QDir().mkpath(outputFolder);
    QByteArray data;
    // All records are collected in memory first and handed over in one write. No keys means an
    // empty file is written.
    for (int i = 0; i < sequenceResults.size(); ++i)
        data += buildRecord(sequenceResults.at(i), stations.at(i), stationResults);
    QString reason;
    if (!fileWriter(filePath(), data, &reason)) {
        return ErrorCodeString(101, QStringLiteral("Failed to create dat file using the specified file name and/or path"));
    }
    return ErrorCodeString();
}

QString MeterDatExporter::registrationText(const QString& percentError)
{
    const double x = percentError.toDouble();
    if (x == 0.0 || !std::isfinite(x))
        return QStringLiteral("0");
    return QString::number(qRound64((x + 100.0) * 100.0));
}

QString MeterDatExporter::testCode(const QString& preTestNotes)
{
    if (preTestNotes.isEmpty())
        return QStringLiteral("A");
    // Full names are tried before the first letter, because "Dummy Test" would otherwise be taken
    // as code D instead of 0. Notes such as "C second run" fall through to their first letter, and
    // a letter that is no code gives "A".
    const QMap<QString, QString>& names = datTestNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == preTestNotes)
            return it.key();
    }
    const QString first = preTestNotes.left(1);
    return names.contains(first) ? first : QStringLiteral("A");
}

QString MeterDatExporter::testReasonCode(const QString& testReason)
{
    if (!testReason.isEmpty()) {
        const int digit = testReason.at(0).digitValue();
        // digitValue() also accepts digits of other scripts, so the range check on the character
        // limits this to ASCII. "3 - Request" gives "3"; a leading 0 gives "4".
        if (digit >= 1 && digit <= 9 && testReason.at(0).unicode() < 0x80)
            return QString::number(digit);
    }
    return QStringLiteral("4");
}

QString MeterDatExporter::buildPhaseBlock(const MeterStationSequenceResult& result, const MeterStation& station)
{
    // The readings come from the last entry of ssResults; without one, a default result stands in.
    const MetrologyResult m =
        result.ssResults.isEmpty() ? MetrologyResult() : result.ssResults.constLast().metrologyResult;
    // A phase counts as present when its CT has a record key. For an absent phase the voltage and
    // angles are written as zeros too, not just the current.
    const bool hasA = station.ct[0].recordKey != 0;
    const bool hasB = station.ct[1].recordKey != 0;
    const bool hasC = station.ct[2].recordKey != 0;
    const QChar deg(0x00B0);

    QString block;
    // Phase A's voltage is the angle reference, hence the constant 000. A full segment reads
    // "A=000°  00120v   030°  0002.5a   ".
    block += QStringLiteral("A=000") + deg + QStringLiteral("  ");
    block += volts(hasA ? m.rmsVa : 0.0) + QStringLiteral("v   ");
    block += angle(hasA ? m.phaseIa : 0.0) + deg + QStringLiteral("  ");
    block += amps(hasA ? m.rmsIa : 0.0) + QStringLiteral("a   ");

    block += QStringLiteral("B=") + angle(hasB ? m.phaseVb : 0.0) + deg + QStringLiteral("   ");
    block += volts(hasB ? m.rmsVb : 0.0) + QStringLiteral("v   ");
    block += angle(hasB ? m.phaseIb : 0.0) + deg + QStringLiteral("   ");
    block += amps(hasB ? m.rmsIb : 0.0) + QStringLiteral("a   ");

    block += QStringLiteral("C=") + angle(hasC ? m.phaseVc : 0.0) + deg + QStringLiteral("   ");
    block += volts(hasC ? m.rmsVc : 0.0) + QStringLiteral("v   ");
    block += angle(hasC ? m.phaseIc : 0.0) + deg + QStringLiteral("   ");
    block += amps(hasC ? m.rmsIc : 0.0) + QStringLiteral("a   ");

    const CtSequenceResult& ctA = result.ctSequenceResult[0];
    const VtSequenceResult& vtA = result.vtSequenceResult[0];
    // Both ratios are taken from phase A alone. For the VT, tests with an error are skipped.
    const CtTestResult ct = ctA.getLastTestResultByType(TestSetup::CtVerification);
    const VtTestResult vt = lastErrorFreeVt(vtA.results, TestSetup::VtVerification);
    block += ratioSegment(ct.nameplateRatioPrimary, ct.nameplateRatioSecondary, QStringLiteral(" CT   "));
    block += ratioSegment(vt.nameplateRatioPrimary, vt.nameplateRatioSecondary, QStringLiteral(" VT   "));

    if (burdenTestPerformed(result))
        block += QStringLiteral(" Burden Test Performed");
    // The CT remark also appears when no verification was run at all, whereas the VT remark needs
    // a VT serial, so a site without a VT is not flagged.
    if (!hasErrorFree(ctA.results, TestSetup::CtVerification))
        block += QStringLiteral(" Unable to Verify CT");
    if (!vtA.vtSerial.isEmpty() && !hasErrorFree(vtA.results, TestSetup::VtVerification))
        block += QStringLiteral(" Unable to Verify VT");
    return block;
}

QByteArray MeterDatExporter::buildRecord(const MeterStationSequenceResult& result, const MeterStation& station,
                                         bool stationResults)
{
    const MeterSequenceResult& meterResult = result.meterSequenceResult;
    const Meter& meter = station.meter;
    // The result whose user, times and reason the record carries.
    const bool site = stationResults;
    const QString userName = site ? result.userName : meterResult.userName;
    const QDateTime startTime = site ? result.startTime : meterResult.startTime;
    const QDateTime endTime = site ? result.endTime : meterResult.endTime;
    const QString testReason = site ? result.testReason : meterResult.testReason;

    QString foundFl = meterResult.firstPercentError(QStringLiteral("FL"));
    const QString foundPf = meterResult.firstPercentError(QStringLiteral("PF"));
    QString foundLl = meterResult.firstPercentError(QStringLiteral("LL"));
    QString leftFl = meterResult.lastPercentError(QStringLiteral("FL"));
    const QString leftPf = meterResult.lastPercentError(QStringLiteral("PF"));
    QString leftLl = meterResult.lastPercentError(QStringLiteral("LL"));
    bool usedCl = false;
    // CL stands in only when FL and LL are both empty; if just one is missing, it stays empty and
    // is written as 00000. PF has no substitute. The found and left sides are decided separately,
    // but share the one flag.
    if (foundFl.isEmpty() && foundLl.isEmpty()) {
        foundFl = foundLl = meterResult.firstPercentError(QStringLiteral("CL"));
        usedCl = true;
    }
    if (leftFl.isEmpty() && leftLl.isEmpty()) {
        leftFl = leftLl = meterResult.lastPercentError(QStringLiteral("CL"));
        usedCl = true;
    }
    auto registration = [](const QString& text) { return rightZero(registrationText(text), 5); };

    // The widths below add up to RecordWidth, 649. The blanks and constants hold their columns, so
    // changing one width means making up for it elsewhere.
    QString line;
    line.reserve(RecordWidth + 2);
    line += rightBlank(toCodePageText(site ? station.site.siteLocationCode : meterResult.testLocation), 13);
    line += rightZero(toCodePageText(meter.meterUtilitySerial), 8);
    line += rightZero(toCodePageText(meter.meterSerial), 10);
    line += rightZero(toCodePageText(userName), 4);
    // An invalid time formats to empty text, which the zero fill turns into "000000".
    line += rightZero(startTime.toString(QStringLiteral("MMddyy")), 6);
    line += rightZero(startTime.toString(QStringLiteral("hhmmss")), 6);
    line += rightZero(endTime.toString(QStringLiteral("hhmmss")), 6);
    line += blanks(9) + blanks(6) + blanks(1) + blanks(1);
    line += QStringLiteral("00") + QStringLiteral("5") + blanks(8);
    // Two-digit year three years after the start: a test in 2024 gives "27", an invalid start
    // "00".
    line += rightZero(startTime.isValid() ? startTime.addYears(3).toString(QStringLiteral("yy")) : QString(), 2);
    line += testReasonCode(testReason);
    line += registration(foundFl) + registration(foundPf) + registration(foundLl);
    line += registration(leftFl) + registration(leftPf) + registration(leftLl);
    line += blanks(8) + QStringLiteral("00000") + QStringLiteral("00000") + QStringLiteral("1500");
    line += rightBlank(QStringLiteral("10000"), 9) + blanks(6) + QStringLiteral("001000") + blanks(7) + blanks(9);
    line += blanks(20) + blanks(27);
    // The final `true` also cuts longer text, so the field is exactly PhaseBlockWidth characters
    // whatever the ratios and remarks add.
    line += toCodePageText(buildPhaseBlock(result, station)).leftJustified(PhaseBlockWidth, QLatin1Char(' '), true);
    line += testCode(meterResult.preTestNotes);
    line += usedCl ? QStringLiteral("Y") : QStringLiteral("N");
    line += rightBlank(toCodePageText(meter.meterComSerial), 23);
    line += blanks(69) + blanks(6);
    line += rightBlank(toCodePageText(meter.meterFunctionalityCode), 16);
    line += blanks(60) + blanks(3);
    line += QStringLiteral("\r\n");
    // The text fields were already reduced to code page characters, so each character becomes one
    // byte and the record is 651 bytes with its CR LF.
    return recordCodec()->fromUnicode(line);
}
