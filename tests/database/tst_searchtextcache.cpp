#include "support/TestMain.h"

#include "database/search/SearchTextCache.h"

#include <QtTest>

// The planner's kept statement texts: a text in use stays kept however many
// others pass, and a full cache drops the one used least recently, alone.
class TestSearchTextCache : public QObject
{
    Q_OBJECT

private slots:
    void hotTextKeptAcrossManyOthers()
    {
        SearchTextCache cache(512);
        int made = 0;
        const auto text = [&](const QString& key) {
            return cache.text(key, [&] {
                ++made;
                return QStringLiteral("text of ") + key;
            });
        };
        QCOMPARE(text(QStringLiteral("hot")), QStringLiteral("text of hot"));
        for (int i = 0; i < 2000; ++i) {
            text(QStringLiteral("other %1").arg(i));
            QCOMPARE(text(QStringLiteral("hot")), QStringLiteral("text of hot"));
        }
        // The hot text made once, each other once.
        QCOMPARE(made, 1 + 2000);
        QCOMPARE(cache.size(), 512);
        // The newest 511 others are kept; the one before them was dropped.
        made = 0;
        text(QStringLiteral("other 1999"));
        text(QStringLiteral("other 1489"));
        QCOMPARE(made, 0);
        text(QStringLiteral("other 1488"));
        QCOMPARE(made, 1);
    }

    void leastRecentlyUsedDropped()
    {
        SearchTextCache cache(3);
        QStringList made;
        const auto use = [&](const QString& key) {
            cache.text(key, [&] {
                made << key;
                return key;
            });
        };
        for (const char* key : {"a", "b", "c", "a", "d", "a", "c", "b"})
            use(QLatin1String(key));
        // "d" takes the place of "b" (used least recently, "a" used again
        // since), "b" that of "d" ("c" and "a" used since).
        QCOMPARE(made, QStringList({"a", "b", "c", "d", "b"}));
        QCOMPARE(cache.size(), 3);
        made.clear();
        for (const char* key : {"a", "b", "c"})
            use(QLatin1String(key));
        QVERIFY(made.isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestSearchTextCache)
#include "tst_searchtextcache.moc"
