// The commands on one document that both working windows send: row refresh, published page and
// back into review.
#include "docserver/command.h"
#include "docserver/testserver.h"
#include "frameclient.h"
#include "wire/gbk.h"

#include <QtTest>

using wire::gbk;

class DocumentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refreshRow_data();
    void refreshRow();
    void publishedPage_data();
    void publishedPage();
    void backIntoReview_data();
    void backIntoReview();
};

// Each row pairs a "NEWMSG" request with the exact row the double returns. Fields are joined by
// "≌", and an empty field shows as two separators side by side. A second-level column such as 通知公告
// still fills the third column's slot, with a single space.
void DocumentsTest::refreshRow_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("third-level column") << gbk("NEWMSG≌1")
        << gbk("NEWMSG≌古诗教案.pdf≌2024-03-01 08:30:00≌张老师≌未审核≌≌未审核≌≌≌未发布≌≌教学资源≌语文≌一年级");
    QTest::newRow("second-level column, published") << gbk("NEWMSG≌4")
        << gbk("NEWMSG≌开学通知.pdf≌2024-02-25 16:40:00≌admin≌已通过≌李主任≌已通过≌王校长≌≌已发布≌"
               "2024-02-26 10:00:00≌学校新闻≌通知公告≌ ");
}

// A fresh TestServer per data row, so the rows share no state.
void DocumentsTest::refreshRow()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(request), reply);
    // The reply must be a single body with no NUL inside, so no second record is tacked on after
    // the first.
    QCOMPARE(reply.split('\0').size(), 1);
    // Fourteen counts the leading "NEWMSG" as field 0. For document 1 that gives name 1, time 2,
    // submitter 3, first status 4, second status 6, publish state 9 and the three columns 11 to
    // 13.
    QCOMPARE(wire::gbkSplit(reply, gbk("≌")).size(), 14);
    // Unknown numbers and malformed requests get no answer: the client's refresh gives up.
    client.send(gbk("NEWMSG≌999"));
    client.send(gbk("NEWMSG≌1≌2"));
    QCOMPARE(client.next(300), std::nullopt);
}

// A published document's reply carries its page address after "≌". An unpublished or unknown
// number gets the bare "FBWZ", with no separator and no empty field after it.
void DocumentsTest::publishedPage_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("published") << gbk("DKFB≌4") << gbk("FBWZ≌http://127.0.0.1/fb/4.html");
    QTest::newRow("not published") << gbk("DKFB≌1") << gbk("FBWZ");
    QTest::newRow("unknown") << gbk("DKFB≌999") << gbk("FBWZ");
}

void DocumentsTest::publishedPage()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(request), reply);
}

// The columns are the number sent with "CXSH", the last field sent, and the first- and
// second-level status expected afterwards. With "2" both levels wait again. With "一级审核" the first
// level stays passed and only the second level waits.
void DocumentsTest::backIntoReview_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("lastField");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // 3 was rejected at the first level, 5 at the second.
    QTest::newRow("submitter re-uploads") << QByteArray("3") << QByteArray("2") << gbk("未审核") << gbk("未审核");
    QTest::newRow("first-level reviewer re-uploads") << QByteArray("5") << gbk("一级审核") << gbk("已通过")
                                                     << gbk("未审核");
    QTest::newRow("first-level reviewer re-uploads, rejected at both levels")
        << QByteArray("3") << gbk("一级审核") << gbk("已通过") << gbk("未审核");
}

void DocumentsTest::backIntoReview()
{
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, lastField);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    // The request is "CXSH≌number≌lastField", and nothing is read back for it.
    client.send(gbk("CXSH≌") + number + gbk("≌") + lastField);
    // No answer; the next refresh shows the new states and no reason.
    const QList<QByteArray> row = wire::gbkSplit(client.ask(gbk("NEWMSG≌") + number), gbk("≌"));
    QCOMPARE(row.size(), 14);
    QCOMPARE(row.at(4), first);
    QCOMPARE(row.at(6), second);
    // Index 8 is the slot left empty in the refresh rows above; it must come back empty here.
    QCOMPARE(row.at(8), QByteArray());
}

QTEST_GUILESS_MAIN(DocumentsTest)
#include "tst_documents.moc"
