// Uploads over a real connection whose peer stops reading: the client keeps at most one unsent
// chunk, whatever the peer keeps asking, and goes on in order once the peer reads again.
#include "wire/gbk.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace wire;

namespace {
QByteArray framed(const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

// The frame size of one full chunk on the wire: markers, digest marker and digest, length.
constexpr qint64 kChunkOnWire = kUploadChunkBytes + 12 + 6 + 32 + 4;
} // namespace

class TestUploadPacing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drainedIsCalledOnceThePeerReads();
    void peerAskingWithoutReading();
};

void TestUploadPacing::drainedIsCalledOnceThePeerReads()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    ServerConnection connection;
    QVERIFY(connection.connectToServer(server.serverPort(), QStringLiteral("127.0.0.1"), [](const Arrival &) {},
                                       Timing{}.connectTimeoutMs));
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();
    peer->setReadBufferSize(1024); // reads no more than that until told otherwise
    const QByteArray big(8 * 1024 * 1024, 'b');
    for (int i = 0; i < 8; ++i)
        connection.sendBytes(big);
    QTest::qWait(100);
    QVERIFY(connection.bytesPending() > 0);
    int calls = 0;
    connection.whenDrained([&] { ++calls; });
    QTest::qWait(200);
    QCOMPARE(calls, 0);
    peer->setReadBufferSize(0);
    qint64 got = 0;
    QElapsedTimer clock;
    clock.start();
    while (calls == 0 && clock.elapsed() < 120000) {
        got += peer->readAll().size();
        QTest::qWait(1);
    }
    QCOMPARE(calls, 1);
    QCOMPARE(connection.bytesPending(), qint64(0));
    QTest::qWait(50);
    QCOMPARE(calls, 1);
}

void TestUploadPacing::peerAskingWithoutReading()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(100LL * 1024 * 1024));
    }
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    ServerConnection connection;
    UploadState state;
    int sent = 0, deferred = 0;
    qint64 mostPending = 0;
    QVERIFY(connection.connectToServer(
        server.serverPort(), QStringLiteral("127.0.0.1"),
        [&](const Arrival &a) {
            const UploadStep step = handleUploadWord(state, connection, a.bytes);
            sent += step == UploadStep::Sent;
            deferred += step == UploadStep::Deferred;
            mostPending = std::max(mostPending, connection.bytesPending());
        },
        Timing{}.connectTimeoutMs));
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();
    peer->setReadBufferSize(1024);
    QVERIFY(announceUpload(state, connection, path, "A"));

    constexpr int kAsks = 150;
    QByteArray asks;
    for (int i = 0; i < kAsks; ++i)
        asks += framed(gbk("开始传送"));
    peer->write(asks);
    QTRY_COMPARE_WITH_TIMEOUT(sent + deferred, kAsks, 120000);
    QTest::qWait(100);
    // The system's buffers took some chunks; after that the client held one, and kept a few
    // words for later instead of reading the file for them.
    QVERIFY2(deferred > 0, qPrintable(QString::number(sent)));
    QVERIFY2(mostPending <= 2 * kChunkOnWire, qPrintable(QString::number(mostPending)));
    QVERIFY(sent < kAsks / 2);
    const int sentBeforeReading = sent;

    // The peer reads again: the kept words are served, no more.
    peer->setReadBufferSize(0);
    qint64 got = 0;
    const qint64 expected = framed("A").size() + qint64(sentBeforeReading + kMaxDeferredUploadWords) * kChunkOnWire;
    QElapsedTimer clock;
    clock.start();
    while (got < expected && clock.elapsed() < 120000) {
        got += peer->readAll().size();
        QTest::qWait(1);
    }
    QTest::qWait(100);
    got += peer->readAll().size();
    QCOMPARE(got, expected);
    QVERIFY(state.deferredResends.isEmpty());
    QCOMPARE(connection.bytesPending(), qint64(0));
}

QTEST_GUILESS_MAIN(TestUploadPacing)
#include "test_uploadpacing.moc"
