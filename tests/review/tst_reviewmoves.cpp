// A file moves to another row while an action waits for the server: a list comes in, or the
// reviewer sorts. The action still reaches the file that was chosen, and an answer that echoes
// a row lands on the file that was sent from it.
#include "reviewfixture.h"

#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using wire::gbk;

namespace {
const QString L1 = QStringLiteral("一级审核");

// The double's records of these files as a review list, in this payload order (the last one
// lands in row 1).
QByteArray listReply(const ReviewFixture &f, const QByteArray &selector, const QList<QByteArray> &numbers)
{
    const docserver::DataStore data = f.server.data();
    QByteArray payload;
    for (const QByteArray &n : numbers)
        for (const docserver::FileRecord &r : data.files)
            if (r.fileNumber == n)
                payload += listreply::listRecord(r.fields());
    return listreply::listReply(gbk("SHLBCG≌") + selector, payload);
}

QByteArray refreshReply(const ReviewFixture &f, const QByteArray &number)
{
    for (const docserver::FileRecord &r : f.server.data().files)
        if (r.fileNumber == number)
            return r.refreshReply();
    return {};
}

void clickTitle(ReviewFixture &f, int column)
{
    QHeaderView *titles = f.grid().horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + 5, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

class TestReviewMoves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answerAfterASort();
    void listDuringTheRefresh();
    void listDuringABatch();
    void sortBeforeTheEditedCopyEnds();
    void refreshAnswerOfAnotherFile();
    void refreshAnswerOfTheSameNameInOtherColumns();
    void lateRefreshAnswerBeforeTheFilesOwn();
};

void TestReviewMoves::answerAfterASort()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList()); // 7 in row 1, 1 in row 2
    f.server.silence(gbk("SHWJ≌1≌2≌李主任≌≌一级审核"));
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitForReceived(gbk("SHWJ≌1≌2≌李主任≌≌一级审核")));
    f.state->review.reviewSortAscending = false;
    clickTitle(f, 0); // ascending by number: 1 in row 1, 7 in row 2
    QCOMPARE(f.column(0), (QStringList{u"1"_s, u"7"_s}));
    f.server.pushToClients(gbk("SHCG≌2≌一级审核"));
    QVERIFY(f.waitFor([&] { return f.buttonsEnabled(); }));
    QCOMPARE(f.status(), u"文件[古诗教案.pdf ]审核成功！"_s);
    QCOMPARE(f.column(4), (QStringList{u"已通过"_s, u"未审核"_s}));
    QCOMPARE(f.grid().cellTextColor(1, 4), quint32(0x008000));
}

void TestReviewMoves::listDuringTheRefresh()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList()); // 7 in row 1, 1 in row 2
    // A list asked for earlier arrives while the refresh waits, and turns the rows round.
    f.server.script(gbk("NEWMSG≌1"), {listReply(f, "WS", {"7", "1"}), refreshReply(f, "1")});
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.status() == u"文件[古诗教案.pdf ]审核成功！"_s; }));
    QCOMPARE(f.receivedStartingWith(gbk("SHWJ")), QList<QByteArray>{gbk("SHWJ≌1≌1≌李主任≌≌一级审核")});
    QCOMPARE(f.column(0), (QStringList{u"1"_s, u"7"_s}));
    QCOMPARE(f.column(1), (QStringList{u"古诗教案.pdf"_s, u"教学计划汇编.pdf"_s}));
    QCOMPARE(f.column(4), (QStringList{u"已通过"_s, u"未审核"_s}));
}

void TestReviewMoves::listDuringABatch()
{
    ReviewFixture f;
    QVERIFY(f.open(u"admin"_s, L1));
    f.timing.reviewBatchStepMs = 300; // long enough for the answers to come in between the rows
    QVERIFY(f.loadList()); // 7 in row 1, 1 in row 2
    f.grid().selectCells(1, 0, 2, 3);
    // The first approval's answer comes after a list that turns the rows round.
    f.server.script(gbk("SHWJ≌7≌1≌admin≌≌一级审核"), {listReply(f, "WS", {"7", "1"}), gbk("SHCG≌1≌一级审核")});
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.receivedStartingWith(gbk("SHWJ")).size() == 2 && f.buttonsEnabled(); }));
    QCOMPARE(f.receivedStartingWith(gbk("SHWJ")),
             (QList<QByteArray>{gbk("SHWJ≌7≌1≌admin≌≌一级审核"), gbk("SHWJ≌1≌1≌admin≌≌一级审核")}));
    QVERIFY(f.waitFor([&] { return f.column(4) == QStringList{u"已通过"_s, u"已通过"_s}; }));
    QCOMPARE(f.column(0), (QStringList{u"1"_s, u"7"_s}));
}

void TestReviewMoves::sortBeforeTheEditedCopyEnds()
{
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true)); // 6, 5, 4, 3, 2 from the top
    QVERIFY(f.writeFile(u"TEMP/公开课实录.flv"_s, "edited"));
    f.prompts.questionAnswers = {true};
    // The reviewer sorts while the upload runs; here, as the success box comes up.
    f.state->review.reviewSortAscending = false;
    f.prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &shown) {
        if (shown.title == u"上传成功"_s)
            clickTitle(f, 0);
    };
    QVERIFY(f.choose(u"5"_s));
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.column(0), (QStringList{u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    QVERIFY(f.waitForReceived(gbk("CXSH≌5≌一级审核")));
    QCOMPARE(f.column(6), (QStringList{u"未审核"_s, u"未审核"_s, u"已通过"_s, u"重审核"_s, u"已通过"_s}));
}

void TestReviewMoves::refreshAnswerOfAnotherFile()
{
    // A late answer to a refresh given up earlier names another file: the row keeps its cells.
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    f.server.script(gbk("NEWMSG≌1"), {refreshReply(f, "7")});
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.buttonsEnabled() && f.status().contains(u"审核成功"_s); }));
    QCOMPARE(f.column(1), (QStringList{u"教学计划汇编.pdf"_s, u"古诗教案.pdf"_s}));
    QCOMPARE(f.receivedStartingWith(gbk("SHWJ")), QList<QByteArray>{gbk("SHWJ≌1≌2≌李主任≌≌一级审核")});
}

void TestReviewMoves::refreshAnswerOfTheSameNameInOtherColumns()
{
    // Files 1 and 7 bear one name in different columns (7 without a third level), and 7 has
    // been approved since the list came. A late answer about 7 comes while 1's refresh waits:
    // it names 1's file name but not its columns, so 1's row keeps its cells and is approved.
    ReviewFixture f;
    f.server.edit([](docserver::DataStore &d) { d.findFile("7")->fileName = gbk("古诗教案.pdf"); });
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList()); // 7 in row 1, 1 in row 2
    f.server.edit([](docserver::DataStore &d) { d.findFile("7")->firstLevelStatus = gbk("已通过"); });
    f.server.script(gbk("NEWMSG≌1"), {refreshReply(f, "7")});
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.buttonsEnabled() && f.status().contains(u"审核成功"_s); }));
    QCOMPARE(f.column(1), (QStringList{u"古诗教案.pdf"_s, u"古诗教案.pdf"_s}));
    QCOMPARE(f.column(12), (QStringList{u"数学"_s, u"语文"_s}));
    QCOMPARE(f.column(13), (QStringList{u" "_s, u"一年级"_s}));
    QCOMPARE(f.receivedStartingWith(gbk("SHWJ")), QList<QByteArray>{gbk("SHWJ≌1≌2≌李主任≌≌一级审核")});
}

void TestReviewMoves::lateRefreshAnswerBeforeTheFilesOwn()
{
    // File 1 has been approved elsewhere since the list came. While its refresh waits, the late
    // answer of a refresh given up earlier (file 7's) comes first, and 1's own answer after it.
    // 通过 acts on 1's own answer: the row shows the approval and nothing is sent. The double
    // sends 1's answer only once the window has read the late one: behind the late answer it
    // sends a list that fails its digest, which the window asks for again at once.
    ReviewFixture f;
    f.timing.refreshRounds = 5000; // room for that round trip on a busy machine
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList()); // 7 in row 1, 1 in row 2
    f.server.edit([](docserver::DataStore &d) { d.findFile("1")->firstLevelStatus = gbk("已通过"); });
    f.server.script(gbk("NEWMSG≌1"), {refreshReply(f, "7"), gbk("SHLBCG≌WS≌0≌")});
    f.server.script(gbk("SHLB≌WS≌一级审核≌李主任"), {refreshReply(f, "1")});
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QCOMPARE(f.status(), u"文件[古诗教案.pdf]已经通过！"_s);
    QCOMPARE(f.column(4), (QStringList{u"未审核"_s, u"已通过"_s}));
    QCOMPARE(f.grid().cellTextColor(f.rowOf(u"1"_s), 4), quint32(0x008000)); // green
    // Whatever the window sent has reached the double once the list asked for next has come.
    QVERIFY(f.loadList());
    QCOMPARE(f.receivedStartingWith(gbk("SHWJ")), QList<QByteArray>{});
}

QTEST_MAIN(TestReviewMoves)
#include "tst_reviewmoves.moc"
