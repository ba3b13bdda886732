#pragma once

#include "records/Sequence.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

// What a sequence editor decides when it loads and saves, apart from its
// widgets: the order of the loaded tests, the name and tolerance kept, the
// checks before a save and the keys of a new revision.
class SequenceEditRules
{
public:
    // Sorted by testIndex, then numbered 0..n-1 (stored gaps closed).
    static QVector<TestSetup> loadOrder(QVector<TestSetup> setups);

    // The typed name trimmed; the loaded name when they match trimmed.
    static QString nameToStore(const QString& typed, const QString& loadedName);

    // The stored tolerance while the box is untouched (it may hold a value
    // the box cannot show, such as -1 for the meter's own), else the box's.
    static double toleranceToStore(double loaded, double shown, bool touched);

    enum class Refusal { None, NameTaken, NoTests, RowsInError };
    enum class Outcome { Refused, Unchanged, Write };
    struct Check
    {
        Outcome outcome = Outcome::Write;
        Refusal refusal = Refusal::None;
    };
    // The checks before a write, in order: a new name already used (asked
    // through nameTaken), no tests, a test marked incompatible, and an
    // opened sequence saved without change.
    static Check checkSave(const Sequence& collected, const Sequence& loaded, bool editing, bool anyRowInError,
                           const std::function<bool(const QString&)>& nameTaken);

    // An opened sequence saved under another name.
    static bool isRename(const Sequence& collected, const Sequence& loaded, bool editing);

    // A complete new revision: fresh keys for the sequence, each test and
    // each "ADV" waveform set-up, all stamped with the user and the time.
    static Sequence newRevision(Sequence collected, const QString& user, const QDateTime& now);

    // The dirty revision without tests that closes the old name of a
    // renamed sequence.
    static Sequence closingRevision(const Sequence& loaded, const QString& user, const QDateTime& now);

    // A test entering the rows: its index, the sequence's key and fresh
    // keys (the waveform set-up's too for an "ADV" meter test).
    static TestSetup newRowTest(TestSetup test, int index, qint64 sequenceKey);
};
