// The framing of the TCP stream: 4-byte big-endian length, then the message.
#include "wire/frame.h"

#include <QTest>
#include <QtEndian>

using namespace wire;

namespace {
// Builds the 4-byte big-endian length prefix alone, so tests can write headers whose announced
// length the bytes after them don't match; header(5) gives 00 00 00 05.
QByteArray header(quint32 n)
{
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian(n, h.data());
    return h;
}
} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void incompleteInputNeedsMore_data();
    void incompleteInputNeedsMore();
    void twoFramesInOneBuffer();
    void emptyMessage();
    void sizeCap();
    void exactlyTheCapIsAccepted();
};

// Each row stops short of a whole frame: no bytes, 3 of the 4 header bytes, a header announcing 5
// with no payload, and that header with 4 of the 5 payload bytes.
void TestFrame::incompleteInputNeedsMore_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("partial header") << header(5).left(3);
    QTest::newRow("header only") << header(5);
    QTest::newRow("partial payload") << (header(5) + "abcd");
}

void TestFrame::incompleteInputNeedsMore()
{
    QFETCH(QByteArray, buffer);
    const FrameParse f = parseFrame(buffer);
    QCOMPARE(f.status, FrameParse::NeedMore);
    // An incomplete frame must consume nothing and carry no message.
    QCOMPARE(f.consumed, qsizetype(0));
    QVERIFY(f.message.isEmpty());
}

void TestFrame::twoFramesInOneBuffer()
{
    // "first" is 5 bytes, so its frame is 4 + 5 = 9 bytes; the trailing header announces 9 bytes
    // and nothing follows it.
    const QByteArray buf = frameMessage("first") + frameMessage(QByteArray("se\0nd", 5)) + header(9);
    QCOMPARE(buf.left(4), header(5));
    FrameParse a = parseFrame(buf);
    QCOMPARE(a.status, FrameParse::Complete);
    QCOMPARE(a.message, QByteArray("first"));
    QCOMPARE(a.consumed, qsizetype(9));
    // The second parse starts at the offset the first one consumed, 9.
    FrameParse b = parseFrame(buf, a.consumed);
    QCOMPARE(b.status, FrameParse::Complete);
    QCOMPARE(b.message, QByteArray("se\0nd", 5)); // zero bytes travel inside a frame
    // Offset 9 + 9 = 18 lands on the bare third header.
    QCOMPARE(parseFrame(buf, a.consumed + b.consumed).status, FrameParse::NeedMore);
}

void TestFrame::emptyMessage()
{
    // An empty message frames to a zero-length header alone, so a complete parse consumes exactly
    // those 4 bytes.
    const FrameParse f = parseFrame(frameMessage({}));
    QCOMPARE(f.status, FrameParse::Complete);
    QCOMPARE(f.consumed, qsizetype(4));
    QVERIFY(f.message.isEmpty());
}

void TestFrame::sizeCap()
{
    // Refused from the header alone: nothing of the announced size is waited for.
    QCOMPARE(parseFrame(header(quint32(kMaxFrameBytes) + 1)).status, FrameParse::TooLarge);
    // The largest length a 4-byte header can hold is refused too, even with payload bytes
    // following.
    QCOMPARE(parseFrame(header(0xFFFFFFFFu) + "x").status, FrameParse::TooLarge);
    // The cap itself isn't refused; with no payload yet, the parse waits for more.
    QCOMPARE(parseFrame(header(quint32(kMaxFrameBytes))).status, FrameParse::NeedMore);
}

void TestFrame::exactlyTheCapIsAccepted()
{
    QByteArray buf = header(quint32(kMaxFrameBytes));
    buf.append(QByteArray(qsizetype(kMaxFrameBytes), 'm'));
    const FrameParse f = parseFrame(buf);
    QCOMPARE(f.status, FrameParse::Complete);
    QCOMPARE(f.message.size(), qsizetype(kMaxFrameBytes));
    // The whole frame is the cap plus the 4 header bytes.
    QCOMPARE(f.consumed, qsizetype(kMaxFrameBytes) + 4);
}

QTEST_GUILESS_MAIN(TestFrame)
#include "test_frame.moc"
