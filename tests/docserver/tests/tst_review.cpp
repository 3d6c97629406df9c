// The double's review commands over real TCP: the two levels' lists, and approve, reject and
// cancel keeping both levels (and so the submitter's list) consistent.
#include "docserver/testserver.h"
#include "frameclient.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QtTest>

using wire::gbk;

namespace {
// The file numbers a review list carries, in payload order; "-" when the reply is no list.
QByteArray listedNumbers(const QByteArray &reply)
{
    // A valid list has four fields: "SHLBCG", the selector, the digest text and the payload, and
    // the digest must match. Each record after the payload's empty leading piece must have 14 "∝"
    // fields, the first being the file number. An empty list yields "" and anything invalid yields
    // "-", so the two never get confused.
    const QList<QByteArray> fields = wire::gbkSplit(reply, gbk("≌"));
    if (fields.size() != 4 || fields.at(0) != "SHLBCG" || wire::digestText(fields.at(3)) != fields.at(2))
        return "-";
    QList<QByteArray> numbers;
    const QList<QByteArray> records = wire::gbkSplit(fields.at(3), gbk("⊙"));
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QList<QByteArray> f = wire::gbkSplit(records.at(i), gbk("∝"));
        if (f.size() != 14)
            return "-";
        numbers.append(f.at(0));
    }
    return numbers.join(',');
}

// first status, first reviewer, second status, second reviewer, reason of a stored file.
QByteArray states(const docserver::TestServer &server, const QByteArray &number)
{
    // The five values are joined with "|", so an empty reviewer or reason shows as nothing between
    // two bars.
    for (const docserver::FileRecord &f : server.data().files)
        if (f.fileNumber == number)
            return QList<QByteArray>{f.firstLevelStatus, f.firstLevelReviewer, f.secondLevelStatus,
                                     f.secondLevelReviewer, f.rejectReason}
                .join('|');
    return "gone";
}
} // namespace

class ReviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lists_data();
    void lists();
    void malformedRequestsGoUnanswered_data();
    void malformedRequestsGoUnanswered();
    void decisions_data();
    void decisions();
    void decisionOnAGoneFile_data();
    void decisionOnAGoneFile();
    void bothLevelsAndTheSubmitterAgree();
};

void ReviewTest::lists_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("numbers");
    // Demo files: 1 and 7 wait at the first level; 2 passed it; 3 was rejected there; 4 and 6
    // passed both levels; 5 was rejected at the second. 李主任 is every file's first reviewer.
    QTest::newRow("first level, waiting") << gbk("SHLB≌WS≌一级审核≌李主任") << QByteArray("1,7");
    QTest::newRow("first level, reviewed") << gbk("SHLB≌YS≌一级审核≌李主任") << QByteArray("2,3,4,5,6");
    // admin gets the same waiting files as 李主任 here, because 李主任 is every file's first reviewer.
    QTest::newRow("admin sees every file") << gbk("SHLB≌WS≌一级审核≌admin") << QByteArray("1,7");
    QTest::newRow("not the designated reviewer") << gbk("SHLB≌WS≌一级审核≌赵老师") << QByteArray("");
    // The second level waits only on files that passed the first level and are not yet reviewed at
    // the second. Of the demo files, that is 2 alone.
    QTest::newRow("second level, waiting") << gbk("SHLB≌WS≌二级审核≌王校长") << QByteArray("2");
    QTest::newRow("second level, reviewed") << gbk("SHLB≌YS≌二级审核≌王校长") << QByteArray("4,5,6");
}

void ReviewTest::lists()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, numbers);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    const QByteArray reply = client.ask(request);
    QCOMPARE(listedNumbers(reply), numbers);
    // The empty list echoes the "WS" selector and ends in an empty payload after the last "≌".
    if (numbers.isEmpty()) // the list's exact empty form
        QCOMPARE(reply, gbk("SHLBCG≌WS≌D41D8CD98F00B204E9800998ECF8427E≌"));
}

void ReviewTest::malformedRequestsGoUnanswered_data()
{
    QTest::addColumn<QByteArray>("request");
    // Each row has a field missing or too many, or a value the server does not know. Such a
    // request must get no reply and must not touch file 1.
    QTest::newRow("list without user") << gbk("SHLB≌WS≌一级审核");
    QTest::newRow("list of another selector") << gbk("SHLB≌XS≌一级审核≌李主任");
    QTest::newRow("list of another level") << gbk("SHLB≌WS≌三级审核≌李主任");
    QTest::newRow("approve without level") << gbk("SHWJ≌1≌1≌李主任≌");
    QTest::newRow("reject of another level") << gbk("BNWJ≌1≌1≌李主任≌原因≌三级审核");
    QTest::newRow("cancel with a field too many") << gbk("QXSH≌1≌1≌李主任≌≌一级审核≌x");
}

void ReviewTest::malformedRequestsGoUnanswered()
{
    QFETCH(QByteArray, request);
    docserver::TestServer server;
    const QByteArray before = states(server, "1");
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    client.send(request);
    // The next answer is the one to the well-formed request that follows.
    QCOMPARE(client.ask(gbk("SHLB≌WS≌二级审核≌王校长")).left(6), QByteArray("SHLBCG"));
    QCOMPARE(states(server, "1"), before);
}

void ReviewTest::decisions_data()
{
    // Each row sets file 1's two statuses, sends one decision, and checks the reply and all five
    // stored values.
    QTest::addColumn<QByteArray>("first");  // the file's statuses before
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // "after" is first status, first reviewer, second status, second reviewer and reason, joined
    // by "|". A "-" is a reviewer the decision left alone, since setup puts "-" in both. A single
    // space is one the decision cleared.
    QTest::addColumn<QByteArray>("after"); // first|reviewer|second|reviewer|reason

    // The second field of each request is the file number, and the reply echoes the third field
    // back. "SHWJ≌1≌3≌…" on file 1 is answered "SHCG≌3≌一级审核".
    QTest::newRow("first level approves")
        << gbk("未审核") << gbk("未审核") << gbk("SHWJ≌1≌3≌李主任≌≌一级审核") << gbk("SHCG≌3≌一级审核")
        << gbk("已通过|李主任|未审核|-|");
    QTest::newRow("first level re-approves a file the second level rejected: back to the second level")
        << gbk("未通过") << gbk("未通过") << gbk("SHWJ≌1≌2≌李主任≌≌一级审核") << gbk("SHCG≌2≌一级审核")
        << gbk("已通过|李主任|未审核| |");
    QTest::newRow("first level rejects with a reason")
        << gbk("未审核") << gbk("未审核") << gbk("BNWJ≌1≌4≌李主任≌格式不对≌一级审核")
        << gbk("BNWJ≌4≌一级审核≌格式不对") << gbk("未通过|李主任|未审核|-|格式不对");
    QTest::newRow("first level rejects a file the second level passed: that pass is undone")
        << gbk("已通过") << gbk("已通过") << gbk("BNWJ≌1≌1≌李主任≌ ≌一级审核") << gbk("BNWJ≌1≌一级审核≌ ")
        << gbk("未通过|李主任|未审核| | ");
    QTest::newRow("first level cancels")
        << gbk("已通过") << gbk("未审核") << gbk("QXSH≌1≌1≌李主任≌≌一级审核") << gbk("QXCG≌1≌一级审核")
        << gbk("未审核| |未审核|-|");
    QTest::newRow("first level cancels under a second-level decision: both wait again")
        << gbk("已通过") << gbk("已通过") << gbk("QXSH≌1≌1≌李主任≌≌一级审核") << gbk("QXCG≌1≌一级审核")
        << gbk("未审核| |未审核| |");
    QTest::newRow("second level approves and clears the reason")
        << gbk("已通过") << gbk("未审核") << gbk("SHWJ≌1≌5≌王校长≌≌二级审核") << gbk("SHCG≌5≌二级审核")
        << gbk("已通过|-|已通过|王校长| ");
    QTest::newRow("second level overturns its own rejection: the first level's status follows")
        << gbk("未通过") << gbk("未通过") << gbk("SHWJ≌1≌1≌王校长≌≌二级审核") << gbk("SHCG≌1≌二级审核")
        << gbk("已通过|-|已通过|王校长| ");
    // A second-level rejection marks both levels "未通过" and writes the second-level reviewer's name
    // into both reviewer fields.
    QTest::newRow("second level rejects: both levels rejected, by the second-level reviewer")
        << gbk("已通过") << gbk("未审核") << gbk("BNWJ≌1≌2≌王校长≌视频太长≌二级审核")
        << gbk("BNWJ≌2≌二级审核≌视频太长") << gbk("未通过|王校长|未通过|王校长|视频太长");
    QTest::newRow("second level cancels")
        << gbk("已通过") << gbk("已通过") << gbk("QXSH≌1≌1≌王校长≌≌二级审核") << gbk("QXCG≌1≌二级审核")
        << gbk("已通过|-|未审核| |");
}

void ReviewTest::decisions()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, after);
    docserver::TestServer server;
    // Both reviewers are reset to "-" and the reason is emptied, so every difference in "after"
    // comes from the single decision. For example, a second-level approval turns the reason into "
    // " and leaves the first reviewer at "-".
    server.edit([&](docserver::DataStore &s) {
        docserver::FileRecord *f = s.findFile("1");
        f->firstLevelStatus = first;
        f->firstLevelReviewer = "-";
        f->secondLevelStatus = second;
        f->secondLevelReviewer = "-";
        f->rejectReason.clear();
    });
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(request), reply);
    QCOMPARE(states(server, "1"), after);
}

void ReviewTest::decisionOnAGoneFile_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // For an absent file, 99, the reply comes as usual but with 0 where the echoed field would be.
    QTest::newRow("approve") << gbk("SHWJ≌99≌4≌李主任≌≌一级审核") << gbk("SHCG≌0≌一级审核");
    QTest::newRow("reject") << gbk("BNWJ≌99≌4≌王校长≌不行≌二级审核") << gbk("BNWJ≌0≌二级审核≌不行");
    QTest::newRow("cancel") << gbk("QXSH≌99≌4≌李主任≌≌一级审核") << gbk("QXCG≌0≌一级审核");
}

void ReviewTest::decisionOnAGoneFile()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    docserver::TestServer server;
    const QList<docserver::FileRecord> before = server.data().files;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(request), reply);
    QCOMPARE(server.data().files.size(), before.size());
    // Comparing every record's fields, in order, proves the decision on a file that does not exist
    // changed no other file.
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(server.data().files.at(i).fields(), before.at(i).fields());
}

void ReviewTest::bothLevelsAndTheSubmitterAgree()
{
    // The walk a reviewer pair makes: the first level passes 1 and rejects 7, the second level
    // finds 1 waiting and passes it; the submitter's records then show both outcomes.
    docserver::TestServer server;
    // Two connections act as the two reviewers' windows on the same server, so each sees the
    // other's changes at once.
    FrameClient first;
    FrameClient second;
    QVERIFY(first.connectTo(server.port()));
    QVERIFY(second.connectTo(server.port()));
    QCOMPARE(first.ask(gbk("SHWJ≌1≌2≌李主任≌≌一级审核")), gbk("SHCG≌2≌一级审核"));
    QCOMPARE(first.ask(gbk("BNWJ≌7≌1≌李主任≌请补充目录≌一级审核")), gbk("BNWJ≌1≌一级审核≌请补充目录"));
    // Once 1 is passed and 7 rejected, nothing waits at the first level any more.
    QCOMPARE(listedNumbers(first.ask(gbk("SHLB≌WS≌一级审核≌李主任"))), QByteArray(""));
    // File 1 now waits at the second level beside demo file 2. Once the second level passes 1,
    // only 2 is left.
    QCOMPARE(listedNumbers(second.ask(gbk("SHLB≌WS≌二级审核≌王校长"))), QByteArray("1,2"));
    QCOMPARE(second.ask(gbk("SHWJ≌1≌2≌王校长≌≌二级审核")), gbk("SHCG≌2≌二级审核"));
    QCOMPARE(listedNumbers(second.ask(gbk("SHLB≌WS≌二级审核≌王校长"))), QByteArray("2"));

    // Copied only after every request has been answered, so it holds the results of all four
    // decisions.
    const docserver::DataStore data = server.data();
    QMap<QByteArray, QList<QByteArray>> rows;
    for (const docserver::FileRecord &f : data.files)
        rows.insert(f.fileNumber, f.submittedRowFields());
    // number, name, time, submitter, first status, second status, reason, …
    QCOMPARE(rows.value("1").mid(4, 3), (QList<QByteArray>{gbk("已通过"), gbk("已通过"), " "}));
    QCOMPARE(rows.value("7").mid(4, 3), (QList<QByteArray>{gbk("未通过"), gbk("未审核"), gbk("请补充目录")}));
}

QTEST_GUILESS_MAIN(ReviewTest)
#include "tst_review.moc"
