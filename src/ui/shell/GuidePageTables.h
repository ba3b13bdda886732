#pragma once

#include <QString>
#include <QVector>

// The pages of the three picture guides: a picture resource and one line of
// instruction each, in order. Built on first use (texts translated then) and
// never changed.
class GuidePageTables
{
public:
    struct Page
    {
        QString image;
        QString text;
    };

    static const QVector<Page>& deviceScan();
    static const QVector<Page>& bulkMeterTesting();
    static const QVector<Page>& importCsv();
};
