// Uploads into the double: the server paces the chunks, checks each digest and stores the file
// byte for byte, never keeping a broken upload.
#include "docserver/testserver.h"
#include "frameclient.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QDir>
#include <QtTest>

using wire::gbk;

namespace {
// A missing or unreadable file reads as "<missing>", which no test content equals, so an absent
// file is not mistaken for the empty file that one row uploads.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every document announced this way goes to the same place for 张老师 with index "0"; only the size
// and the name vary.
QByteArray documentAnnouncement(qint64 size, const QByteArray &name)
{
    return wire::uploadAnnouncement({QByteArray::number(size), name, "0", gbk("教学资源"), gbk("语文"), gbk("一年级"),
                                     gbk("张老师")});
}

// Every file below the folder, relative to it.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The list is sorted because QDirIterator's order is not fixed; the paths include subfolders,
    // so a file left anywhere below still shows up.
    out.sort();
    return out;
}
} // namespace

class UploadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void multiChunkDocumentWithBadChunk();
    void forms_data();
    void forms();
    void refused_data();
    void refused();
    void moreDataThanAnnounced();
    void emptyChunkEndsUpload();
};

void UploadTest::multiChunkDocumentWithBadChunk()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    // 1300000 bytes make three chunks: 600000, 600000 and 100000.
    const QByteArray content = noise(1300000, 7);
    const QByteArray name = gbk("单元测验.pdf");
    // The folder already holds files before the upload, so the later check compares against this
    // snapshot.
    const QStringList folderBefore = filesUnder(server.dataDir() + QString::fromUtf8("/files/教学资源/语文/一年级"));

    QCOMPARE(client.ask(documentAnnouncement(content.size(), name)), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk(content.mid(0, 600000))), gbk("开始传送"));
    // A chunk spoiled on the way: same digest, one byte changed.
    QByteArray spoiled = uploadChunk(content.mid(600000, 600000));
    // Byte 300 lies in the data, past the six-byte "JXCSWJ" that the frame starts with, and XOR
    // with 0x55 always changes it.
    spoiled[300] = char(spoiled[300] ^ 0x55);
    QCOMPARE(client.ask(spoiled), gbk("重新传送"));
    QCOMPARE(client.ask(uploadChunk(content.mid(600000, 600000))), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk(content.mid(1200000))), gbk("传送完成"));

    const QString path = server.dataDir() + QString::fromUtf8("/files/教学资源/语文/一年级/单元测验.pdf");
    QCOMPARE(readFile(path), content);
    QStringList expected = folderBefore;
    expected << QString::fromUtf8("单元测验.pdf");
    expected.sort();
    QCOMPARE(filesUnder(QFileInfo(path).absolutePath()), expected); // no part file left beside it
    // The retry adds no second record: there is one upload, with the announced name, index and
    // user.
    const QList<docserver::UploadedDocument> uploads = server.data().uploads;
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().fileName, name);
    QCOMPARE(uploads.first().itemIndex, QByteArray("0"));
    QCOMPARE(uploads.first().user, gbk("张老师"));

    const QByteArray digest2 = uploadChunk(content.mid(600000, 600000)).right(32);
    const QList<QByteArray> log = server.received();
    // There are five entries: the announcement, the good chunk, the spoiled one, its resend and
    // the last chunk. The log shows data only as a byte count, so the spoiled chunk and its
    // resend, which share a digest, log identically.
    QCOMPARE(log.size(), 5);
    QCOMPARE(log.at(1), QByteArrayLiteral("JXCSWJ[600000 bytes]JXCSWJYZWJSJ") + uploadChunk(content.left(600000)).right(32));
    QCOMPARE(log.at(2), QByteArrayLiteral("JXCSWJ[600000 bytes]JXCSWJYZWJSJ") + digest2);
    QCOMPARE(log.at(3), log.at(2));
    // The 26 bytes are 6 for "JXCSWJ", 14 for "[100000 bytes]" and 6 more, so the last digest is
    // not compared.
    QCOMPARE(log.at(4).left(26), QByteArrayLiteral("JXCSWJ[100000 bytes]JXCSWJ"));
}

// Before the size is added, the document rows carry six fields and the modify row carries eight;
// an attachment's stored path is known only from the reply.
void UploadTest::forms_data()
{
    QTest::addColumn<QList<QByteArray>>("fields");  // the size is put in front
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("stored");            // relative to the data folder; empty: an attachment
    QTest::addColumn<QByteArray>("finished");

    const QByteArray small = gbk("第一节课的内容\r\n");
    // The blank third level leaves no folder of its own, so the file sits directly under the
    // second level.
    QTest::newRow("document, third level blank")
        << QList<QByteArray>{gbk("通知.pdf"), "3", gbk("学校新闻"), gbk("通知公告"), " ", "admin"} << small
        << QString::fromUtf8("files/学校新闻/通知公告/通知.pdf") << gbk("传送完成");
    // With no data at all, the loop in forms still sends one empty chunk, and that chunk must
    // finish the upload.
    QTest::newRow("document, empty file")
        << QList<QByteArray>{gbk("空白.pdf"), "1", gbk("教学资源"), gbk("数学"), gbk("一年级"), "admin"} << QByteArray()
        << QString::fromUtf8("files/教学资源/数学/一年级/空白.pdf") << gbk("传送完成");
    // The "1" after the blank columns names the file being replaced, so the content lands where
    // 古诗教案.pdf already lies; the refused row with 999 gets 文件不存在.
    QTest::newRow("modify of file 1")
        << QList<QByteArray>{gbk("古诗教案.pdf"), "2", " ", " ", " ", "1", gbk("几级审核"), gbk("张老师")} << small
        << QString::fromUtf8("files/教学资源/语文/一年级/古诗教案.pdf") << gbk("传送完成");
    // 700000 bytes go as two chunks, of 600000 and 100000.
    QTest::newRow("attachment")
        << QList<QByteArray>{gbk("作业.doc"), "0", "1", "2", "3", "4", "admin"} << noise(700000, 3) << QString()
        << gbk("传送完成≌作业.doc≌");
}

void UploadTest::forms()
{
    QFETCH(QList<QByteArray>, fields);
    QFETCH(QByteArray, content);
    QFETCH(QString, stored);
    QFETCH(QByteArray, finished);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));

    fields.prepend(QByteArray::number(content.size()));
    QCOMPARE(client.ask(wire::uploadAnnouncement(fields)), gbk("开始传送"));
    QByteArray reply;
    qsizetype at = 0;
    // Slices of 600000 bytes are sent while the server answers 开始传送. Past the end, mid returns an
    // empty slice, so content whose size is a multiple of 600000, including zero, ends with an
    // empty chunk.
    do {
        reply = client.ask(uploadChunk(content.mid(at, 600000)));
        at += 600000;
    } while (reply == gbk("开始传送"));
    // Only the prefix is compared here, because an attachment's reply carries more fields after
    // the word.
    QVERIFY2(reply.startsWith(finished), reply.constData());

    if (stored.isEmpty()) {
        // "传送完成≌name≌stored name": the attachment is kept under the name the server chose.
        const QList<QByteArray> parts = wire::gbkSplit(reply, gbk("≌"));
        QCOMPARE(parts.size(), 3);
        // The server puts its own text and an underscore in front of the original name.
        QVERIFY(parts.at(2).endsWith(gbk("_作业.doc")));
        stored = QStringLiteral("attachments/") + wire::fromGbk(parts.at(2));
    } else {
        QCOMPARE(reply, finished);
    }
    QCOMPARE(readFile(server.dataDir() + QLatin1Char('/') + stored), content);
}

void UploadTest::refused_data()
{
    QTest::addColumn<QByteArray>("announcement");
    QTest::addColumn<QByteArray>("reply");
    const auto ann = [](QList<QByteArray> f) { return wire::uploadAnnouncement(f); };
    // Six fields in all is one short of a document announcement; a name or column that leads out
    // of its folder is answered 写文件错 instead.
    QTest::newRow("six fields") << ann({"5", gbk("a.pdf"), "0", gbk("教学资源"), gbk("语文"), "admin"}) << gbk("信息不全");
    QTest::newRow("size not a number") << ann({"5x", gbk("a.pdf"), "0", gbk("教学资源"), gbk("语文"), " ", "admin"})
                                       << gbk("信息不全");
    QTest::newRow("no first-level column") << ann({"5", gbk("a.pdf"), "0", " ", gbk("语文"), " ", "admin"})
                                           << gbk("信息不全");
    QTest::newRow("name climbing out") << ann({"5", gbk("../../a.pdf"), "0", gbk("教学资源"), gbk("语文"), " ", "admin"})
                                       << gbk("写文件错");
    QTest::newRow("column climbing out") << ann({"5", gbk("a.pdf"), "0", "..", gbk("语文"), " ", "admin"})
                                         << gbk("写文件错");
    QTest::newRow("attachment name with a backslash")
        << ann({"5", gbk("..\\a.doc"), "0", "1", "2", "3", "4", "admin"}) << gbk("写文件错");
    QTest::newRow("modify of an unknown file")
        << ann({"5", gbk("a.pdf"), "1", " ", " ", " ", "999", gbk("几级审核"), "admin"}) << gbk("文件不存在");
}

void UploadTest::refused()
{
    QFETCH(QByteArray, announcement);
    QFETCH(QByteArray, reply);
    docserver::TestServer server;
    // The whole data folder is listed, so a file written anywhere below it would show up.
    const QStringList before = filesUnder(server.dataDir());
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(announcement), reply);
    // Chunks without an accepted announcement are not answered and store nothing.
    client.send(uploadChunk("12345"));
    // The first frame back must answer HQSJ, so the stray chunk got no reply.
    QCOMPARE(client.ask(gbk("HQSJ⊙1")).left(4), QByteArrayLiteral("YWSJ"));
    QCOMPARE(filesUnder(server.dataDir()), before);
    // A climbing name would resolve beside the data folder, and nothing may appear there.
    QVERIFY(!QFileInfo::exists(server.dataDir() + QStringLiteral("/../a.pdf")));
}

void UploadTest::moreDataThanAnnounced()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    const QString folder = server.dataDir() + QString::fromUtf8("/files/教学资源/语文/一年级");
    const QStringList before = filesUnder(folder);
    QCOMPARE(client.ask(documentAnnouncement(4, gbk("多.pdf"))), gbk("开始传送"));
    // One byte over the announced four is answered 写入失败.
    QCOMPARE(client.ask(uploadChunk("12345")), gbk("写入失败"));
    // Nothing is left behind, not even the part that was written before the excess came.
    QCOMPARE(filesUnder(folder), before);
    QVERIFY(server.data().uploads.isEmpty());
}

void UploadTest::emptyChunkEndsUpload()
{
    // A file that shrank after it was announced: the client reaches its end early.
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    // Ten bytes are announced, four are sent, then an empty chunk: the server stops there and
    // stores exactly those four bytes.
    QCOMPARE(client.ask(documentAnnouncement(10, gbk("短.pdf"))), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk("1234")), gbk("开始传送"));
    QCOMPARE(client.ask(uploadChunk({})), gbk("传送完成"));
    QCOMPARE(readFile(server.dataDir() + QString::fromUtf8("/files/教学资源/语文/一年级/短.pdf")), QByteArray("1234"));
}

QTEST_GUILESS_MAIN(UploadTest)
#include "tst_upload.moc"
