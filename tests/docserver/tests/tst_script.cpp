// What tests make the double do: scripted replies, silence, faults, pushes and disconnects,
// and the log they read.
#include "docserver/testserver.h"
#include "frameclient.h"
#include "wire/digest.h"
#include "wire/frame.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QtEndian>
#include <QtTest>

using wire::gbk;

namespace {
// The demo content of file 1. Tests compare the stored file with it to show that a failed upload
// left the old file in place.
const QByteArray kFile1 = gbk("演示文件：古诗教案.pdf，提交人：张老师\r\n");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be read yields the "<missing>" marker, so the comparison fails and shows
    // why.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString file1Path(const docserver::TestServer &server)
{
    return server.dataDir() + QString::fromUtf8("/files/教学资源/语文/一年级/古诗教案.pdf");
}

// The modify form for demo file 1.
QByteArray modifyFile1(qint64 size)
{
    // The announcement that replaces demo file 1. Without faults, the server answers it with
    // "开始传送".
    return wire::uploadAnnouncement(
        {QByteArray::number(size), gbk("古诗教案.pdf"), "1", " ", " ", " ", "1", gbk("几级审核"), gbk("张老师")});
}

// The next message must answer this probe: proof that nothing came in between.
bool nothingBefore(FrameClient &client)
{
    // The probe's answer, "YWSJ", must be the first reply read. Any reply owed to an earlier
    // request would arrive first and fail this.
    return client.ask(gbk("HQSJ⊙140303")) == QByteArrayLiteral("YWSJ");
}
} // namespace

class ScriptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptedReplyOnce();
    void scriptedReplyByPrefixAlways();
    void silence();
    void listFaults_data();
    void listFaults();
    void abortWords_data();
    void abortWords();
    void abortMidTransferKeepsOldFile();
    void uploadChunkAskedAgain();
    void corruptDownloadChunk();
    void disconnectDuringDownload();
    void disconnectDuringUpload();
    void pushAndDisconnectClients();
    void oversizedFrameDropsPeer();
    void waitForReceived();
};

void ScriptTest::scriptedReplyOnce()
{
    docserver::TestServer server;
    // One request scripted with two replies gets two frames: ask returns the first and next
    // returns the second. The script is then used up, and the third "HQYH" gets the server's real
    // list.
    server.script(QByteArrayLiteral("HQYH"), {QByteArrayLiteral("first"), gbk("第二")});
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(QByteArrayLiteral("HQYH")), QByteArrayLiteral("first"));
    QCOMPARE(client.next(), std::optional<QByteArray>(gbk("第二")));
    QVERIFY(client.ask(QByteArrayLiteral("HQYH")).startsWith(gbk("YHLB二级审核≌")));
    // An exact script does not catch a longer request, and stays for the exact one.
    server.script(QByteArrayLiteral("HQYH"), {QByteArrayLiteral("scripted")});
    client.send(QByteArrayLiteral("HQYHX"));
    QCOMPARE(client.ask(QByteArrayLiteral("HQYH")), QByteArrayLiteral("scripted"));
}

void ScriptTest::scriptedReplyByPrefixAlways()
{
    docserver::TestServer server;
    // With Prefix and Always, every request beginning "YZYH≌" gets the scripted answer, even a
    // wrong password or an unknown user, until clearScripts restores the real check.
    server.script(gbk("YZYH≌"), {gbk("YZJG≌YES≌000")}, docserver::Match::Prefix, docserver::Times::Always);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(gbk("YZYH≌admin≌wrong")), gbk("YZJG≌YES≌000"));
    QCOMPARE(client.ask(gbk("YZYH≌nobody≌x")), gbk("YZJG≌YES≌000"));
    server.clearScripts();
    QCOMPARE(client.ask(gbk("YZYH≌admin≌wrong")), gbk("YZJG≌NO"));
}

void ScriptTest::silence()
{
    docserver::TestServer server;
    server.silence(QByteArrayLiteral("HQYH"));
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    client.send(QByteArrayLiteral("HQYH"));
    QVERIFY(nothingBefore(client));
    // The log keeps every request in arrival order, the silenced one included.
    QCOMPARE(server.received(), (QList<QByteArray>{QByteArrayLiteral("HQYH"), gbk("HQSJ⊙140303")}));
    // Once: the next one is answered.
    QVERIFY(client.ask(QByteArrayLiteral("HQYH")).startsWith("YHLB"));
}

void ScriptTest::listFaults_data()
{
    QTest::addColumn<bool>("digestFault");
    QTest::newRow("wrong digest") << true;
    QTest::newRow("wrong field count") << false;
}

void ScriptTest::listFaults()
{
    QFETCH(bool, digestFault);
    docserver::TestServer server;
    // Each fault spoils only the next list reply, so the second "HQYH" comes back correct and
    // serves as the reference.
    if (digestFault)
        server.failListDigest();
    else
        server.failListFieldCount();
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));

    const QList<QByteArray> bad = wire::gbkSplit(client.ask(QByteArrayLiteral("HQYH")), gbk("≌"));
    const QList<QByteArray> good = wire::gbkSplit(client.ask(QByteArrayLiteral("HQYH")), gbk("≌"));
    QCOMPARE(good.size(), 3);
    QCOMPARE(good.at(1), wire::digestText(good.at(2)));
    if (digestFault) {
        QCOMPARE(bad.size(), 3);
        // With the digest fault, the payload is unchanged and only the digest differs. With the
        // field-count fault, the three good fields come first, followed by one extra field.
        QCOMPARE(bad.at(2), good.at(2));
        QVERIFY(bad.at(1) != good.at(1));
    } else {
        QCOMPARE(bad.size(), 4);
        QCOMPARE(bad.mid(0, 3), good);
    }
}

void ScriptTest::abortWords_data()
{
    QTest::addColumn<QByteArray>("word");
    // Each word is sent in place of "开始传送" as the answer to the announcement.
    for (const char *w : {"文件不存在", "写文件错", "写入失败", "服务器忙", "文件正在审核", "文件正在修改", "信息不全"})
        QTest::newRow(w) << gbk(w);
}

void ScriptTest::abortWords()
{
    QFETCH(QByteArray, word);
    docserver::TestServer server;
    server.abortUpload(word);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    const QByteArray attachment =
        wire::uploadAnnouncement({"5", gbk("作业.doc"), "0", "1", "2", "3", "4", gbk("张老师")});
    QCOMPARE(client.ask(attachment), word);
    // After the abort, a chunk gets no answer and no ".doc" lands in the attachments folder.
    client.send(uploadChunk("12345"));
    QVERIFY(nothingBefore(client));
    QVERIFY(QDir(server.dataDir() + QStringLiteral("/attachments")).entryList(QStringList{QStringLiteral("*.doc")}).isEmpty());
    // Used up: the next upload runs.
    QCOMPARE(client.ask(attachment), gbk("开始传送"));
}

void ScriptTest::abortMidTransferKeepsOldFile()
{
    docserver::TestServer server;
    // With 1, the abort comes at the first chunk instead of at the announcement, and the file
    // keeps its old content.
    server.abortUpload(gbk("服务器忙"), 1);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    const QByteArray edited = noise(700000, 2);
    QCOMPARE(client.ask(modifyFile1(edited.size())), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk(edited.left(600000))), gbk("服务器忙"));
    QCOMPARE(readFile(file1Path(server)), kFile1);
}

void ScriptTest::uploadChunkAskedAgain()
{
    docserver::TestServer server;
    // The second chunk is answered "重新传送". The client sends the same bytes again, and they are
    // written only once, so the file holds exactly the 1300000 bytes.
    server.resendUploadChunk(2);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    const QByteArray edited = noise(1300000, 4);
    QCOMPARE(client.ask(modifyFile1(edited.size())), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk(edited.left(600000))), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk(edited.mid(600000, 600000))), gbk("重新传送"));
    QCOMPARE(client.ask(uploadChunk(edited.mid(600000, 600000))), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk(edited.mid(1200000))), gbk("传送完成"));
    // The chunk asked for again is stored once.
    QCOMPARE(readFile(file1Path(server)), edited);
}

void ScriptTest::corruptDownloadChunk()
{
    docserver::TestServer server;
    // Only the second chunk carries a bad digest. The resend carries a good one, and the third
    // chunk is unaffected.
    server.corruptDownloadChunk(2);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(gbk("请求下载≌x≌提交者≌7≌admin")), gbk("QQXZWJ⊙教学计划汇编.pdf⊙1300000"));
    QVERIFY(openDownloadChunk(client.ask(gbk("下载开始≌1"))).digestMatches);
    const QByteArray bad = client.ask(gbk("下载开始≌1"));
    QVERIFY(!openDownloadChunk(bad).digestMatches);
    const QByteArray good = client.ask(gbk("下载重新≌1"));
    QVERIFY(openDownloadChunk(good).digestMatches);
    // Apart from the last 32 bytes, the bad and good frames are equal, so only the trailing digest
    // differs.
    QCOMPARE(good.chopped(32), bad.chopped(32));
    QVERIFY(openDownloadChunk(client.ask(gbk("下载开始≌1"))).digestMatches);
}

void ScriptTest::disconnectDuringDownload()
{
    docserver::TestServer server;
    // The server drops the connection after one chunk. waitForClients(0) shows it is no longer
    // counted. The fault is used up, so a new connection gets all three chunks.
    server.disconnectAfterChunks(1);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(gbk("请求下载≌x≌提交者≌7≌admin")), gbk("QQXZWJ⊙教学计划汇编.pdf⊙1300000"));
    client.send(gbk("下载开始≌1"));
    const std::optional<QByteArray> chunk = client.next();
    QVERIFY(chunk && openDownloadChunk(*chunk).digestMatches);
    QVERIFY(client.waitForClosed());
    QVERIFY(server.waitForClients(0));

    // The next connection is served whole.
    FrameClient again;
    QVERIFY(again.connectTo(server.port()));
    QVERIFY(again.ask(gbk("请求下载≌x≌提交者≌7≌admin")).startsWith("QQXZWJ"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(openDownloadChunk(again.ask(gbk("下载开始≌1"))).digestMatches);
}

void ScriptTest::disconnectDuringUpload()
{
    docserver::TestServer server;
    // The connection closes after the first upload chunk, before the transfer completes, and file
    // 1 keeps its demo content.
    server.disconnectAfterChunks(1);
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    const QByteArray edited = noise(700000, 6);
    QCOMPARE(client.ask(modifyFile1(edited.size())), gbk("开始传送"));
    client.send(uploadChunk(edited.left(600000)));
    QVERIFY(client.waitForClosed());
    QCOMPARE(readFile(file1Path(server)), kFile1);
}

void ScriptTest::pushAndDisconnectClients()
{
    docserver::TestServer server;
    FrameClient a, b;
    QVERIFY(a.connectTo(server.port()));
    QVERIFY(b.connectTo(server.port()));
    // Waiting until the server counts both clients ensures the push reaches each of them.
    QVERIFY(server.waitForClients(2));
    server.pushToClients(gbk("QQXZWJ⊙x⊙1"));
    QCOMPARE(a.next(), std::optional<QByteArray>(gbk("QQXZWJ⊙x⊙1")));
    QCOMPARE(b.next(), std::optional<QByteArray>(gbk("QQXZWJ⊙x⊙1")));
    server.disconnectClients();
    QVERIFY(a.waitForClosed());
    QVERIFY(b.waitForClosed());
    QVERIFY(server.waitForClients(0));
}

void ScriptTest::oversizedFrameDropsPeer()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QByteArray header(4, Qt::Uninitialized);
    // The frame header is a 4-byte big-endian length, one more than kMaxFrameBytes. The server
    // closes the connection without reading a body, and nothing reaches the log.
    qToBigEndian<quint32>(quint32(wire::kMaxFrameBytes + 1), header.data());
    client.sendRaw(header + QByteArrayLiteral("HQYH"));
    QVERIFY(client.waitForClosed());
    QVERIFY(server.waitForClients(0));
    QVERIFY(server.received().isEmpty());
}

void ScriptTest::waitForReceived()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    client.send(QByteArrayLiteral("HQYH"));
    // waitForReceived matches either an exact body or a predicate, and returns once a matching
    // entry is in the log.
    QVERIFY(server.waitForReceived(QByteArrayLiteral("HQYH")));
    QCOMPARE(server.receivedCount(), 1);
    client.send(gbk("YZYH≌admin≌123456"));
    QVERIFY(server.waitForReceived([](const QByteArray &m) { return m.startsWith(gbk("YZYH≌")); }));
    // Only later entries count from `from` on.
    QVERIFY(!server.waitForReceived(QByteArrayLiteral("HQYH"), 200, 1));
    server.clearReceived();
    QCOMPARE(server.receivedCount(), 0);
}

QTEST_GUILESS_MAIN(ScriptTest)
#include "tst_script.moc"
