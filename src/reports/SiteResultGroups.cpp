/*
 * One template groups both CT and VT results: it collects the distinct (index, iteration) pairs of
 * the wanted types from the three phases, sorts them, then gathers the matching results for each
 * pair.
 */
#include "reports/SiteResultGroups.h"

#include <QPair>

#include <algorithm>

namespace {

template <typename Result, typename Sequences>
QVector<QVector<Result>> groupsOf(const Sequences& sequences, const QVector<TestSetup::TestType>& types)
{
    // A pair is listed once however many phases hold it, and it comes from a matching result, so
    // no group is empty: A with (0,0) and C with (0,0), (0,1) give two groups.
    QVector<QPair<int, int>> positions;
    for (int p = 0; p < 3; ++p) {
        for (const Result& r : sequences[p].results) {
            const QPair<int, int> position(r.testIndex, r.testIteration);
            if (types.contains(r.testType) && !positions.contains(position))
                positions.append(position);
        }
    }
    std::sort(positions.begin(), positions.end());
    QVector<QVector<Result>> groups;
    for (const QPair<int, int>& position : positions) {
        QVector<Result> group;
        for (int p = 0; p < 3; ++p) {
            for (const Result& r : sequences[p].results) {
                if (r.testIndex == position.first && r.testIteration == position.second && types.contains(r.testType))
                    group.append(r);
            }
        }
        groups.append(group);
    }
    return groups;
}

} // namespace

QVector<QVector<CtTestResult>> SiteResultGroups::ctGroups(const MeterStationSequenceResult& visit,
                                                          const QVector<TestSetup::TestType>& types)
{
    // The result type cannot be deduced from the arguments, so it is named here.
    return groupsOf<CtTestResult>(visit.ctSequenceResult, types);
}

QVector<QVector<VtTestResult>> SiteResultGroups::vtGroups(const MeterStationSequenceResult& visit,
                                                          const QVector<TestSetup::TestType>& types)
{
    return groupsOf<VtTestResult>(visit.vtSequenceResult, types);
}
