/*
 * Checks that a byte stream arriving in arbitrary pieces is cut into NUL-terminated frames. Each
 * test appends bytes, takes out the complete frames, then looks at what stays pending. The order
 * matters: overflow, skip and pending state are read after the drain that follows an append.
 * Overflow and skipped-byte readings are consumed by reading them, so a second read checks that
 * they were reset.
 */
#include "protocol/FrameSplitter.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

namespace {

// Takes frames until none is complete; an unfinished tail stays in the splitter for the next
// append. The copies own their bytes, so the list stays valid while the splitter goes on being
// fed.
QList<QByteArray> drain(FrameSplitter& splitter)
{
    QList<QByteArray> frames;
    QByteArray frame;
    while (splitter.takeFrame(frame))
        frames.append(QByteArray(frame.constData(), frame.size())); // deep copy of the view
    return frames;
}

} // namespace

class TestFrameSplitter : public QObject
{
    Q_OBJECT

private slots:
    void cutsFramesAcrossReads_data();
    void cutsFramesAcrossReads();
    void oversizedFrameIsDroppedWithItsTail();
    void skippedFrameIsDiscardedUnkept();
    void swapExchangesContents();
    void largeFrameInSmallReadsIsLinear();
};

// The stream is 35 bytes, so 1000 delivers it in one read. With 7, the first read ends just before
// the first NUL, leaving a complete text that is not yet a frame.
void TestFrameSplitter::cutsFramesAcrossReads_data()
{
    QTest::addColumn<int>("readSize");
    QTest::newRow("whole stream at once") << 1000;
    QTest::newRow("one byte a read") << 1;
    QTest::newRow("seven bytes a read") << 7;
}

void TestFrameSplitter::cutsFramesAcrossReads()
{
    QFETCH(int, readSize);
    static const char raw[] = "{\"a\":1}\0\0[2]\0{\"b\":\"long text\"}\0{\"c\"";
    // The explicit size keeps the embedded NULs, which a plain C-string conversion would stop at;
    // the -1 leaves out the literal's own terminator, which would otherwise complete the last
    // frame.
    const QByteArray stream(raw, sizeof(raw) - 1);
    FrameSplitter splitter;
    QList<QByteArray> frames;
    for (int i = 0; i < stream.size(); i += readSize) {
        splitter.append(stream.mid(i, readSize));
        frames += drain(splitter);
    }
    // Two NULs in a row yield an empty frame rather than being merged.
    QCOMPARE(frames, (QList<QByteArray>{"{\"a\":1}", "", "[2]", "{\"b\":\"long text\"}"}));
    // The four bytes {"c" have no terminator yet.
    QCOMPARE(splitter.pendingBytes(), 4);
    QVERIFY(!splitter.isEmpty());
    splitter.append(QByteArray(":3}\0", 4));
    QCOMPARE(drain(splitter), (QList<QByteArray>{"{\"c\":3}"}));
    QVERIFY(splitter.isEmpty());
}

void TestFrameSplitter::oversizedFrameIsDroppedWithItsTail()
{
    FrameSplitter splitter(100);
    splitter.append(QByteArray("{}") + QByteArray(1, '\0') + QByteArray(150, 'x'));
    QCOMPARE(drain(splitter), (QList<QByteArray>{"{}"}));
    QVERIFY(splitter.takeOverflow());
    // Reading the overflow clears it, so one dropped frame is reported once.
    QVERIFY(!splitter.takeOverflow());
    QCOMPARE(splitter.pendingBytes(), 0);

    // The rest of the oversized frame is discarded up to its end.
    splitter.append(QByteArray(50, 'y'));
    QVERIFY(drain(splitter).isEmpty());
    splitter.append(QByteArray("yy\0{\"ok\":1}\0", 12));
    QCOMPARE(drain(splitter), (QList<QByteArray>{"{\"ok\":1}"}));
    // Discarding the tail of a frame already reported does not raise the overflow again.
    QVERIFY(!splitter.takeOverflow());

    // A whole frame over the limit in one read goes too; the next one stays.
    splitter.append(QByteArray(101, 'w') + QByteArray("\0{\"after\":1}\0", 13));
    QCOMPARE(drain(splitter), (QList<QByteArray>{"{\"after\":1}"}));
    QVERIFY(splitter.takeOverflow());

    // Exactly at the limit is kept, whole or waiting for its end.
    splitter.append(QByteArray(100, 'v') + QByteArray(1, '\0'));
    QCOMPARE(drain(splitter), (QList<QByteArray>{QByteArray(100, 'v')}));
    splitter.append(QByteArray(100, 'z'));
    QVERIFY(drain(splitter).isEmpty());
    QVERIFY(!splitter.takeOverflow());
    QCOMPARE(splitter.pendingBytes(), 100);
}

void TestFrameSplitter::skippedFrameIsDiscardedUnkept()
{
    FrameSplitter splitter;
    splitter.append(QByteArray("{}\0{\"uuid\":\"x\",\"pad\":\"", 22));
    QCOMPARE(drain(splitter), (QList<QByteArray>{"{}"}));
    QCOMPARE(splitter.partialFrame(), QByteArray("{\"uuid\":\"x\",\"pad\":\""));
    splitter.skipFrame();
    QVERIFY(splitter.isSkipping());
    QVERIFY(splitter.partialFrame().isEmpty());
    // The 19 bytes already buffered when the skip began count as skipped.
    QCOMPARE(splitter.takeSkippedBytes(), qint64(19));

    // Nothing of the rest is kept, however long; every byte is counted.
    for (int i = 0; i < 100; ++i) {
        splitter.append(QByteArray(10000, 'x'));
        QVERIFY(drain(splitter).isEmpty());
        QCOMPARE(splitter.pendingBytes(), 0);
    }
    splitter.append(QByteArray("xx\"}\0{\"next\":1}\0{\"n", 19));
    QCOMPARE(drain(splitter), (QList<QByteArray>{"{\"next\":1}"}));
    QVERIFY(!splitter.isSkipping());
    // The 5 are the four closing bytes xx"} and the NUL that ends the skipped frame.
    QCOMPARE(splitter.takeSkippedBytes(), qint64(100 * 10000 + 5));
    QCOMPARE(splitter.takeSkippedBytes(), qint64(0));
    QCOMPARE(splitter.partialFrame(), QByteArray("{\"n"));
    QVERIFY(!splitter.takeOverflow());
}

void TestFrameSplitter::swapExchangesContents()
{
    FrameSplitter a(1000);
    FrameSplitter b(50);
    a.append(QByteArray("one\0tw", 6));
    QCOMPARE(drain(a), (QList<QByteArray>{"one"}));
    a.swap(b);
    QVERIFY(a.isEmpty());
    // Limits stay with their objects; only the buffered bytes change sides, so "tw" is completed
    // to "two" in b.
    QCOMPARE(a.limit(), 1000);
    QCOMPARE(b.limit(), 50);
    b.append(QByteArray("o\0", 2));
    QCOMPARE(drain(b), (QList<QByteArray>{"two"}));
}

void TestFrameSplitter::largeFrameInSmallReadsIsLinear()
{
    // 8 MiB in 64-byte reads: rescanning from the frame's start on every
    // read would touch about 2^39 bytes (minutes); scanning new bytes only
    // takes well under a second. The bound is loose for loaded CI machines.
    const int total = 8 * 1024 * 1024;
    const QByteArray piece(64, 'a');
    FrameSplitter splitter;
    QByteArray frame;
    QElapsedTimer clock;
    clock.start();
    int early = 0;
    for (int sent = 0; sent < total; sent += piece.size()) {
        splitter.append(piece);
        // Asking after every append is what would expose a rescan; a single call at the end would
        // scan the buffer only once.
        if (splitter.takeFrame(frame))
            ++early;
    }
    QCOMPARE(early, 0);
    splitter.append(QByteArray(1, '\0'));
    QVERIFY(splitter.takeFrame(frame));
    QCOMPARE(frame.size(), total);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
}

KELM_TEST_GUILESS_MAIN(TestFrameSplitter)
#include "tst_framesplitter.moc"
