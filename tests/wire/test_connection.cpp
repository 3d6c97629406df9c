// ServerConnection against a raw peer on its own thread: whole messages in order, sends from
// any thread, pumping without an event loop, and every way the stream can go wrong.
#include "rawpeer.h"

#include "wire/frame.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <thread>

using namespace wire;

namespace {
const QString kLocal = QStringLiteral("127.0.0.1");

// Connects a client that records what reaches its handler.
struct Client {
    ServerConnection connection;
    QList<QByteArray> received;
    // What had arrived each time the connection told of its loss.
    QList<QList<QByteArray>> lostAfter;

    bool connectTo(const RawPeer &peer)
    {
        QObject::connect(&connection, &ServerConnection::connectionLost, &connection,
                         [this] { lostAfter.append(received); });
        return connection.connectToServer(peer.port(), kLocal,
                                          [this](const Arrival &a) { received.append(a.bytes); }, wire::Timing{}.connectTimeoutMs);
    }
};

void writeAll(QTcpSocket &s, const QByteArray &bytes)
{
    s.write(bytes);
    while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
    }
}

// An empty frame among them: delivered like any other, and the stream goes on after it.
QList<QByteArray> someMessages()
{
    return {QByteArrayLiteral("YWSJ"), QByteArray(), QByteArray("with\0zero", 9), QByteArray(70000, 'x')};
}

// Runs the calling thread's events until done() holds, for at most 20 s.
void runEventsUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
}
} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fetchArrivalRules_data();
    void fetchArrivalRules();
    void deliversWholeMessagesInOrder_data();
    void deliversWholeMessagesInOrder();
    void sendsFromAnotherThreadArriveInOrder();
    void pumpDeliversWithoutEventLoop();
    void handlerWaitingSeesLaterMessages_data();
    void handlerWaitingSeesLaterMessages();
    void handlerThatLetsGo_data();
    void handlerThatLetsGo();
    void destroyedWithQueuedSends();
    void brokenStreamLosesConnection_data();
    void brokenStreamLosesConnection();
    void randomBytesNeverCrash_data();
    void randomBytesNeverCrash();
    void connectToClosedPortFails();
};

void TestConnection::fetchArrivalRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("checkStatus");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("text") << 1 << QByteArrayLiteral("HQXX") << true << true << QByteArrayLiteral("HQXX");
    QTest::newRow("cut at zero") << 1 << QByteArray("AB\0C", 4) << true << true << QByteArrayLiteral("AB");
    QTest::newRow("empty text") << 1 << QByteArray("\0AB", 3) << true << false << QByteArray();
    QTest::newRow("status 0, working window") << 0 << QByteArrayLiteral("X") << true << false << QByteArrayLiteral("X");
    QTest::newRow("status -1, working window") << -1 << QByteArrayLiteral("X") << true << false << QByteArrayLiteral("X");
    QTest::newRow("status 0, account window") << 0 << QByteArrayLiteral("X") << false << true << QByteArrayLiteral("X");
}

void TestConnection::fetchArrivalRules()
{
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, checkStatus);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, text);
    const FetchedArrival f = fetchArrival(Arrival{status, bytes}, checkStatus);
    QCOMPARE(f.accepted, accepted);
    QCOMPARE(f.text, text);
    QCOMPARE(f.bytes, bytes); // the download chunks need every byte
    QCOMPARE(f.status, status);
}

void TestConnection::deliversWholeMessagesInOrder_data()
{
    QTest::addColumn<bool>("byteByByte");
    QTest::newRow("byte by byte") << true;
    QTest::newRow("all in one write") << false;
}

void TestConnection::deliversWholeMessagesInOrder()
{
    QFETCH(bool, byteByByte);
    RawPeer peer;
    Client client;
    QVERIFY(client.connectTo(peer));
    QByteArray stream;
    for (const QByteArray &m : someMessages())
        stream += frameMessage(m);
    if (byteByByte)
        stream.truncate(400); // the first three messages and part of the fourth, one byte a write
    QVERIFY(peer.withSocket([&](QTcpSocket &s) {
        if (!byteByByte) {
            writeAll(s, stream);
            return;
        }
        for (char c : std::as_const(stream)) {
            writeAll(s, QByteArray(1, c));
            QThread::usleep(200);
        }
    }));
    const int expected = byteByByte ? 3 : 4;
    QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), expected, 20000);
    QCOMPARE(client.received, someMessages().mid(0, expected));
    QVERIFY(client.connection.isConnected());
}

void TestConnection::sendsFromAnotherThreadArriveInOrder()
{
    RawPeer peer;
    Client client;
    QVERIFY(client.connectTo(peer));
    constexpr int kCount = 200;
    client.connection.sendText("main-first");
    // A standard thread: its join shows ThreadSanitizer that the worker's sends came first.
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i)
            client.connection.sendText("W" + QByteArray::number(i));
        workerDone = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return workerDone.load(); }, 20000));
    worker.join();
    client.connection.sendBytes("main-last");
    QVERIFY(peer.waitForMessages(kCount + 2));

    const QList<QByteArray> got = peer.messages();
    QCOMPARE(got.size(), kCount + 2);
    QCOMPARE(got.first(), QByteArray("main-first"));
    QCOMPARE(got.last(), QByteArray("main-last"));
    QList<QByteArray> fromWorker;
    for (const QByteArray &m : got)
        if (m.startsWith('W'))
            fromWorker.append(m);
    QCOMPARE(fromWorker.size(), kCount);
    for (int i = 0; i < kCount; ++i)
        QCOMPARE(fromWorker.at(i), "W" + QByteArray::number(i));
}

void TestConnection::pumpDeliversWithoutEventLoop()
{
    RawPeer peer([](const QByteArray &m) {
        return m == "ask" ? someMessages() : QList<QByteArray>{};
    });
    Client client;
    QVERIFY(client.connectTo(peer));
    client.connection.sendText("ask"); // flushed by the pump itself
    for (int i = 0; i < 2000 && client.received.size() < 4; ++i)
        client.connection.pumpArrivals(10);
    QCOMPARE(client.received, someMessages());
}

// A handler may wait for a later message on its own connection: in a modal box (a nested event
// loop) or in the row refresh's pump. The later message must reach it while it waits.
void TestConnection::handlerWaitingSeesLaterMessages_data()
{
    QTest::addColumn<bool>("pump");     // else a nested event loop
    QTest::addColumn<bool>("together"); // the second message came in the same write as the first
    QTest::newRow("nested loop, asked for in the handler") << false << false;
    QTest::newRow("nested loop, already there") << false << true;
    QTest::newRow("pump, asked for in the handler") << true << false;
    QTest::newRow("pump, already there") << true << true;
}

void TestConnection::handlerWaitingSeesLaterMessages()
{
    QFETCH(bool, pump);
    QFETCH(bool, together);
    RawPeer peer([together](const QByteArray &m) {
        if (m == "ask")
            return together ? QList<QByteArray>{"one", "two"} : QList<QByteArray>{"one"};
        return m == "more" ? QList<QByteArray>{"two"} : QList<QByteArray>{};
    });
    ServerConnection connection;
    QList<QByteArray> received;
    bool sawTwoWhileWaiting = false;
    QVERIFY(connection.connectToServer(peer.port(), kLocal, [&](const Arrival &a) {
        received.append(a.bytes);
        if (a.bytes != "one")
            return;
        if (!together)
            connection.sendText("more");
        const auto arrived = [&] { return received.size() >= 2; };
        if (pump) {
            QElapsedTimer clock;
            clock.start();
            while (!arrived() && clock.elapsed() < 20000)
                connection.pumpArrivals(10);
        } else {
            runEventsUntil(arrived);
        }
        sawTwoWhileWaiting = arrived();
    }, wire::Timing{}.connectTimeoutMs));
    connection.sendText("ask");
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 30000);
    QVERIFY(sawTwoWhileWaiting);
    QCOMPARE(received, (QList<QByteArray>{"one", "two"}));
}

// A handler that disconnects (its window closed) gets nothing more of what was already on the
// way; one that connects again gets only what the new connection brings.
void TestConnection::handlerThatLetsGo_data()
{
    QTest::addColumn<bool>("peerCloses"); // the peer closes right after its message
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("disconnect") << false << false;
    QTest::newRow("disconnect and connect again") << false << true;
    QTest::newRow("peer closed, connect again") << true << true;
}

void TestConnection::handlerThatLetsGo()
{
    QFETCH(bool, peerCloses);
    QFETCH(bool, reconnect);
    RawPeer peer([](const QByteArray &m) {
        return m == "probe" ? QList<QByteArray>{"pong"} : QList<QByteArray>{};
    });
    ServerConnection connection;
    int lost = 0;
    QObject::connect(&connection, &ServerConnection::connectionLost, &connection, [&] { ++lost; });
    QList<QByteArray> received;
    ServerConnection::Handler handler = [&](const Arrival &a) {
        received.append(a.bytes);
        if (a.bytes != "first")
            return;
        connection.disconnectFromServer();
        if (reconnect)
            QVERIFY(connection.connectToServer(peer.port(), kLocal, handler, wire::Timing{}.connectTimeoutMs));
    };
    QVERIFY(connection.connectToServer(peer.port(), kLocal, handler, wire::Timing{}.connectTimeoutMs));
    QVERIFY(peer.withSocket([&](QTcpSocket &s) {
        writeAll(s, frameMessage("first") + frameMessage("second") + frameMessage("third"));
        if (peerCloses)
            s.disconnectFromHost();
    }));
    QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 20000);
    if (!reconnect) {
        QTest::qWait(100);
        QVERIFY(!connection.isConnected());
        QCOMPARE(received, QList<QByteArray>{"first"});
        QCOMPARE(lost, 0); // this side let go: nothing was lost
        return;
    }
    QVERIFY(connection.isConnected());
    connection.sendText("probe");
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 20000);
    QCOMPARE(received, (QList<QByteArray>{"first", "pong"}));
    QVERIFY(connection.isConnected());
}

// Sends queued from a worker are dropped with the connection object: nothing goes out on the
// way out, and the queued flushes do not outlive it.
void TestConnection::destroyedWithQueuedSends()
{
    RawPeer peer;
    auto connection = std::make_unique<ServerConnection>();
    QVERIFY(connection->connectToServer(peer.port(), kLocal, [](const Arrival &) {}, wire::Timing{}.connectTimeoutMs));
    connection->sendText("before");
    QVERIFY(peer.waitForMessages(1));
    // This thread runs no events while the worker sends, so every send stays queued.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            connection->sendText("queued");
    });
    worker.join();
    connection.reset();
    QTest::qWait(200);
    QCOMPARE(peer.messages(), QList<QByteArray>{"before"});
}

void TestConnection::brokenStreamLosesConnection_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("peerCloses");
    QTest::addColumn<QList<QByteArray>>("delivered");

    QByteArray tooLarge(4, Qt::Uninitialized);
    qToBigEndian(quint32(kMaxFrameBytes + 1), tooLarge.data());
    QByteArray cut(4, Qt::Uninitialized);
    qToBigEndian(quint32(100), cut.data());

    // The peer stays open: only the size in the header can end the connection.
    QTest::newRow("announces more than 64 MiB")
        << (frameMessage("before") + tooLarge + QByteArray(1000, 'y')) << false
        << QList<QByteArray>{"before"};
    QTest::newRow("peer closes mid-frame")
        << (frameMessage("whole") + cut + QByteArray(50, 'c')) << true << QList<QByteArray>{"whole"};
    QTest::newRow("peer closes mid-header")
        << (frameMessage("whole") + cut.left(2)) << true << QList<QByteArray>{"whole"};
}

void TestConnection::brokenStreamLosesConnection()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, peerCloses);
    QFETCH(QList<QByteArray>, delivered);

    RawPeer peer;
    Client client;
    QVERIFY(client.connectTo(peer));
    QVERIFY(peer.withSocket([&](QTcpSocket &s) {
        writeAll(s, stream);
        if (peerCloses)
            s.disconnectFromHost();
    }));
    QTRY_VERIFY_WITH_TIMEOUT(!client.connection.isConnected(), 20000);
    QCOMPARE(client.received, delivered);
    // Told once, after the last whole message.
    QCOMPARE(client.lostAfter, QList<QList<QByteArray>>{delivered});

    // Lost means lost: sends and pumps do nothing, and nothing more arrives.
    client.connection.sendText("after");
    client.connection.pumpArrivals(10);
    QTest::qWait(100);
    QCOMPARE(client.received, delivered);
    QVERIFY(!peer.messages().contains("after"));
}

void TestConnection::randomBytesNeverCrash_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever the bytes, the client delivers exactly the frames the parser finds before the
// stream breaks, and then counts the connection as lost.
void TestConnection::randomBytesNeverCrash()
{
    QFETCH(quint32, seed);
    QRandomGenerator gen(seed);
    QByteArray noise(4096, Qt::Uninitialized);
    for (char &c : noise)
        c = char(gen.bounded(256));
    if (seed % 2 == 0)
        noise[0] = noise[1] = noise[2] = 0; // a short first frame that parses

    QList<QByteArray> expected;
    qsizetype at = 0;
    for (;;) {
        const FrameParse f = parseFrame(noise, at);
        if (f.status != FrameParse::Complete)
            break;
        expected.append(f.message);
        at += f.consumed;
    }

    RawPeer peer;
    Client client;
    QVERIFY(client.connectTo(peer));
    QVERIFY(peer.withSocket([&](QTcpSocket &s) {
        writeAll(s, noise);
        s.disconnectFromHost();
    }));
    QTRY_VERIFY_WITH_TIMEOUT(!client.connection.isConnected(), 20000);
    QCOMPARE(client.received, expected);
}

void TestConnection::connectToClosedPortFails()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    ServerConnection connection;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!connection.connectToServer(port, kLocal, [](const Arrival &) {}, wire::Timing{}.connectTimeoutMs));
    QVERIFY(clock.elapsed() < Timing{}.connectTimeoutMs + 10000);
    QVERIFY(!connection.isConnected());
    connection.sendText("nothing"); // no effect, no crash
}

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
