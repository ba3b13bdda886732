/*
 * Starts twenty Xvfb servers in parallel threads and checks that their displays differ and that
 * each enforces its own cookie. The threads share one counter, which holds them together twice:
 * once until every start has been tried, and again until the cookie checks are over. Each thread
 * only records its results; the main thread joins them all and then asserts.
 */
#include "support/TestMain.h"
#include "support/ui/XvfbServer.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

class TestXvfbServer : public QObject
{
    Q_OBJECT

private slots:
    // Twenty servers started at once, all from the same first number, as
    // test programs run side by side: each gets a display of its own while
    // all run, and each accepts its own cookie only.
    void manyStartedAtOnce()
    {
        if (!XvfbServer::available())
            QSKIP("Xvfb is not installed");
        constexpr int kServers = 20;
        // Another copy of this test beside this one starts elsewhere.
        const int first = 400 + int(QCoreApplication::applicationPid() % 20000);
        struct Outcome
        {
            bool started = false;
            QString display;
            QString error;
            bool ownCookie = false;
            // These two begin as true, the failing value, so a check that never ran cannot pass.
            bool noCookie = true;
            bool otherCookie = true;
        };
        // Sized before any thread starts, so elements never move and each thread writes its own
        // without a lock.
        std::vector<Outcome> outcomes(kServers);
        std::atomic<int> started{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < kServers; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                Outcome& o = outcomes[size_t(i)];
                XvfbServer server;
                o.started = server.start(QStringLiteral("640x480x24"), first);
                o.display = server.display();
                o.error = server.errorText();
                ++started;
                // Every server runs while each is asked.
                const QDeadlineTimer all(60000);
                // The count only grows, so a late thread still sees the first mark passed. The
                // deadline covers both waits.
                while (started.load() < kServers && !all.hasExpired())
                    QThread::msleep(5);
                if (!o.started) {
                    // A failed start counts for the second wait too, or the others would sit there
                    // until their deadline.
                    ++started;
                    return;
                }
                QByteArray other = server.cookie();
                // One flipped bit keeps the length, so only the content is wrong.
                other[0] = char(other.at(0) ^ 1);
                o.ownCookie = XvfbServer::accepts(o.display, server.cookie());
                o.noCookie = XvfbServer::accepts(o.display, QByteArray());
                o.otherCookie = XvfbServer::accepts(o.display, other);
                ++started;
                // Keeps this server alive, as it is destroyed when the lambda returns.
                while (started.load() < 2 * kServers && !all.hasExpired())
                    QThread::msleep(5);
            }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            QVERIFY(thread->wait(120000));
        QSet<QString> displays;
        for (const Outcome& o : outcomes) {
            QVERIFY2(o.started, qPrintable(o.error));
            displays.insert(o.display);
            QVERIFY2(o.ownCookie, qPrintable(o.display));
            QVERIFY2(!o.noCookie, qPrintable(o.display));
            QVERIFY2(!o.otherCookie, qPrintable(o.display));
        }
        // The set drops duplicates, so two servers sharing a display would give 19.
        QCOMPARE(displays.size(), kServers);
    }
};

KELM_TEST_GUILESS_MAIN(TestXvfbServer)
#include "tst_xvfbserver.moc"
