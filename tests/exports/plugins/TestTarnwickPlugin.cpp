/*
 * Runs the queries set on the object in order and leaves the results as dynamic properties; a
 * failed query doesn't stop the rest.
 */
#include "TestTarnwickPlugin.h"

#include <QVariantMap>

bool TarnwickPlugin::run()
{
    QVariantList answers;
    const QStringList queries = property("queries").toStringList();
    for (const QString& query : queries) {
        QString error;
        const auto rows = dbQuery(query, error);
        QVariantMap answer;
        answer.insert(QStringLiteral("rows"), rows.size());
        answer.insert(QStringLiteral("error"), error);
        // Calling first() on an empty list is undefined, so a query without rows gets an empty
        // text.
        answer.insert(QStringLiteral("first"), rows.isEmpty() ? QString() : rows.first().first());
        answers.append(answer);
    }
    setProperty("answers", answers);
    setProperty("charger", chargerJson.value(QStringLiteral("chargerSerial")).toString());
    setProperty("exportDir", defaultExportDir);
    return true;
}
