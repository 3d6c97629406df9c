// The double's submission commands over real TCP: the column tree, the submitted-files list,
// the existence check, the registration of an upload and the deletion of a file.
#include "docserver/testserver.h"
#include "frameclient.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/records.h"
#include "wire/transfer.h"

#include <QtTest>

using wire::gbk;

namespace {
// Takes field 1 of every record in a submitted-files list reply, in the order splitRecords returns
// them; the tests compare this field to file names, and an empty list gives an empty result.
QList<QByteArray> fileNames(const QByteArray &listReply)
{
    QList<QByteArray> names;
    const wire::SplitList list = wire::splitRecords(wire::listPayload(listReply), wire::ListKind::SubmittedFiles);
    for (const wire::ListRecord &r : list.records)
        names << r.fields.at(1);
    return names;
}

// Uploads `content` as item `index` of 张老师 at 教学资源\语文\一年级 and returns the last word.
QByteArray upload(FrameClient &client, const QByteArray &name, const QByteArray &index, const QByteArray &content)
{
    // The fields run size, name, index, the three column levels and the user; the size is the byte
    // count of content, so one chunk of that content completes the announced file.
    const QByteArray announcement = wire::uploadAnnouncement(
        {QByteArray::number(content.size()), name, index, gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("张老师")});
    // Any other answer becomes "refused", so the caller's comparison fails on a readable value and
    // no chunk is sent after a refused announcement.
    if (client.ask(announcement) != gbk("开始传送"))
        return "refused";
    // All of content goes as one chunk; the test below sends 5000 bytes, so this single reply is
    // the word that ends the upload.
    return client.ask(uploadChunk(content));
}

// Each field list becomes one RegistrationRecord, and registrationText renders them all into a
// single request, so one ask can register several uploads.
QByteArray registration(const QList<QList<QByteArray>> &records)
{
    QList<wire::RegistrationRecord> out;
    for (const QList<QByteArray> &r : records)
        out << wire::RegistrationRecord(r);
    return wire::registrationText(out);
}
} // namespace

// Every test builds its own TestServer with default options and its own client, so a deletion or
// registration in one test never shows in another.
class SubmissionCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnTreeKeepsEveryGbkName()
    {
        docserver::TestServer server;
        FrameClient client;
        QVERIFY(client.connectTo(server.port()));
        const QByteArray reply = client.ask(QByteArrayLiteral("HQLM"));
        QCOMPARE(wire::verifyListReply(reply, wire::ListKind::Columns), wire::ListCheck::Valid);
        const QByteArray payload = wire::listPayload(reply);
        // Lead 0x81 with trail 0x40, 0x5C, 0x7E and 0x80, trail 0x7C and 0xFE, and 0xA1 before
        // the lead bytes of "≌" (D5), "÷" (C2), "⊙" (D1) and "∝" (D8).
        for (const QByteArray &bytes : {QByteArray("\x81\x40"), QByteArray("\x81\x5C"), QByteArray("\x81\x7E"),
                                        QByteArray("\x81\x80"), QByteArray("\x83\x7C"), QByteArray("\xF7\xFE"),
                                        QByteArray("\xA1\xD5"), QByteArray("\xA1\xC2"), QByteArray("\xA1\xD1"),
                                        QByteArray("\xA1\xD8")})
            QVERIFY2(payload.contains(bytes), bytes.toHex().constData());

        const wire::SplitList list = wire::splitRecords(payload, wire::ListKind::Columns);
        // The row count and the number of records differ by one, so not every row yields a record;
        // both numbers are pinned.
        QCOMPARE(list.rowCount, 17);
        QCOMPARE(list.records.size(), 16);
        QList<QList<QByteArray>> tail;
        // Only records in rows 1 to 4 are kept. In the expected rows, each third field repeats the
        // first field of a record whose second field is one lower, and the record whose second
        // field is 1 has an empty third field.
        for (const wire::ListRecord &r : list.records)
            if (r.row <= 4)
                tail << r.fields;
        const QList<QList<QByteArray>> expected{
            {gbk("丂啊罩園地"), "1", ""},
            {gbk("億乗啊侣"), "2", gbk("丂啊罩園地")},
            {gbk("齄啊压亊"), "3", gbk("億乗啊侣")},
            {gbk("啊亓亐〓"), "3", gbk("億乗啊侣")},
        };
        QCOMPARE(tail, expected);
    }

    void submittedListOfOneUser()
    {
        docserver::TestServer server;
        FrameClient client;
        QVERIFY(client.connectTo(server.port()));
        const QByteArray reply = client.ask(gbk("YJ≌张老师"));
        QCOMPARE(wire::verifyListReply(reply, wire::ListKind::SubmittedFiles), wire::ListCheck::Valid);
        // Payload order is storage order; the last record goes to row 1.
        QCOMPARE(fileNames(reply), (QList<QByteArray>{gbk("古诗教案.pdf"), gbk("口算练习.xls"), gbk("教学计划汇编.pdf")}));
        // A user with no files still gets a list reply, and the whole frame must equal an empty
        // list built by listreply, not just one that verifies.
        QCOMPARE(client.ask(gbk("YJ≌nobody")), listreply::listReply("YJLB", {}));
    }

    void existenceCheck_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        // Each reply echoes the request's path after 是 or 否. In the two-level row the blank third
        // level is a single space and comes back unchanged. The "other place" row shows that the
        // same name under another third level is not found.
        QTest::newRow("three levels") << gbk("WJCZ≌教学资源≌语文≌一年级≌古诗教案.pdf")
                                      << gbk("WJSFCZ≌是≌教学资源≌语文≌一年级≌古诗教案.pdf");
        QTest::newRow("two levels") << gbk("WJCZ≌学校新闻≌校园动态≌ ≌运动会照片.jpg")
                                    << gbk("WJSFCZ≌是≌学校新闻≌校园动态≌ ≌运动会照片.jpg");
        QTest::newRow("other place") << gbk("WJCZ≌教学资源≌语文≌二年级≌古诗教案.pdf")
                                     << gbk("WJSFCZ≌否≌教学资源≌语文≌二年级≌古诗教案.pdf");
        QTest::newRow("new name") << gbk("WJCZ≌教学资源≌语文≌一年级≌新.pdf") << gbk("WJSFCZ≌否≌教学资源≌语文≌一年级≌新.pdf");
    }
    void existenceCheck()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        docserver::TestServer server;
        FrameClient client;
        QVERIFY(client.connectTo(server.port()));
        QCOMPARE(client.ask(request), reply);
    }

    void registrationOfAnUpload()
    {
        docserver::TestServer server;
        FrameClient client;
        QVERIFY(client.connectTo(server.port()));
        // The upload must finish first, because the registrations below refer to it by its index
        // "2".
        QCOMPARE(upload(client, gbk("单元测验.pdf"), "2", noise(5000, 3)), gbk("传送完成"));

        const QList<QByteArray> uploaded{"2", gbk("单元测验.pdf"), gbk("教学资源"), gbk("语文"), gbk("一年级"),
                                         gbk("张老师"), ".swf", gbk("李主任"), gbk("公开")};
        QList<QByteArray> notUploaded = uploaded;
        // Only the index differs; no upload was made with index 5, and the reply to the pair below
        // names just 2.
        notUploaded[0] = "5";
        // A registration spoiled on the way is asked for again and registers nothing.
        QByteArray spoiled = registration({uploaded});
        // The text is edited after registrationText rendered it, so the request no longer agrees
        // with what was built from the record.
        spoiled.replace(gbk("公开"), gbk("专家"));
        QCOMPARE(client.ask(spoiled), QByteArrayLiteral("DJCF"));
        QCOMPARE(client.ask(registration({notUploaded, uploaded})), gbk("DJCG≌2"));
        // Registered once only.
        QCOMPARE(client.ask(registration({uploaded})), QByteArrayLiteral("DJCG"));

        const QByteArray list = client.ask(gbk("YJ≌张老师"));
        QCOMPARE(fileNames(list).last(), gbk("单元测验.pdf"));
        // data() copies the store under the server's mutex; the copy is kept in a local so that
        // the reference f stays valid.
        const docserver::DataStore data = server.data();
        const docserver::FileRecord &f = data.files.last();
        QCOMPARE(f.fileNumber, QByteArray("8"));
        // The status is set by the server, while the publish type and reviewer come from the
        // registered record.
        QCOMPARE(f.firstLevelStatus, gbk("未审核"));
        QCOMPARE(f.publishType, QByteArray(".swf"));
        QCOMPARE(f.reviewer, gbk("李主任"));
        QCOMPARE(client.ask(gbk("WJCZ≌教学资源≌语文≌一年级≌单元测验.pdf")),
                 gbk("WJSFCZ≌是≌教学资源≌语文≌一年级≌单元测验.pdf"));
    }

    void deletion()
    {
        docserver::TestServer server;
        FrameClient client;
        QVERIFY(client.connectTo(server.port()));
        const QString path = server.dataDir() + QString::fromUtf8("/files/教学资源/语文/一年级/古诗教案.pdf");
        QVERIFY(QFile::exists(path));
        // The request's last field comes back in the reply; file 1's copy on disk and its entry in
        // the user's list both go.
        QCOMPARE(client.ask(gbk("SCWJ≌1≌3")), gbk("SCCG≌3"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(fileNames(client.ask(gbk("YJ≌张老师"))),
                 (QList<QByteArray>{gbk("口算练习.xls"), gbk("教学计划汇编.pdf")}));

        // An approved file and an unknown number are left alone and not answered.
        client.send(gbk("SCWJ≌2≌1"));
        client.send(gbk("SCWJ≌99≌1"));
        // The first frame back must be the list, so neither of the two requests sent above was
        // answered.
        QCOMPARE(client.ask(gbk("YJ≌张老师")).left(4), QByteArray("YJLB"));
        docserver::DataStore data = server.data();
        QVERIFY(data.findFile("2") != nullptr);
    }
};

QTEST_GUILESS_MAIN(SubmissionCommandsTest)
#include "tst_submission.moc"
