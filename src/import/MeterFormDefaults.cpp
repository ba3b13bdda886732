/*
 * Works out the defaults to report for a file's absent meter columns, building one sample Meter
 * per distinct form and grouping the forms whose values agree.
 */
#include "import/MeterFormDefaults.h"

#include "import/MeterCsvColumns.h"
#include "records/Meter.h"

#include <QSet>

#include <algorithm>

MeterFormDefaults MeterFormDefaults::build(const QStringList& header, const QVector<int>& forms, bool baseDefaulted)
{
    MeterFormDefaults out;
    QVector<const MeterCsvColumns::Column*> byForm;
    for (const MeterCsvColumns::Column& c : MeterCsvColumns::columns()) {
        if (c.shownDefault.isEmpty() || header.contains(c.key))
            continue;
        if (c.formValue) {
            out.formKeys.append(c.key);
            // Grows in step with formKeys, so that values[i] belongs to formKeys[i]. The pointers
            // stay valid because columns() returns a static list.
            byForm.append(&c);
        } else if (c.key != QLatin1String("meterBase") || baseDefaulted) {
            out.common.append({c.key, c.shownDefault});
        }
    }
    if (byForm.isEmpty())
        return out;

    QVector<int> distinct = QSet<int>(forms.begin(), forms.end()).values().toVector();
    std::sort(distinct.begin(), distinct.end());
    for (int form : qAsConst(distinct)) {
        const Meter meter(form);
        QStringList values;
        for (const MeterCsvColumns::Column* c : qAsConst(byForm))
            values.append(c->formValue(meter));
        // Forms arrive in ascending order: if 1 and 3 agree and 2 differs, the rows are {1, 3} and
        // {2}.
        auto same = std::find_if(out.rows.begin(), out.rows.end(),
                                 [&values](const FormRow& row) { return row.values == values; });
        if (same != out.rows.end())
            same->forms.append(form);
        else
            out.rows.append({{form}, values});
    }
    return out;
}
