// The double's messages: the list "HQXX" per recipient, storing "FSXX", and an attachment going
// from one user to another (upload, message, list, download).
#include "docserver/testserver.h"
#include "frameclient.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QtTest>

using wire::gbk;

namespace {
// The records of a list reply, each as its six fields; the send time (field 1) is dropped when
// it was made by the double just now.
QList<QList<QByteArray>> listRecords(const QByteArray &reply, bool dropTime)
{
    // A valid list has exactly three fields: "HQXX", the digest text of the payload, and the
    // payload. Anything else becomes one record holding a marker and the raw reply, so the failed
    // QCOMPARE shows what came.
    const QList<QByteArray> fields = wire::gbkSplit(reply, gbk("≌"));
    if (fields.size() != 3 || fields.at(0) != "HQXX" || fields.at(1) != wire::digestText(fields.at(2)))
        return {{QByteArrayLiteral("<not a valid list>"), reply}};
    QList<QList<QByteArray>> out;
    QList<QByteArray> pieces = wire::gbkSplit(fields.at(2), gbk("⊙"));
    // The payload starts with "⊙", so the first piece is empty and is dropped.
    pieces.removeFirst();
    for (const QByteArray &piece : std::as_const(pieces)) {
        // The six fields are send time, sender, recipient, kind, content and attachment. For a
        // plain message the attachment is "无".
        QList<QByteArray> record = wire::gbkSplit(piece, gbk("∝"));
        if (dropTime)
            record.removeFirst();
        out.append(record);
    }
    return out;
}

QList<QByteArray> split(const char *fields) { return wire::gbkSplit(gbk(fields), gbk("∝")); }
} // namespace

class MessagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoList_data();
    void demoList();
    void sendStoresOnePerRecipient();
    void sendRefused_data();
    void sendRefused();
    void attachmentFromOneUserToAnother();
};

void MessagesTest::demoList_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("reply");
    // A stored attachment name is the original name with a 14-digit timestamp and "_" in front.
    // The record lists the plain name as its content and the stored name as its attachment.
    const QByteArray plan = QByteArrayLiteral("20240305112000_") + gbk("课件模板.txt");
    const QByteArray payload = gbk("⊙2024-03-05 10:00:00∝admin∝张老师∝消息∝请本周五前提交教案。∝无"
                                   "⊙2024-03-05 11:20:00∝李主任∝张老师∝文件∝课件模板.txt∝")
        + plan;
    QTest::newRow("two, oldest first") << gbk("张老师") << listreply::listReply("HQXX", payload);
    // A user with no messages and an unknown user get the same empty form, byte for byte.
    QTest::newRow("none: the exact empty form") << gbk("刘老师") << gbk("HQXX≌D41D8CD98F00B204E9800998ECF8427E≌");
    QTest::newRow("unknown user") << gbk("nobody") << gbk("HQXX≌D41D8CD98F00B204E9800998ECF8427E≌");
}

void MessagesTest::demoList()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, reply);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(gbk("HQXX≌") + user), reply);
}

void MessagesTest::sendStoresOnePerRecipient()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    // The fields are sender, attachment ("无" for none), content, and recipients as "∝name|group"
    // pairs. The double stores one message per named recipient.
    client.send(gbk("FSXX≌admin≌无≌明天开会≌∝刘老师|3组∝王校长|3组"));
    // No reply to "FSXX": the next answer is the list's.
    QCOMPARE(listRecords(client.ask(gbk("HQXX≌刘老师")), true), {split("admin∝刘老师∝消息∝明天开会∝无")});
    QCOMPARE(listRecords(client.ask(gbk("HQXX≌王校长")), true), {split("admin∝王校长∝消息∝明天开会∝无")});
    // The sender's own list is what it was.
    QCOMPARE(listRecords(client.ask(gbk("HQXX≌admin")), true), {split("王校长∝admin∝消息∝下周一召开教研会。∝无")});
}

void MessagesTest::sendRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("no recipient") << gbk("FSXX≌admin≌无≌内容≌");
    QTest::newRow("four fields") << gbk("FSXX≌admin≌无≌内容");
    QTest::newRow("six fields") << gbk("FSXX≌admin≌无≌内容≌∝刘老师|3组≌x");
    QTest::newRow("empty recipient names") << gbk("FSXX≌admin≌无≌内容≌∝|3组∝");
}

void MessagesTest::sendRefused()
{
    QFETCH(QByteArray, request);
    docserver::TestServer server;
    // Counting the stored messages before and after proves nothing was kept at all, not just
    // nothing for 刘老师.
    const qsizetype before = server.data().messages.size();
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    client.send(request);
    // This list being the first reply read also shows the malformed "FSXX" got no answer.
    QCOMPARE(client.ask(gbk("HQXX≌刘老师")), gbk("HQXX≌D41D8CD98F00B204E9800998ECF8427E≌"));
    QCOMPARE(server.data().messages.size(), before);
}

void MessagesTest::attachmentFromOneUserToAnother()
{
    docserver::TestServer server;
    FrameClient sender;
    QVERIFY(sender.connectTo(server.port()));
    const QByteArray content = noise(700000, 3);
    const QByteArray name = gbk("成绩单.xls");
    // The announcement carries the size, the name, the fields "0" to "4" and the user. Each
    // 600000-byte chunk is answered "开始传送" until the last one brings "传送完成≌name≌stored name".
    QCOMPARE(sender.ask(wire::uploadAnnouncement({QByteArray::number(content.size()), name, "0", "1", "2", "3", "4",
                                                  gbk("张老师")})),
             gbk("开始传送"));
    QCOMPARE(sender.ask(uploadChunk(content.left(600000))), gbk("开始传送"));
    const QByteArray finished = sender.ask(uploadChunk(content.mid(600000)));
    const QList<QByteArray> words = wire::gbkSplit(finished, gbk("≌"));
    QCOMPARE(words.size(), 3);
    QCOMPARE(words.at(0), gbk("传送完成"));
    QCOMPARE(words.at(1), name);
    const QByteArray stored = words.at(2);
    // The stored name serves both as the message's attachment field and as the key of the
    // recipient's download request.
    QVERIFY(stored.endsWith(name));
    sender.send(gbk("FSXX≌张老师≌") + stored + gbk("≌成绩单.xls≌∝赵老师|2组"));

    FrameClient recipient;
    QVERIFY(recipient.connectTo(server.port()));
    const QList<QList<QByteArray>> list = listRecords(recipient.ask(gbk("HQXX≌赵老师")), true);
    QCOMPARE(list.size(), 1);
    // With the send time dropped, the record is sender, recipient, "文件", the plain name and the
    // stored name.
    QCOMPARE(list.first(), (QList<QByteArray>{gbk("张老师"), gbk("赵老师"), gbk("文件"), name, stored}));

    QCOMPARE(recipient.ask(gbk("请求下载≌1≌2≌") + stored + gbk("≌赵老师")),
             gbk("QQXZWJ⊙") + stored + gbk("⊙") + QByteArray::number(content.size()));
    QByteArray data;
    // 700000 bytes needs two chunks. The bound of 5 rounds stops a server that never delivers
    // everything from hanging the test.
    for (int i = 0; i < 5 && data.size() < content.size(); ++i) {
        const ChunkParts p = openDownloadChunk(recipient.ask(gbk("下载开始≌1")));
        QVERIFY(p.digestMatches);
        data += p.data;
    }
    QCOMPARE(data, content);
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
