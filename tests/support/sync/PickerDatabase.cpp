/*
 * Creates databases with fixed content for choosing records by serial, date, tag or type. small()
 * collects hand-picked rows into one batch through the row helpers, and large() fills Meter with a
 * single statement; both begin with create(), which replaces any file at the path. The rows are
 * written as SQL rather than saved as records, so links that lead nowhere and repeated serials can
 * be stored as they are. Keys are grouped by kind, for example stations from 301 and chargers from
 * 401.
 */
#include "support/sync/PickerDatabase.h"

#include "database/DatabaseHandle.h"
#include "records/DbText.h"
#include "records/ItemTag.h"
#include "records/Sequence.h"

#include <QFile>

namespace {

// The values in the braces fill the question marks in order, so columns and list must change
// together. Binding also lets a serial such as O'Hara through without quoting.
SqlStatement meterRow(qint64 key, const QString& serial, int form, const QDateTime& at, bool dirty = false)
{
    return SqlStatement(QStringLiteral("INSERT INTO Meter (recordKey, meterSerial, meterForm, meterBase, meterKh, meterKt,"
                                       " meterClass, meterTA, meterAccuracyClass, modificationNum, insertedBy,"
                                       " insertedDateTime, dirty) VALUES (?, ?, ?, 'S', 1.8, 0.3, 200, 30, 0.2, 0, 'fx', ?, ?)"),
                        {key, serial, form, toDbText(at), dirty ? 1 : 0});
}

// The site is fixed to key 501, 'Loc 1', the one that small() inserts. The meter is linked by key
// alone, and its serial is left empty.
SqlStatement stationRow(qint64 key, const QString& id, qint64 meterKey, const QDateTime& at)
{
    return SqlStatement(QStringLiteral("INSERT INTO MeterStation (recordKey, meterStationId, siteKey, siteName, meterKey,"
                                       " meterSerial, ctKeyA, ctSerialA, stationService, modificationNum, insertedBy,"
                                       " insertedDateTime, dirty) VALUES (?, ?, 501, 'Loc 1', ?, '', 0, '', '3W Wye', 0,"
                                       " 'fx', ?, 0)"),
                        {key, id, meterKey, toDbText(at)});
}

SqlStatement chargerRow(qint64 key, const QString& serial, const QDateTime& at)
{
    return SqlStatement(QStringLiteral("INSERT INTO EvseCharger (recordKey, chargerSerial, chargerModel, chargerGfciRating,"
                                       " siteKey, siteName, modificationNum, insertedBy, insertedDateTime, dirty)"
                                       " VALUES (?, ?, 'EV-1', 20, 501, 'Loc 1', 0, 'fx', ?, 0)"),
                        {key, serial, toDbText(at)});
}

// Two statements in this order: the CT, then its single ratio, linked through ctKey. The ratio has
// index 0 because ctDefaultRatioIndex is 0.
SqlBatch ctRows(qint64 key, const QString& serial, int primary, const QDateTime& at)
{
    return {SqlStatement(QStringLiteral("INSERT INTO Ct (recordKey, ctSerial, ctDefaultRatioIndex, modificationNum,"
                                        " insertedBy, insertedDateTime, dirty) VALUES (?, ?, 0, 0, 'fx', ?, 0)"),
                         {key, serial, toDbText(at)}),
            SqlStatement(QStringLiteral("INSERT INTO CtRatio (ctKey, ctRatioIndex, priNoml, secNoml, accClass, burdenClass,"
                                        " minBurdenClass, maxBurdenClass, ratingFactor, maxTestBurden)"
                                        " VALUES (?, 0, ?, 5, '0.3', 'B0.1', 'B0.1', 'B0.5', 1, 0.5)"),
                         {key, primary})};
}

SqlStatement sequenceRow(qint64 key, const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type, const QDateTime& at)
{
    return SqlStatement(QStringLiteral("INSERT INTO Sequence (recordKey, sequenceName, deviceType, service, tolerance,"
                                       " iterations, insertedBy, insertedDateTime, dirty)"
                                       " VALUES (?, ?, ?, 'Universal', 0.5, 1, 'fx', ?, 0)"),
                        {key, name, sequenceDeviceTypeToDbText(type), toDbText(at)});
}

// The tag takes `key` and its items the keys after it: "North" at 801 puts its two items at 802
// and 803. Callers space tags by ten, which leaves room for nine items. Items are linked by tag
// name and by the item's text id, not by its recordKey; an empty list makes a tag without items.
SqlBatch tagRows(qint64 key, const QString& tag, ItemTag::TagType type, const QStringList& ids)
{
    SqlBatch batch{SqlStatement(QStringLiteral("INSERT INTO Tag (recordKey, tagName, insertedBy, insertedDateTime, dirty)"
                                               " VALUES (?, ?, 'fx', ?, 0)"),
                                {key, tag, toDbText(PickerDatabase::stamp(1, 1))})};
    for (int i = 0; i < ids.size(); ++i) {
        batch.append(SqlStatement(QStringLiteral("INSERT INTO ItemTag (recordKey, tagName, itemType, itemId, insertedBy,"
                                                 " insertedDateTime, dirty) VALUES (?, ?, ?, ?, 'fx', ?, 0)"),
                                  {key + 1 + i, tag, itemTypeToDbText(type), ids.at(i),
                                   toDbText(PickerDatabase::stamp(1, 2))}));
    }
    return batch;
}

bool create(const QString& path, DatabaseHandle& db)
{
    // The result is ignored because it is also false when there was no file to remove.
    QFile::remove(path);
    return db.initDatabase().errorCode == 0;
}

} // namespace

// Noon UTC falls on the same calendar day in zones from 12 hours behind to just under 12 hours
// ahead, so day filters in local time still match the given date.
QDateTime PickerDatabase::stamp(int month, int day)
{
    return QDateTime(QDate(2025, month, day), QTime(12, 0), Qt::UTC);
}

bool PickerDatabase::small(const QString& path)
{
    DatabaseHandle db(path);
    if (!create(path, db))
        return false;
    SqlBatch batch;
    // The same serial as key 101 from the loop below, a month older, so M001 exists twice: on 1
    // April and on 1 May.
    batch.append(meterRow(100, QStringLiteral("M001"), 9, stamp(4, 1)));
    // M001 to M004 are dated 1 May and M005 to M007 15 June, so a date between them splits the
    // list four to three.
    for (int i = 1; i <= 7; ++i)
        batch.append(meterRow(100 + i, QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), 9,
                              i <= 4 ? stamp(5, 1) : stamp(6, 15)));
    // The only row here with the dirty flag set.
    batch.append(meterRow(108, QStringLiteral("MX"), 9, stamp(5, 1), true));
    // A search for AB_C that treats _ as a LIKE wildcard would also find ABXC.
    batch.append(meterRow(109, QStringLiteral("AB_C"), 9, stamp(5, 1)));
    batch.append(meterRow(110, QStringLiteral("ABXC"), 9, stamp(5, 1)));
    batch.append(meterRow(111, QStringLiteral("O'Hara"), 9, stamp(5, 1)));
    batch.append(meterRow(201, QStringLiteral("SCM"), 16, stamp(5, 1)));
    batch.append(meterRow(202, QStringLiteral("TRM"), 9, stamp(5, 1)));
    batch.append(SqlStatement(QStringLiteral("INSERT INTO Site (recordKey, siteName, siteAddress, modificationNum,"
                                             " insertedBy, insertedDateTime, dirty)"
                                             " VALUES (501, 'Loc 1', '1 Main St', 0, 'fx', ?, 0)"),
                              {toDbText(stamp(5, 1))}));
    // Pairs of station key and meter key; the id comes from the key, so 301 becomes S01. Meters
    // 201 and 202 serve two stations each, and 304 points at meter 999, which is not inserted.
    const QVector<QPair<qint64, qint64>> stations{{301, 201}, {302, 202}, {303, 201}, {304, 999}, {305, 202}};
    for (const auto& s : stations)
        batch.append(stationRow(s.first, QStringLiteral("S%1").arg(s.first - 300, 2, 10, QLatin1Char('0')), s.second,
                                stamp(5, 1)));
    for (int i = 1; i <= 5; ++i)
        batch.append(chargerRow(400 + i, QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), stamp(5, 1)));
    // One primary for each of C01 to C05, read with i - 1. C02 has 0, a ratio without a usable
    // primary.
    const int primaries[] = {100, 0, 200, 400, 600};
    for (int i = 1; i <= 5; ++i)
        batch += ctRows(600 + i, QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), primaries[i - 1], stamp(5, 1));
    // The single test result: C04 was tested on 10 June, after its own date of 1 May. The other
    // CTs have none.
    batch.append(SqlStatement(
        QStringLiteral("INSERT INTO CtSequenceResult (recordKey, sequenceResultId, ctKey, ctSerial, sequenceName,"
                       " deviceSerial, deviceModel, deviceSoftwareRev, deviceCalDate, userName, startTime, endTime,"
                       " insertedBy, insertedDateTime, dirty) VALUES (651, 'R1', 604, 'C04', 'Seq', 'D1', 'O3', '1.0.0r',"
                       " ?, 'tech', ?, ?, 'fx', ?, 0)"),
        {toDbText(stamp(1, 1)), toDbText(stamp(6, 10)), toDbText(stamp(6, 10)), toDbText(stamp(6, 10))}));
    // "Seq A" to "Seq E" share one device type; the three rows after them use two other types, so
    // a filter by type has something to leave out.
    for (int i = 0; i < 5; ++i)
        batch.append(sequenceRow(701 + i, QStringLiteral("Seq %1").arg(QChar('A' + i)), Sequence::VorelSeriesParallel,
                                 stamp(5, 1)));
    batch.append(sequenceRow(711, QStringLiteral("Three"), Sequence::VorelThreePhase, stamp(5, 1)));
    batch.append(sequenceRow(721, QStringLiteral("Q one"), Sequence::Quibex, stamp(5, 1)));
    batch.append(sequenceRow(722, QStringLiteral("Q two"), Sequence::Quibex, stamp(5, 1)));
    // North's M001 is the serial that two meters share.
    batch += tagRows(801, QStringLiteral("North"), ItemTag::Meter, {QStringLiteral("M001"), QStringLiteral("M002")});
    batch += tagRows(811, QStringLiteral("South"), ItemTag::Meter, {QStringLiteral("M003")});
    batch += tagRows(821, QStringLiteral("Sites"), ItemTag::MeterStation, {QStringLiteral("S02")});
    batch += tagRows(831, QStringLiteral("Unused"), ItemTag::Meter, {});
    return db.querySqlite3(batch, nullptr).errorCode == 0;
}

// SQLite generates the rows itself, so the size costs no statement per meter. The count starts
// from a fixed row 1, so even 0 gives one meter. Serials run from B00001; above 99999 they gain a
// digit and no longer sort as text in number order.
bool PickerDatabase::large(const QString& path, int meters)
{
    DatabaseHandle db(path);
    if (!create(path, db))
        return false;
    const SqlStatement fill(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                       " INSERT INTO Meter (recordKey, meterSerial, meterForm, meterBase, meterKh, meterKt, meterClass,"
                       " meterTA, meterAccuracyClass, modificationNum, insertedBy, insertedDateTime, dirty)"
                       " SELECT i, printf('B%05d', i), 9, 'S', 1.8, 0.3, 200, 30, 0.2, 0, 'fx', ?, 0 FROM n"),
        {meters, toDbText(stamp(5, 1))});
    // The indexes come after the fill, so they are built over the finished table, and they are not
    // attempted when the fill failed.
    return db.querySqlite3(fill, nullptr).errorCode == 0 && db.createLocalIndexes().errorCode == 0;
}
