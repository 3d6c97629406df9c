// The row refresh: the mailbox rule and the wait that runs no window events.
#include "rawpeer.h"

#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/refreshrow.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace wire;

namespace {
// "NEWMSG" and n − 1 more fields.
QByteArray refreshReply(int n)
{
    QList<QByteArray> f;
    for (int i = 2; i <= n; ++i)
        f.append("r" + QByteArray::number(i));
    return commandText("NEWMSG", f);
}
} // namespace

class TestRefresh : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mailboxAcceptsOnly14Fields_data();
    void mailboxAcceptsOnly14Fields();
    void replyAnswersItsFileOnly_data();
    void replyAnswersItsFileOnly();
    void refreshSucceedsWhenPeerAnswers();
    void refreshGivesUp_data();
    void refreshGivesUp();
    void lostConnectionGivesUpAtOnce();

private:
    Timing timing_;
};

void TestRefresh::init()
{
    timing_ = Timing{};
    timing_.refreshRounds = 40;
    timing_.refreshPollMs = 5;
}

void TestRefresh::cleanup() { timing_ = Timing{}; }

void TestRefresh::mailboxAcceptsOnly14Fields_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("stored");
    QTest::newRow("13 fields") << refreshReply(13) << false;
    QTest::newRow("14 fields") << refreshReply(14) << true;
    QTest::newRow("15 fields") << refreshReply(15) << false;
    QTest::newRow("other word, 14 fields") << commandText("NEWMSGX", splitReply(refreshReply(14)).mid(1)) << false;
    QTest::newRow("14 fields, trailing empty") << (refreshReply(13) + gbk("≌")) << true;
}

void TestRefresh::mailboxAcceptsOnly14Fields()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, stored);
    RowRefreshMailbox mailbox;
    mailbox.store("old");
    QCOMPARE(acceptRefreshReply(mailbox, reply), stored);
    QCOMPARE(mailbox.read(), stored ? reply : QByteArray("old"));
}

void TestRefresh::replyAnswersItsFileOnly_data()
{
    // The row: 教案.doc in 教学资源\语文, without a third level.
    QTest::addColumn<QList<QByteArray>>("fields"); // the reply's fields 2, 12, 13 and 14
    QTest::addColumn<bool>("answers");
    const QByteArray name = gbk("教案.doc"), one = gbk("教学资源"), two = gbk("语文");
    QTest::newRow("its file") << QList<QByteArray>{name, one, two, " "} << true;
    QTest::newRow("another name") << QList<QByteArray>{gbk("学案.doc"), one, two, " "} << false;
    QTest::newRow("another first level") << QList<QByteArray>{name, gbk("学校新闻"), two, " "} << false;
    QTest::newRow("another second level") << QList<QByteArray>{name, one, gbk("数学"), " "} << false;
    QTest::newRow("a third level") << QList<QByteArray>{name, one, two, gbk("一年级")} << false;
    QTest::newRow("third level empty, not a space") << QList<QByteArray>{name, one, two, ""} << false;
    QTest::newRow("a level with a space more") << QList<QByteArray>{name, one, two + " ", " "} << false;
}

// The reply carries no file number: it is about the row's file only when the name and all
// three column levels are the row's, exactly.
void TestRefresh::replyAnswersItsFileOnly()
{
    QFETCH(QList<QByteArray>, fields);
    QFETCH(bool, answers);
    const RefreshedFile row{QStringLiteral("教案.doc"), QStringLiteral("教学资源"), QStringLiteral("语文"),
                            QStringLiteral(" ")};
    QList<QByteArray> reply = splitReply(refreshReply(14));
    reply[1] = fields.at(0);
    reply[11] = fields.at(1);
    reply[12] = fields.at(2);
    reply[13] = fields.at(3);
    QCOMPARE(refreshAnswersFile(reply.join(gbk("≌")), row), answers);
    // A reply of another length is no refresh reply, whatever it names.
    QVERIFY(!refreshAnswersFile(reply.join(gbk("≌")) + gbk("≌"), row));
}

void TestRefresh::refreshSucceedsWhenPeerAnswers()
{
    timing_.refreshRounds = 2000; // generous: the answer ends the wait, not the rounds
    RawPeer peer([](const QByteArray &m) {
        if (m != gbk("NEWMSG≌42"))
            return QList<QByteArray>{};
        // Something else first: the handler sees it, the wait goes on.
        return QList<QByteArray>{refreshReply(13), QByteArrayLiteral("YWSJ"), refreshReply(14)};
    });
    ServerConnection connection;
    RowRefreshMailbox mailbox;
    QList<QByteArray> seen;
    QVERIFY(connection.connectToServer(peer.port(), QStringLiteral("127.0.0.1"), [&](const Arrival &a) {
        const FetchedArrival f = fetchArrival(a, true);
        seen.append(f.text);
        acceptRefreshReply(mailbox, f.text);
    }, wire::Timing{}.connectTimeoutMs));
    // A window event due meanwhile must not run during the wait. Its context goes with this
    // test, so the event never fires into a later one.
    bool windowEventRan = false;
    QObject window;
    QTimer::singleShot(0, &window, [&] { windowEventRan = true; });

    const QByteArray reply = refreshRow(connection, mailbox, "42", timing_);
    QCOMPARE(reply, refreshReply(14));
    QCOMPARE(seen, (QList<QByteArray>{refreshReply(13), "YWSJ", refreshReply(14)}));
    QVERIFY(!windowEventRan);
    QCOMPARE(peer.messages(), QList<QByteArray>{gbk("NEWMSG≌42")});
}

void TestRefresh::refreshGivesUp_data()
{
    QTest::addColumn<QList<QByteArray>>("answers"); // what the peer sends back, none: silence
    QTest::newRow("silent peer") << QList<QByteArray>{};
    QTest::newRow("13 fields") << QList<QByteArray>{refreshReply(13)};
    QTest::newRow("15 fields") << QList<QByteArray>{refreshReply(15)};
    // Each arrival is served at once, but none of them shortens the wait.
    QTest::newRow("other messages meanwhile") << QList<QByteArray>(100, QByteArrayLiteral("YWSJ"));
}

void TestRefresh::refreshGivesUp()
{
    QFETCH(QList<QByteArray>, answers);
    RawPeer peer([answers](const QByteArray &) { return answers; });
    peer.setReplyPause(2);
    ServerConnection connection;
    RowRefreshMailbox mailbox;
    mailbox.store(refreshReply(14)); // a stale reply must not count
    int arrivals = 0;
    QVERIFY(connection.connectToServer(peer.port(), QStringLiteral("127.0.0.1"), [&](const Arrival &a) {
        ++arrivals;
        acceptRefreshReply(mailbox, fetchArrival(a, true).text);
    }, wire::Timing{}.connectTimeoutMs));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(refreshRow(connection, mailbox, "7", timing_), QByteArray());
    // The whole wait, however the arrivals fall: a slow machine only makes it longer.
    const Timing &t = timing_;
    QVERIFY2(clock.elapsed() >= t.refreshRounds * t.refreshPollMs * 9 / 10,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(peer.waitForMessages(1));
    QCOMPARE(peer.messages(), QList<QByteArray>{gbk("NEWMSG≌7")});
    // However late the wrong answers come, they never fill the mailbox.
    for (int i = 0; i < 2000 && arrivals < answers.size(); ++i)
        connection.pumpArrivals(10);
    QCOMPARE(arrivals, answers.size());
    QVERIFY(mailbox.isEmpty());
}

void TestRefresh::lostConnectionGivesUpAtOnce()
{
    timing_.refreshRounds = 100000; // far beyond any test's patience
    RawPeer peer;
    ServerConnection connection;
    RowRefreshMailbox mailbox;
    QVERIFY(connection.connectToServer(peer.port(), QStringLiteral("127.0.0.1"), [](const Arrival &) {}, wire::Timing{}.connectTimeoutMs));
    QVERIFY(peer.withSocket([](QTcpSocket &s) { s.disconnectFromHost(); }));
    QTRY_VERIFY_WITH_TIMEOUT(!connection.isConnected(), 20000);
    QCOMPARE(refreshRow(connection, mailbox, "7", timing_), QByteArray());
    QVERIFY(peer.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestRefresh)
#include "test_refresh.moc"
