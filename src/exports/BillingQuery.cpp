#include "exports/BillingQuery.h"

#include "database/DatabaseHandle.h"

#include <QJsonArray>
#include <QJsonDocument>

SqlStatement BillingQuery::withSerials(const QString& query, const QStringList& serials)
{
    return withList(query, QStringLiteral("${serials}"), serials);
}

SqlStatement BillingQuery::withList(const QString& query, const QString& placeholder, const QStringList& serials)
{
    QString list;
    QVector<QVariant> once;
    if (serials.size() <= kMaxListedValues) {
        QStringList marks;
        for (const QString& serial : serials) {
            marks.append(QStringLiteral("?"));
            once.append(serial);
        }
        list = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        // One JSON array walked by a recursive query: any length, and only
        // what the read-only runner allows.
        list = QStringLiteral("(WITH RECURSIVE kelm_serial(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM kelm_serial "
                              "WHERE i + 1 < json_array_length(?)) "
                              "SELECT json_extract(?, '$[' || i || ']') FROM kelm_serial)");
        const QString array =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(serials)).toJson(QJsonDocument::Compact));
        once.append(array);
        once.append(array);
    }
    SqlStatement statement;
    int from = 0;
    for (;;) {
        const int at = query.indexOf(placeholder, from);
        if (at < 0) {
            statement.sql += query.midRef(from);
            break;
        }
        statement.sql += query.midRef(from, at - from);
        statement.sql += list;
        statement.params += once;
        from = at + placeholder.size();
    }
    return statement;
}

static void initExportsResources()
{
    Q_INIT_RESOURCE(exports);
}

QString BillingQuery::defaultQuery()
{
    static const bool ready = [] {
        initExportsResources();
        return true;
    }();
    Q_UNUSED(ready)
    return SqlScripts::read(QStringLiteral(":/resources/sql/vesk_meter_test_results.sql"));
}
