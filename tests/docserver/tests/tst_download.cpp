// Downloads from the double: a header, then one compressed and digested chunk per request,
// the same chunk again on "下载重新≌1"; and the update pushed in answer to "HQSJ".
#include "docserver/testserver.h"
#include "frameclient.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QtTest>

using wire::gbk;

namespace {
// Builds a record that waits at both levels and is unpublished, under 教学资源 and 数学. The given third
// column makes the last part of the server path that download requests name, such as
// 教学资源\数学\一年级\期末试卷.pdf.
docserver::FileRecord record(const QByteArray &number, const QByteArray &name, const QByteArray &column3)
{
    docserver::FileRecord f;
    f.fileNumber = number;
    f.fileName = name;
    f.submitter = gbk("张老师");
    f.firstLevelStatus = f.secondLevelStatus = gbk("未审核");
    f.publishState = gbk("未发布");
    f.column1 = gbk("教学资源");
    f.column2 = gbk("数学");
    f.column3 = column3;
    return f;
}

// Asks for chunks until the announced size has arrived; the decompressed data, or "<broken>".
QByteArray fetchAll(FrameClient &client, qint64 size, int *chunks = nullptr)
{
    // Each "下载开始≌1" returns the next chunk, and the loop stops once the collected data reaches the
    // announced size. For example, 1300000 bytes in 600000-byte chunks takes three rounds: 600000,
    // 600000, then 100000. A digest mismatch or an empty chunk returns the marker instead. That
    // also ends the loop if the server keeps sending empty chunks. A size of 0 skips the loop and
    // reports 0 chunks.
    QByteArray data;
    int n = 0;
    while (data.size() < size) {
        const ChunkParts p = openDownloadChunk(client.ask(gbk("下载开始≌1")));
        if (!p.digestMatches || p.data.isEmpty())
            return QByteArrayLiteral("<broken>");
        data += p.data;
        ++n;
    }
    if (chunks)
        *chunks = n;
    return data;
}
} // namespace

class DownloadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void multiChunkDocument();
    void requestForms_data();
    void requestForms();
    void emptyFile();
    void updatePush();
};

void DownloadTest::multiChunkDocument()
{
    docserver::TestServer server;
    // 1300000 bytes splits into chunks of 600000, 600000 and 100000, checked one by one below.
    const QByteArray content = noise(1300000, 11);
    QVERIFY(server.addDocument(record("50", gbk("期末试卷.pdf"), gbk("一年级")), content));
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));

    QCOMPARE(client.ask(gbk("请求下载≌教学资源\\数学\\一年级\\期末试卷.pdf≌提交者≌50≌张老师")),
             gbk("QQXZWJ⊙期末试卷.pdf⊙1300000"));
    const QByteArray first = client.ask(gbk("下载开始≌1"));
    // Every chunk starts with the "∑∷∷∷∑" marker. openDownloadChunk then checks the digest and
    // yields the decompressed data.
    QVERIFY(first.startsWith(gbk("∑∷∷∷∑")));
    const ChunkParts p1 = openDownloadChunk(first);
    QVERIFY(p1.digestMatches);
    QCOMPARE(p1.data, content.left(600000));
    // A resend returns the same frame byte for byte, digest included. It does not move the
    // position on: the next "下载开始≌1" yields the second chunk.
    QCOMPARE(client.ask(gbk("下载重新≌1")), first);

    const QByteArray second = client.ask(gbk("下载开始≌1"));
    QCOMPARE(openDownloadChunk(second).data, content.mid(600000, 600000));
    QCOMPARE(client.ask(gbk("下载重新≌1")), second);
    const ChunkParts p3 = openDownloadChunk(client.ask(gbk("下载开始≌1")));
    QVERIFY(p3.digestMatches);
    QCOMPARE(p3.data, content.mid(1200000));

    // Past the end nothing more comes; the next request is answered as usual.
    client.send(gbk("下载开始≌1"));
    // The probe's "YWSJ" being the first reply read proves the request past the end got no answer.
    QCOMPARE(client.ask(gbk("HQSJ⊙140303")), QByteArrayLiteral("YWSJ"));
    // Once finished, there is nothing left to send again.
    client.send(gbk("下载完成≌1"));
    client.send(gbk("下载重新≌1"));
    QCOMPARE(client.ask(gbk("HQSJ⊙140303")), QByteArrayLiteral("YWSJ"));
}

// The expected size in "header" is filled in from "content" when content is given. Otherwise only
// the announced size and the number of bytes that arrive are checked.
void DownloadTest::requestForms_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("header"); // empty: no answer
    QTest::addColumn<QByteArray>("content");

    const QByteArray demo7 = gbk("QQXZWJ⊙教学计划汇编.pdf⊙1300000");
    // When a file number is given, the path field "x" plays no part. Submitter and second-level
    // reviewer get the same header for number 7.
    QTest::newRow("submitter, by number") << gbk("请求下载≌x≌提交者≌7≌张老师") << demo7 << QByteArray();
    QTest::newRow("reviewer, by number") << gbk("请求下载≌x≌二级审核≌7≌王校长") << demo7 << QByteArray();
    // Number 0 makes the server look the file up by its path, here only two column levels deep.
    QTest::newRow("by server path, two levels")
        << gbk("请求下载≌学校新闻\\通知公告\\开学通知.pdf≌一级审核≌0≌李主任")
        << gbk("QQXZWJ⊙开学通知.pdf⊙") << gbk("演示文件：开学通知.pdf，提交人：admin\r\n");
    const QByteArray attachment = QByteArrayLiteral("20240305112000_") + gbk("课件模板.txt");
    // The attachment form puts "1≌2" where the path and role go, followed by the stored name with
    // its timestamp prefix.
    QTest::newRow("attachment") << gbk("请求下载≌1≌2≌") + attachment + gbk("≌张老师")
                                << gbk("QQXZWJ⊙") + attachment + gbk("⊙")
                                << gbk("演示附件：") + attachment + "\r\n";
    QTest::newRow("unknown number and path") << gbk("请求下载≌a\\b\\c.pdf≌提交者≌999≌admin") << QByteArray()
                                             << QByteArray();
    QTest::newRow("unknown attachment") << gbk("请求下载≌1≌2≌nothing.doc≌admin") << QByteArray() << QByteArray();
    // The name reaches a demo file that exists, but it climbs out of the attachments folder, so it
    // gets no answer.
    QTest::newRow("attachment outside its folder")
        << gbk("请求下载≌1≌2≌..\\files\\教学资源\\数学\\教学计划汇编.pdf≌admin") << QByteArray() << QByteArray();
    QTest::newRow("four fields") << gbk("请求下载≌x≌提交者≌7") << QByteArray() << QByteArray();
}

void DownloadTest::requestForms()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, content);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    // An expected silence is proven by the probe that follows: its "YWSJ" must be the first reply.
    if (header.isEmpty()) {
        client.send(request);
        QCOMPARE(client.ask(gbk("HQSJ⊙140303")), QByteArrayLiteral("YWSJ"));
        return;
    }
    if (!content.isEmpty())
        header += QByteArray::number(content.size());
    const QByteArray got = client.ask(request);
    QCOMPARE(got, header);
    // The size follows the last "⊙", which takes two bytes in GBK, hence the +2.
    const qint64 size = got.mid(got.lastIndexOf(gbk("⊙")) + 2).toLongLong();
    const QByteArray data = fetchAll(client, size);
    QCOMPARE(data.size(), size);
    if (!content.isEmpty())
        QCOMPARE(data, content);
}

void DownloadTest::emptyFile()
{
    docserver::TestServer server;
    // A blank third column leaves the path two levels deep: 教学资源\数学\空.pdf.
    QVERIFY(server.addDocument(record("51", gbk("空.pdf"), " "), {}));
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(gbk("请求下载≌教学资源\\数学\\空.pdf≌提交者≌51≌admin")), gbk("QQXZWJ⊙空.pdf⊙0"));
    // One chunk, empty, so that the client sees the announced 0 bytes arrive.
    const QByteArray chunk = client.ask(gbk("下载开始≌1"));
    const ChunkParts p = openDownloadChunk(chunk);
    QVERIFY(p.digestMatches);
    // Even with no data, the chunk is a full frame with marker and digest, not a bare reply.
    QVERIFY(chunk.size() > 20);
    QCOMPARE(p.data, QByteArray());
}

void DownloadTest::updatePush()
{
    docserver::TestServer server;
    // The 400000-byte run of 'A' compresses well, so the announced size is smaller than the
    // program's 1300000 bytes.
    const QByteArray program = noise(900000, 5) + QByteArray(400000, 'A');
    const QString programFile = server.dataDir() + QStringLiteral("/client-build");
    {
        QFile f(programFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(program);
    }
    // Build 140400 is newer than the 140303 the client announces below, so the server answers that
    // probe with an update header instead of "YWSJ".
    QVERIFY(server.setUpdate(140400, programFile));
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));

    const QByteArray header = client.ask(gbk("HQSJ⊙140303"));
    QVERIFY2(header.startsWith(gbk("QQXZWJ⊙客户端.TMP⊙")), header.constData());
    const qint64 size = header.mid(header.lastIndexOf(gbk("⊙")) + 2).toLongLong();
    int chunks = 0;
    const QByteArray updateFile = fetchAll(client, size, &chunks);
    QCOMPARE(updateFile.size(), size);
    // The chunk count is the size divided by 600000, rounded up. A size of 600001, for example,
    // needs 2 chunks.
    QCOMPARE(chunks, int((size + 599999) / 600000));
    // The update file is the whole program as one zlib stream.
    QCOMPARE(wire::decompressBlock(updateFile), program);
    client.send(gbk("下载完成≌1"));

    // A client that already runs build 140400 gets "YWSJ". After clearUpdate, the older build gets
    // it too.
    QCOMPARE(client.ask(gbk("HQSJ⊙140400")), QByteArrayLiteral("YWSJ"));
    server.clearUpdate();
    QCOMPARE(client.ask(gbk("HQSJ⊙140303")), QByteArrayLiteral("YWSJ"));
}

QTEST_GUILESS_MAIN(DownloadTest)
#include "tst_download.moc"
