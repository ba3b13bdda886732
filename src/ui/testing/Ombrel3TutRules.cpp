/*
 * Turns what the five rows show into five CTs and decides whether they may run together. collect
 * looks a serial up through the Store callbacks or builds a CT with unsavedCt; validate then
 * judges such an array, using isActive to pass over CTs without a primary. Position i stands for
 * TUT i + 1 throughout. No state is kept between calls.
 */
#include "ui/testing/Ombrel3TutRules.h"

bool Ombrel3TutRules::isActive(const Ct& ct)
{
    return !ct.ctRatios.isEmpty() && ct.ctRatios.first().priNoml != 0.0;
}

int Ombrel3TutRules::serialFocusRow(const QVector<Row>& rows, int focusedRow)
{
    // A focus of -1 or past the end falls through to the search below.
    if (focusedRow >= 0 && focusedRow < rows.size() && rows.at(focusedRow).checked)
        return focusedRow;
    int firstChecked = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).checked)
            continue;
        // A serial of blanks counts as missing: with rows 1 and 3 checked and only row 1 filled,
        // the result is 3.
        if (rows.at(i).serial.trimmed().isEmpty())
            return i;
        if (firstChecked < 0)
            firstChecked = i;
    }
    return firstChecked;
}

QVector<int> Ombrel3TutRules::rowsToUncheck(int row, const QVector<bool>& checked)
{
    QVector<int> rows;
    const int last = tutCount - 1;
    // Checking row 4 with rows 0, 2 and 4 set gives {0, 2}; checking row 1 with row 4 set gives
    // {4}.
    if (row == last) {
        for (int i = 0; i < last && i < checked.size(); ++i)
            if (checked.at(i))
                rows.append(i);
    } else if (row >= 0 && row < last && checked.size() > last && checked.at(last)) {
        rows.append(last);
    }
    return rows;
}

Ct Ombrel3TutRules::unsavedCt(const Row& row, const Complex& testRatio)
{
    Ct ct;
    ct.ctSerial = row.serial;
    CtRatio ratio;
    // The ratio travels as a complex number, primary in real and secondary in imag: 400:5 is (400,
    // 5).
    ratio.priNoml = testRatio.real;
    ratio.secNoml = testRatio.imag;
    ratio.accClass = row.accClass;
    ratio.burdenClass = row.maxBurden;
    ratio.minBurdenClass = row.maxBurden;
    ratio.maxBurdenClass = row.maxBurden;
    ratio.ratingFactor = row.ratingFactor;
    ct.ctRatios = {ratio};
    return ct;
}

Ombrel3TutRules::Collected Ombrel3TutRules::collect(const QVector<Row>& rows, const Complex& testRatio,
                                                    const QString& insertedBy, const QDateTime& now,
                                                    const Store& store)
{
    Collected out;
    for (int i = 0; i < tutCount && i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        if (!row.checked)
            continue;
        const QString serial = row.serial.trimmed();
        if (!serial.isEmpty()) {
            const Ct saved = store.getCt(serial);
            // Key 0 means no saved CT. A found one is used whole, so the row's class, burden and
            // rating factor are ignored.
            if (saved.recordKey != 0) {
                out.cts[i] = saved;
                continue;
            }
        }
        Row trimmed = row;
        // unsavedCt copies the serial unchanged, so it is given the trimmed form that getCt is
        // asked for.
        trimmed.serial = serial;
        Ct ct = unsavedCt(trimmed, testRatio);
        ct.ctDefaultRatioIndex = 0;
        if (!serial.isEmpty()) {
            ct.recordKey = store.newKey();
            ct.insertedBy = insertedBy;
            ct.insertedDateTime = store.stamp ? store.stamp(ct, now) : now;
        }
        // The key has to be drawn before this, so that the ratio refers to its own CT.
        ct.ctRatios[0].ctKey = ct.recordKey;
        ct.ctRatios[0].ctRatioIndex = 0;
        if (!serial.isEmpty()) {
            const ErrorCodeString saved = store.saveCt(ct);
            if (saved.errorCode != 0) {
                // A fresh result drops the CTs gathered so far; a failure in row 2 gives failedTut
                // 3.
                Collected failed;
                failed.failedTut = i + 1;
                failed.saveError = saved;
                return failed;
            }
        }
        out.cts[i] = ct;
    }
    return out;
}

ErrorCodeString Ombrel3TutRules::validate(const JArray<Ct, tutCount>& cts, const QVector<bool>& noTapMarks)
{
    QStringList activeSerials;
    int active = 0;
    for (int i = 0; i < tutCount; ++i) {
        const Ct& ct = cts[i];
        if (!isActive(ct))
            continue;
        ++active;
        const QString serial = ct.ctSerial.trimmed();
        // Blank serials are exempt, so several CTs without one do not clash.
        if (!serial.isEmpty() && activeSerials.contains(serial))
            return ErrorCodeString(4, tr("One or more active TUT uses the same serial!"));
        if (i < noTapMarks.size() && noTapMarks.at(i))
            return ErrorCodeString(4, tr("One or more TUTs have incompatible ratio with the target!"));
        if (!serial.isEmpty())
            activeSerials.append(serial);
    }
    if (active == 0)
        return ErrorCodeString(4, tr("Please select at least one TUT to test"));
    return ErrorCodeString(0, QString());
}

QStringList Ombrel3TutRules::completions(const QStringList& savedSerials, const QString& typed,
                                         const QStringList& otherRowSerials, const Complex& testRatio,
                                         const std::function<Ct(const QString& serial)>& getCt)
{
    QStringList offered;
    const QString text = typed.trimmed();
    // Every serial starts with an empty text, so without this return nothing would be filtered by
    // what is typed.
    if (text.isEmpty())
        return offered;
    for (const QString& serial : savedSerials) {
        if (!serial.startsWith(text, Qt::CaseSensitive) || otherRowSerials.contains(serial))
            continue;
        // The text tests come first, so getCt runs just for the serials that pass them.
        const Ct ct = getCt(serial);
        if (ct.recordKey != 0 && ct.findRatioIndex(testRatio.real, testRatio.imag) != -1)
            offered.append(serial);
    }
    return offered;
}
