#include "ui/sequences/SequenceEditRules.h"

#include "database/DatabaseHandle.h"

#include <algorithm>

namespace {

bool hasAdvWaveform(const TestSetup& test)
{
    return TestSetup::isMeterTest(test.testType) && test.wfgSetupName == QLatin1String("ADV");
}

} // namespace

QVector<TestSetup> SequenceEditRules::loadOrder(QVector<TestSetup> setups)
{
    std::stable_sort(setups.begin(), setups.end(),
                     [](const TestSetup& a, const TestSetup& b) { return a.testIndex < b.testIndex; });
    for (int i = 0; i < setups.size(); ++i)
        setups[i].testIndex = i;
    return setups;
}

QString SequenceEditRules::nameToStore(const QString& typed, const QString& loadedName)
{
    const QString trimmed = typed.trimmed();
    if (!loadedName.isEmpty() && trimmed == loadedName.trimmed())
        return loadedName;
    return trimmed;
}

double SequenceEditRules::toleranceToStore(double loaded, double shown, bool touched)
{
    return touched ? shown : loaded;
}

SequenceEditRules::Check SequenceEditRules::checkSave(const Sequence& collected, const Sequence& loaded,
                                                      bool editing, bool anyRowInError,
                                                      const std::function<bool(const QString&)>& nameTaken)
{
    Check check;
    check.outcome = Outcome::Refused;
    if (collected.sequenceName != loaded.sequenceName && nameTaken && nameTaken(collected.sequenceName))
        check.refusal = Refusal::NameTaken;
    else if (collected.setups.isEmpty())
        check.refusal = Refusal::NoTests;
    else if (anyRowInError)
        check.refusal = Refusal::RowsInError;
    else
        check.outcome = editing && collected == loaded ? Outcome::Unchanged : Outcome::Write;
    return check;
}

bool SequenceEditRules::isRename(const Sequence& collected, const Sequence& loaded, bool editing)
{
    return editing && collected.sequenceName != loaded.sequenceName;
}

Sequence SequenceEditRules::newRevision(Sequence collected, const QString& user, const QDateTime& now)
{
    collected.recordKey = DatabaseHandle::generateRecordKey();
    collected.insertedBy = user;
    collected.insertedDateTime = now;
    for (TestSetup& test : collected.setups) {
        test.recordKey = DatabaseHandle::generateRecordKey();
        test.sequenceKey = collected.recordKey;
        test.insertedBy = user;
        test.insertedDateTime = now;
        if (test.wfgSetupName == QLatin1String("ADV")) {
            test.wfgSetup.recordKey = DatabaseHandle::generateRecordKey();
            test.wfgSetup.insertedBy = user;
            test.wfgSetup.insertedDateTime = now;
        }
    }
    return collected;
}

Sequence SequenceEditRules::closingRevision(const Sequence& loaded, const QString& user, const QDateTime& now)
{
    Sequence closing = loaded;
    closing.recordKey = DatabaseHandle::generateRecordKey();
    closing.insertedBy = user;
    closing.insertedDateTime = now;
    closing.dirty = true;
    closing.setups.clear();
    return closing;
}

TestSetup SequenceEditRules::newRowTest(TestSetup test, int index, qint64 sequenceKey)
{
    test.testIndex = index;
    test.sequenceKey = sequenceKey;
    test.recordKey = DatabaseHandle::generateRecordKey();
    if (hasAdvWaveform(test))
        test.wfgSetup.recordKey = DatabaseHandle::generateRecordKey();
    return test;
}
