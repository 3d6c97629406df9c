// The submitted-files tab driven as a user drives it, against the server double: the fetch and
// its cover, header clicks and the row orders they give, selection, and the four actions on a
// row with what they send, show and write.
#include "submittedfixture.h"

#include "core/connectionloss.h"
#include "support/gridtext.h"
#include "support/halfdownload.h"
#include "support/testfiles.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

using submittedtest::ListFixture;
using wire::gbk;

namespace {

QByteArray listReply(const QList<QList<QByteArray>> &records)
{
    return listreply::listReply("YJLB", listreply::listPayload(records));
}

QList<QByteArray> record(const QByteArray &number, const char *name, const char *first)
{
    return {number,         gbk(name),     "2024-03-01", gbk("张老师"), gbk(first), gbk("未审核"),
            " ",            gbk("未发布"), " ",          gbk("教学资源"), gbk("语文"), gbk("一年级")};
}

// Everything the window sent from `from` on, as texts (upload chunks in the log's short form).
QList<QByteArray> sentSince(const ListFixture &f, qsizetype from) { return f.received().mid(from); }

bool contains(const QList<QByteArray> &log, const QByteArray &prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const QByteArray &m) { return m.startsWith(prefix); });
}

// The double's answer to a row refresh of file `number`, as it would send it now.
QByteArray refreshAnswer(const ListFixture &f, const QString &number)
{
    docserver::DataStore data = f.server.data();
    return data.findFile(number.toLatin1())->refreshReply();
}

QByteArray modifyAnnouncement(qint64 size, const char *name, int row, const QString &number)
{
    return gbk("QQCSWJ") + QByteArray::number(size) + gbk("QQCSWJ") + gbk(name) + gbk("QQCSWJ") + QByteArray::number(row)
        + gbk("QQCSWJ QQCSWJ QQCSWJ QQCSWJ") + number.toLatin1() + gbk("QQCSWJ几级审核QQCSWJ张老师");
}

// 张老师's file 作业.doc with the first-level status `first`, in the fetched list, and an edited
// copy of it in TEMP whose upload the server never answers: 修改 on its row waits until the
// wait runs out or the window closes.
struct UnansweredModify {
    QString number;
    int row = -1;
    QByteArray announcement; // what 修改 sends for the copy
};
bool openWithUnansweredModify(ListFixture &f, const QString &first, UnansweredModify &m)
{
    m.number = f.addFile(u"张老师"_s, u"作业.doc"_s, first, u"未发布"_s);
    if (!f.open(u"张老师"_s) || !f.fetch() || !f.writeFile(QStringLiteral("TEMP/作业.doc"), "edited"))
        return false;
    m.row = f.rowOf(m.number);
    m.announcement = modifyAnnouncement(6, "作业.doc", m.row, m.number);
    f.server.silence(m.announcement);
    return m.row > 0;
}
} // namespace

class TestSubmittedWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fetchCoversTheListUntilItCame()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        f.server.silence(gbk("YJ≌张老师"));
        f.click(f.ui->获取列表);
        QVERIFY(f.waitForReceived(gbk("YJ≌张老师")));
        QVERIFY(f.ui->显示表格1->isVisible());
        for (QPushButton *b : {f.ui->获取列表, f.ui->打开文件, f.ui->修改, f.ui->打开网页,
                               f.ui->删除文件})
            QVERIFY(!b->isEnabled());
        f.server.pushToClients(listReply({record("1", "甲.pdf", "未审核"), record("2", "乙.pdf", "未通过"),
                                          record("3", "丙.pdf", "已通过")}));
        QVERIFY(f.waitFor([&] { return !f.ui->显示表格1->isVisible(); }));
        QCOMPARE(f.column(0), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
        QCOMPARE(f.ui->状态1->text(), u"共3条记录。单击表头可排序。"_s);
        for (QPushButton *b : {f.ui->获取列表, f.ui->打开文件, f.ui->修改, f.ui->打开网页,
                               f.ui->删除文件})
            QVERIFY(b->isEnabled());
    }

    // Real clicks on the titles: the arrow follows the clicked title, the direction alternates
    // from click to click whatever the column, and the statuses keep their colours.
    void headerClicksSortBothWays()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        f.server.script(gbk("YJ≌张老师"),
                        {listReply({record("9", "9", "未审核"), record("10", "100", "未通过"),
                                    record("100", "10", "已通过"), record("8", "8.5", "未通过")})});
        QVERIFY(f.fetch());
        QCOMPARE(f.column(0), (QStringList{u"8"_s, u"100"_s, u"10"_s, u"9"_s}));

        f.clickTitle(0); // file numbers compared as texts
        QCOMPARE(f.column(0), (QStringList{u"10"_s, u"100"_s, u"8"_s, u"9"_s}));
        QStringList expected = {u"文件编号▲"_s, u"文件名称"_s, u"提交时间"_s, u"提交人"_s, u"一级审核"_s,
                                u"二级审核"_s, u"审核未通过原因"_s, u"发布状态"_s, u"发布时间"_s, u"一级栏目"_s,
                                u"二级栏目"_s, u"三级栏目"_s};
        QCOMPARE(gridtext::titles(f.list(), 12), expected);

        f.clickTitle(0);
        QCOMPARE(f.column(0), (QStringList{u"9"_s, u"8"_s, u"100"_s, u"10"_s}));
        expected[0] = u"文件编号▼"_s;
        QCOMPARE(gridtext::titles(f.list(), 12), expected);

        f.clickTitle(1); // the name column's keys compare as numbers
        QCOMPARE(f.column(1), (QStringList{u"8.5"_s, u"9"_s, u"10"_s, u"100"_s}));
        expected[0] = u"文件编号"_s;
        expected[1] = u"文件名称▲"_s;
        QCOMPARE(gridtext::titles(f.list(), 12), expected);

        f.clickTitle(1);
        QCOMPARE(f.column(1), (QStringList{u"100"_s, u"10"_s, u"9"_s, u"8.5"_s}));
        for (int r = 1; r < f.list().gridRowCount(); ++r)
            QCOMPARE(f.list().cellTextColor(r, 4), f.list().cellText(r, 4) == u"未通过"_s ? 0x0000FFu : 0u);

        // The direction is the program's: a new opening goes on from where the last one left.
        f.window.reset();
        QVERIFY(f.open(u"张老师"_s));
        f.server.script(gbk("YJ≌张老师"), {listReply({record("1", "a", "未审核"), record("2", "b", "未审核"),
                                                      record("3", "c", "未审核")})});
        QVERIFY(f.fetch());
        f.clickTitle(1);
        QCOMPARE(f.list().cellText(0, 1), u"文件名称▲"_s);
    }

    void clickSelectsTheWholeRowAndNamesIt()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        const int row = f.rowOf(u"1"_s);
        f.clickCell(row, 6);
        QCOMPARE(f.list().selectionModel()->selectedIndexes().size(), 12);
        QCOMPARE(f.list().firstSelectedRow(), row);
        QCOMPARE(f.list().lastSelectedRow(), row);
        QCOMPARE(f.ui->状态1->text(), u"当前选中文件：古诗教案.pdf"_s);
    }

    void openFileSendsTheServerPath_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("three levels") << u"1"_s << gbk("请求下载≌教学资源\\语文\\一年级\\古诗教案.pdf≌提交者≌1≌张老师");
        QTest::newRow("two levels") << u"7"_s << gbk("请求下载≌教学资源\\数学\\教学计划汇编.pdf≌提交者≌7≌张老师");
    }
    void openFileSendsTheServerPath()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, request);
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        const int row = f.rowOf(number);
        const QString name = f.list().cellText(row, 1);
        QVERIFY(f.writeFile(QStringLiteral("TEMP/") + name, "stale copy"));
        f.doubleClickCell(row, 2);
        QVERIFY(f.ui->进度条2->isVisible());
        QVERIFY(f.waitForReceived(request));
        QVERIFY(f.waitFor([&] { return f.shell.calls.contains(u"openFile "_s + f.tempPath(name)); }, 20000));
        const QByteArray got = f.read(QStringLiteral("TEMP/") + name);
        QVERIFY(got.startsWith(gbk("演示文件：") + wire::toGbk(name)));
    }

    // The download's bar stays above the list when the user goes to the other tab and back.
    void downloadBarStaysInSightAcrossTabs()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        f.server.silence(gbk("请求下载≌"), docserver::Match::Prefix);
        f.doubleClickCell(f.rowOf(u"1"_s), 2);
        QVERIFY(f.ui->进度条2->isVisible());
        f.ui->选择夹1->setCurrentIndex(0);
        f.ui->选择夹1->setCurrentIndex(1);
        QVERIFY(f.ui->进度条2->isVisible());
        QCOMPARE(f.window->childAt(f.ui->进度条2->geometry().center()), f.ui->进度条2);
    }

    void openFileTwiceWaitsForTheFirst()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        f.server.silence(gbk("请求下载≌"), docserver::Match::Prefix);
        f.clickCell(f.rowOf(u"1"_s), 1);
        f.click(f.ui->打开文件);
        f.click(f.ui->打开文件);
        QCOMPARE(f.prompts.texts(), QStringList{u"文件正在下载中，请稍后……"_s});
        QCOMPARE(f.prompts.shown.first().title, u"请稍后"_s);
        QVERIFY(f.waitForReceived(gbk("请求下载≌教学资源\\语文\\一年级\\古诗教案.pdf≌提交者≌1≌张老师")));
        QTest::qWait(50);
        QCOMPARE(f.receivedStartingWith(gbk("请求下载")).size(), 1);
    }

    // A name from the server that climbs out of TEMP: only TEMP's file of that bare name is
    // deleted before the download, and a modify reads only TEMP's copy.
    void namesWithPathsStayInTemp()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        f.server.script(gbk("YJ≌张老师"), {listReply({record("99", "..\\victim.txt", "未审核")})});
        f.server.script(gbk("NEWMSG≌99"), {gbk("NEWMSG≌..\\victim.txt≌2024-03-01≌张老师≌未审核≌ ≌未审核≌ ≌ ≌未发布≌ ≌"
                                               "教学资源≌语文≌一年级")});
        QVERIFY(f.fetch());
        QVERIFY(f.writeFile(QStringLiteral("victim.txt"), "outside"));
        QVERIFY(f.writeFile(QStringLiteral("TEMP/victim.txt"), "inside"));
        f.server.silence(gbk("请求下载≌"), docserver::Match::Prefix);
        f.clickCell(1, 1);
        f.click(f.ui->打开文件);
        QVERIFY(f.waitForReceived(gbk("请求下载≌教学资源\\语文\\一年级\\..\\victim.txt≌提交者≌99≌张老师")));
        QCOMPARE(f.read(QStringLiteral("victim.txt")), QByteArray("outside"));
        QVERIFY(!QFile::exists(f.tempPath(u"victim.txt"_s)));

        QVERIFY(f.writeFile(QStringLiteral("TEMP/victim.txt"), "edited"));
        f.server.silence(QByteArrayLiteral("QQCSWJ"), docserver::Match::Prefix);
        f.timing.uploadRounds = 50;
        f.prompts.questionAnswers = {true};
        f.click(f.ui->修改);
        QVERIFY(f.waitForReceived(gbk("QQCSWJ6QQCSWJ..\\victim.txtQQCSWJ1QQCSWJ QQCSWJ QQCSWJ QQCSWJ99QQCSWJ几级审核QQCSWJ张老师")));
    }

    // How a modify ends, from the row's state on the server, the local copy, the answer to the
    // question and the server's word: the boxes in order and whether "CXSH" follows.
    void modifyOutcomes_data()
    {
        QTest::addColumn<QString>("first");       // the file's status in the list
        QTest::addColumn<QString>("serverFirst"); // its status on the server when 修改 is pressed
        QTest::addColumn<bool>("localCopy");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("abortWord");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("backIntoReview");

        const QString q = u"您确定将[作业.doc] 的修改提交到服务器吗?"_s;
        const QString ok = u"文件[作业.doc] 上传成功!"_s;
        const QString failed = u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s;
        QTest::newRow("rejected: back into review") << u"未通过"_s << u"未通过"_s << true << true << QByteArray()
                                                    << QStringList{q, ok} << true << true;
        QTest::newRow("not yet reviewed: no CXSH") << u"未审核"_s << u"未审核"_s << true << true << QByteArray()
                                                   << QStringList{q, ok} << true << false;
        QTest::newRow("approved since the fetch") << u"未审核"_s << u"已通过"_s << true << true << QByteArray()
                                                  << QStringList{u"文件已通过，不能修改！"_s} << false << false;
        QTest::newRow("answered no") << u"未通过"_s << u"未通过"_s << true << false << QByteArray()
                                     << QStringList{q} << false << false;
        QTest::newRow("no local copy") << u"未通过"_s << u"未通过"_s << false << true << QByteArray()
                                       << QStringList{q, failed} << false << false;
        QTest::newRow("server busy") << u"未通过"_s << u"未通过"_s << true << true << gbk("服务器忙")
                                     << QStringList{q, u"服务器忙，请稍后再试……"_s} << true << false;
        QTest::newRow("under review") << u"未通过"_s << u"未通过"_s << true << true << gbk("文件正在审核")
                                      << QStringList{q, u"此文件正在审核，不能修改！"_s} << true << false;
    }
    void modifyOutcomes()
    {
        QFETCH(QString, first);
        QFETCH(QString, serverFirst);
        QFETCH(bool, localCopy);
        QFETCH(bool, yes);
        QFETCH(QByteArray, abortWord);
        QFETCH(QStringList, boxes);
        QFETCH(bool, announced);
        QFETCH(bool, backIntoReview);

        ListFixture f;
        const QByteArray content(1300000, 'x');
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, first, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        if (serverFirst != first)
            f.server.edit([&](docserver::DataStore &s) { s.findFile(number.toLatin1())->firstLevelStatus = wire::toGbk(serverFirst); });
        if (localCopy)
            QVERIFY(f.writeFile(QStringLiteral("TEMP/作业.doc"), content));
        if (!abortWord.isEmpty())
            f.server.abortUpload(abortWord, 1);
        f.prompts.questionAnswers = {yes};
        const int row = f.rowOf(number);
        bool cxshBeforeBox = false;
        f.prompts.onShown = [&](const auto &shown) {
            if (shown.text.contains(u"上传成功"_s))
                cxshBeforeBox = contains(f.received(), gbk("CXSH"));
        };
        const qsizetype from = f.received().size();
        f.clickCell(row, 3);
        f.click(f.ui->修改);

        QCOMPARE(f.prompts.texts(), boxes);
        QCOMPARE(f.list().cellText(row, 4), serverFirst); // refreshed before anything else
        const QList<QByteArray> sent = sentSince(f, from);
        QCOMPARE(sent.value(0), gbk("NEWMSG≌") + number.toLatin1());
        const QByteArray announcement = gbk("QQCSWJ1300000QQCSWJ作业.docQQCSWJ") + QByteArray::number(row)
            + gbk("QQCSWJ QQCSWJ QQCSWJ QQCSWJ") + number.toLatin1() + gbk("QQCSWJ几级审核QQCSWJ张老师");
        QCOMPARE(sent.contains(announcement), announced);
        const QByteArray cxsh = gbk("CXSH≌") + number.toLatin1() + gbk("≌") + QByteArray::number(row);
        if (backIntoReview) {
            QVERIFY(f.waitForReceived(cxsh));
            QVERIFY(!cxshBeforeBox);
            QCOMPARE(f.prompts.shown.last().title, u"上传成功"_s);
            docserver::DataStore stored = f.server.data();
            QCOMPARE(testfiles::readAll(stored.documentPath(*stored.findFile(number.toLatin1()))), content);
        } else {
            QTest::qWait(50);
            QVERIFY(!contains(f.received(), gbk("CXSH")));
        }
        if (announced && abortWord.isEmpty())
            QVERIFY(!f.ui->进度条2->isVisible()); // "传送完成" hid the second bar
        QVERIFY(f.ui->修改->isEnabled());
    }

    // While a modify runs no second upload can start: 修改, 提交 and the tabs are off, and on
    // again once it has ended (here by the wait running out).
    void modifyHoldsOtherUploadsOff()
    {
        ListFixture f;
        UnansweredModify m;
        QVERIFY(openWithUnansweredModify(f, u"未通过"_s, m));
        f.timing.uploadRounds = 100;
        f.prompts.questionAnswers = {true};
        QList<bool> during;
        QTimer::singleShot(20, f.window.get(), [&] {
            during = {f.ui->修改->isEnabled(), f.ui->提交->isEnabled(), f.ui->选择夹1->isEnabled()};
        });
        f.clickCell(m.row, 1);
        f.click(f.ui->修改);
        QCOMPARE(during, (QList<bool>{false, false, false}));
        QCOMPARE(f.prompts.texts().last(), u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s);
        QVERIFY(f.ui->修改->isEnabled());
        QVERIFY(f.ui->提交->isEnabled());
        QVERIFY(f.ui->选择夹1->isEnabled());
        QVERIFY(!contains(f.received(), gbk("CXSH")));
    }

    // The user sorts the list and moves the cursor while the upload runs: "CXSH" still names
    // the file chosen when 修改 was pressed, with the row where it stands now.
    void modifyKeepsTheChosenFile()
    {
        ListFixture f;
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, u"未通过"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        const int row = f.rowOf(number);
        QCOMPARE(row, 1);
        QVERIFY(f.writeFile(QStringLiteral("TEMP/作业.doc"), QByteArray(1300000, 'y')));
        f.prompts.questionAnswers = {true};
        QTimer::singleShot(0, f.window.get(), [&] {
            f.clickTitle(0); // file numbers as texts: "1", "2", "7", "8": the new file goes last
            f.clickCell(1, 2);
        });
        f.clickCell(row, 1);
        f.click(f.ui->修改);
        QVERIFY(f.rowOf(number) != row);
        QCOMPARE(f.receivedStartingWith("QQCSWJ"),
                 QList<QByteArray>{modifyAnnouncement(1300000, "作业.doc", row, number)});
        QVERIFY(f.waitForReceived(gbk("CXSH≌") + number.toLatin1() + gbk("≌") + QByteArray::number(f.rowOf(number))));
        QCOMPARE(f.receivedStartingWith(gbk("CXSH")).size(), 1);
    }

    // 修改 on 乙 while the deletion of 丙, the row above it, or of 乙 itself is still to be
    // answered; the server answers during the row refresh, while the question is open, or
    // during the upload. After each, 乙's row is found again: the refresh goes into it, the
    // announcement and "CXSH" carry the row where 乙 stands then, and once 乙 has left the list
    // nothing goes up and nothing is reported done.
    void modifyFollowsItsFileAcrossADeletion_data()
    {
        QTest::addColumn<QString>("deleted");           // "丙" or "乙"
        QTest::addColumn<QString>("answeredDuring");    // "refresh", "question" or "upload"
        QTest::addColumn<QStringList>("boxes");         // after the deletion's question
        QTest::addColumn<int>("announcedRow");          // 0: nothing announced
        QTest::addColumn<int>("backIntoReviewRow");     // 0: no "CXSH"

        const QString ask = u"您确定将[乙.doc] 的修改提交到服务器吗?"_s;
        const QString done = u"文件[乙.doc] 上传成功!"_s;
        const QString gone丙 = u"文件名为：丙.doc 的文件和记录都已删除！"_s;
        const QString gone乙 = u"文件名为：乙.doc 的文件和记录都已删除！"_s;
        // The rows: 丙 1, 乙 2, 甲 3.
        QTest::newRow("row above, in the refresh")
            << u"丙"_s << u"refresh"_s << QStringList{gone丙, ask, done} << 1 << 1;
        QTest::newRow("row above, in the question")
            << u"丙"_s << u"question"_s << QStringList{ask, gone丙, done} << 1 << 1;
        QTest::newRow("row above, in the upload")
            << u"丙"_s << u"upload"_s << QStringList{ask, gone丙, done} << 2 << 1;
        QTest::newRow("its own, in the refresh") << u"乙"_s << u"refresh"_s << QStringList{gone乙} << 0 << 0;
        QTest::newRow("its own, in the question") << u"乙"_s << u"question"_s << QStringList{ask, gone乙} << 0 << 0;
        QTest::newRow("its own, in the upload") << u"乙"_s << u"upload"_s << QStringList{ask, gone乙} << 2 << 0;
    }
    void modifyFollowsItsFileAcrossADeletion()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, answeredDuring);
        QFETCH(QStringList, boxes);
        QFETCH(int, announcedRow);
        QFETCH(int, backIntoReviewRow);

        ListFixture f;
        const QString 甲 = f.addFile(u"张老师"_s, u"甲.doc"_s, u"未通过"_s, u"未发布"_s);
        const QString 乙 = f.addFile(u"张老师"_s, u"乙.doc"_s, u"未通过"_s, u"未发布"_s);
        const QString 丙 = f.addFile(u"张老师"_s, u"丙.doc"_s, u"未通过"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QCOMPARE(f.column(0).mid(0, 3), (QStringList{丙, 乙, 甲}));
        QVERIFY(f.writeFile(QStringLiteral("TEMP/乙.doc"), "edited"));
        // What the refresh brings shows in 乙's row: a new reason.
        f.server.edit([&](docserver::DataStore &s) { s.findFile(乙.toLatin1())->rejectReason = gbk("重写"); });
        QStringList numbers = f.column(0);
        QStringList names = f.column(1);
        QStringList reasons = f.column(6);
        reasons[1] = u"重写"_s;

        // The deletion is asked, and its answer held.
        const QString number = deleted == u"丙"_s ? 丙 : 乙;
        const int row = f.rowOf(number);
        const QByteArray answer = gbk("SCCG≌") + QByteArray::number(row);
        f.server.silence(gbk("SCWJ≌") + number.toLatin1() + gbk("≌") + QByteArray::number(row));
        f.prompts.questionAnswers = {true, true};
        f.clickCell(row, 1);
        f.click(f.ui->删除文件);
        QVERIFY(f.waitForReceived(gbk("SCWJ≌") + number.toLatin1() + gbk("≌") + QByteArray::number(row)));
        for (QStringList *column : {&numbers, &names, &reasons})
            column->removeAt(row - 1);

        // The server answers it where the row asks for it; the window runs its events (as a
        // box does) until the answer has been handled.
        const auto answerNow = [&] {
            const qsizetype shown = f.prompts.shown.size();
            f.server.pushToClients(answer);
            QVERIFY(f.waitForPrompts(shown + 1));
        };
        if (answeredDuring == u"refresh"_s)
            f.server.script(gbk("NEWMSG≌") + 乙.toLatin1(), {answer, refreshAnswer(f, 乙)});
        f.prompts.onShown = [&](const auto &shown) {
            if (shown.text != u"您确定将[乙.doc] 的修改提交到服务器吗?"_s)
                return;
            if (answeredDuring == u"question"_s)
                answerNow();
            else if (answeredDuring == u"upload"_s)
                QTimer::singleShot(0, f.window.get(), answerNow); // the upload's wait runs it
        };
        const qsizetype from = f.prompts.shown.size();
        f.clickCell(f.rowOf(乙), 1);
        f.click(f.ui->修改);

        QCOMPARE(f.prompts.texts().mid(from), boxes);
        QCOMPARE(f.column(0), numbers);
        QCOMPARE(f.column(1), names);
        QCOMPARE(f.column(6), reasons);
        const QList<QByteArray> announced = f.receivedStartingWith("QQCSWJ");
        if (announcedRow > 0)
            QCOMPARE(announced, QList<QByteArray>{modifyAnnouncement(6, "乙.doc", announcedRow, 乙)});
        else
            QVERIFY(announced.isEmpty());
        if (backIntoReviewRow > 0) {
            QVERIFY(f.waitForReceived(gbk("CXSH≌") + 乙.toLatin1() + gbk("≌") + QByteArray::number(backIntoReviewRow)));
        } else {
            QTest::qWait(50);
            QVERIFY(f.receivedStartingWith(gbk("CXSH")).isEmpty());
        }
        docserver::DataStore stored = f.server.data();
        QCOMPARE(testfiles::readAll(stored.documentPath(*stored.findFile(甲.toLatin1()))), QByteArray("content\r\n"));
    }

    // The edited copy shrinks after it was announced: the box says the local file could not be
    // read, not that the server failed or that all went well.
    void modifyReadFailureSaysSo()
    {
        ListFixture f;
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, u"未通过"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QVERIFY(f.writeFile(QStringLiteral("TEMP/作业.doc"), QByteArray(5000, 'z')));
        f.server.silence(QByteArrayLiteral("QQCSWJ"), docserver::Match::Prefix);
        f.prompts.questionAnswers = {true};
        QTimer::singleShot(30, f.window.get(), [&] {
            QFile copy(f.tempPath(u"作业.doc"_s));
            copy.resize(100);
            f.server.pushToClients(gbk("开始传送"));
        });
        f.clickCell(f.rowOf(number), 1);
        f.click(f.ui->修改);
        QCOMPARE(f.prompts.texts(),
                 (QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s, u"本地文件读取失败，上传已停止！"_s}));
        QVERIFY(!contains(f.received(), gbk("CXSH")));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("deleted");
        const QString ask = u"确定要删除服务器上的文件和记录吗？"_s;
        QTest::newRow("yes") << u"未通过"_s << true << QStringList{ask, u"文件名为：作业.doc 的文件和记录都已删除！"_s}
                             << true;
        QTest::newRow("no") << u"未审核"_s << false << QStringList{ask} << false;
        QTest::newRow("approved") << u"已通过"_s << true << QStringList{u"已通过文件不能删除"_s} << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, first);
        QFETCH(bool, yes);
        QFETCH(QStringList, boxes);
        QFETCH(bool, deleted);
        ListFixture f;
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, first, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        const int rows = f.list().gridRowCount();
        const int row = f.rowOf(number);
        f.prompts.questionAnswers = {yes};
        f.clickCell(row, 1);
        f.click(f.ui->删除文件);
        const QByteArray request = gbk("SCWJ≌") + number.toLatin1() + gbk("≌") + QByteArray::number(row);
        if (deleted) {
            QVERIFY(f.waitFor([&] { return f.list().gridRowCount() == rows - 1; }));
            QCOMPARE(f.receivedStartingWith(gbk("SCWJ")), QList<QByteArray>{request});
            QCOMPARE(f.rowOf(number), -1);
        } else {
            QTest::qWait(50);
            QVERIFY(f.receivedStartingWith(gbk("SCWJ")).isEmpty());
        }
        QCOMPARE(f.prompts.texts(), boxes);
        if (boxes.size() == 2 || !yes)
            QCOMPARE(f.prompts.shown.first().title, u"询问"_s);
    }

    // 删除文件 on 乙 while the deletion of 甲, the row above it, is still to be answered; the
    // answer comes while the question is open, and 乙 moves up. The request names 乙 at the row
    // where it stands now, and 乙's row is the one that goes.
    void deleteAsksForTheFileItChecked()
    {
        ListFixture f;
        const QString 丙 = f.addFile(u"张老师"_s, u"丙.doc"_s, u"未审核"_s, u"未发布"_s);
        const QString 乙 = f.addFile(u"张老师"_s, u"乙.doc"_s, u"未审核"_s, u"未发布"_s);
        const QString 甲 = f.addFile(u"张老师"_s, u"甲.doc"_s, u"未审核"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QStringList numbers = f.column(0);
        QCOMPARE(numbers.mid(0, 3), (QStringList{甲, 乙, 丙}));
        const QByteArray first = gbk("SCWJ≌") + 甲.toLatin1() + gbk("≌1");
        f.server.silence(first);
        f.prompts.questionAnswers = {true, true};
        f.clickCell(1, 1);
        f.click(f.ui->删除文件);
        QVERIFY(f.waitForReceived(first));

        f.prompts.onShown = [&](const auto &shown) {
            if (shown.kind != u"question"_s)
                return;
            f.server.pushToClients(gbk("SCCG≌1"));
            QVERIFY(f.waitForPrompts(f.prompts.shown.size() + 1));
        };
        f.clickCell(2, 1);
        f.click(f.ui->删除文件);
        QVERIFY(f.waitForPrompts(4));
        QVERIFY(f.waitFor([&] { return f.rowOf(乙) < 0; }));
        QCOMPARE(f.receivedStartingWith(gbk("SCWJ")),
                 (QList<QByteArray>{first, gbk("SCWJ≌") + 乙.toLatin1() + gbk("≌1")}));
        const QString ask = u"确定要删除服务器上的文件和记录吗？"_s;
        QCOMPARE(f.prompts.texts(), (QStringList{ask, ask, u"文件名为：甲.doc 的文件和记录都已删除！"_s,
                                                 u"文件名为：乙.doc 的文件和记录都已删除！"_s}));
        numbers.removeFirst();
        numbers.removeFirst();
        QCOMPARE(f.column(0), numbers);
    }

    // Two deletions asked, 丙 (row 3, 丁 below it) and then 甲 (row 1). Their answers come back
    // to back, and the second is handled while the first one's box is open (the box runs the
    // window's events). Each removes its own file's row: 丙 and 甲 go, 丁 stays.
    void deletionAnsweredWhileAnotherBoxIsOpen()
    {
        ListFixture f;
        const QString 丁 = f.addFile(u"张老师"_s, u"丁.doc"_s, u"未审核"_s, u"未发布"_s);
        const QString 丙 = f.addFile(u"张老师"_s, u"丙.doc"_s, u"未审核"_s, u"未发布"_s);
        const QString 乙 = f.addFile(u"张老师"_s, u"乙.doc"_s, u"未审核"_s, u"未发布"_s);
        const QString 甲 = f.addFile(u"张老师"_s, u"甲.doc"_s, u"未审核"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QStringList numbers = f.column(0);
        QCOMPARE(numbers.mid(0, 4), (QStringList{甲, 乙, 丙, 丁}));
        f.server.silence(gbk("SCWJ≌") + 丙.toLatin1() + gbk("≌3"));
        f.server.silence(gbk("SCWJ≌") + 甲.toLatin1() + gbk("≌1"));
        f.prompts.questionAnswers = {true, true};
        f.clickCell(3, 1);
        f.click(f.ui->删除文件);
        f.clickCell(1, 1);
        f.click(f.ui->删除文件);
        QVERIFY(f.waitForReceived(gbk("SCWJ≌") + 甲.toLatin1() + gbk("≌1")));

        const QString gone丙 = u"文件名为：丙.doc 的文件和记录都已删除！"_s;
        f.prompts.onShown = [&](const auto &shown) {
            if (shown.text == gone丙)
                QVERIFY(f.waitForPrompts(f.prompts.shown.size() + 1));
        };
        f.server.pushToClients(gbk("SCCG≌3"));
        f.server.pushToClients(gbk("SCCG≌1"));
        QVERIFY(f.waitFor([&] { return f.list().gridRowCount() == numbers.size() - 1; }));
        QTest::qWait(50);
        const QString ask = u"确定要删除服务器上的文件和记录吗？"_s;
        QCOMPARE(f.prompts.texts(), (QStringList{ask, ask, gone丙, u"文件名为：甲.doc 的文件和记录都已删除！"_s}));
        numbers.removeAt(2);
        numbers.removeFirst();
        QCOMPARE(f.column(0), numbers);
        QCOMPARE(f.ui->状态1->text(), u"共"_s + QString::number(numbers.size()) + u"条记录"_s);
    }

    void publishedPage_data()
    {
        QTest::addColumn<QString>("publish");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("opened");
        QTest::newRow("published") << u"已发布"_s << QStringList{} << true;
        QTest::newRow("not yet") << u"未发布"_s << QStringList{u"文件还未发布!"_s} << false;
    }
    void publishedPage()
    {
        QFETCH(QString, publish);
        QFETCH(QStringList, boxes);
        QFETCH(bool, opened);
        ListFixture f;
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, u"已通过"_s, publish);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        f.clickCell(f.rowOf(number), 1);
        f.click(f.ui->打开网页);
        const QString page = u"openUrl http://127.0.0.1/fb/"_s + number + u".html"_s;
        if (opened) {
            QVERIFY(f.waitForReceived(gbk("DKFB≌") + number.toLatin1()));
            QVERIFY(f.waitFor([&] { return f.shell.calls.contains(page); }));
        } else {
            QTest::qWait(50);
            QVERIFY(f.receivedStartingWith(gbk("DKFB")).isEmpty());
        }
        QCOMPARE(f.prompts.texts(), boxes);
    }

    // A submitter's round: fetch, sort both ways, open a file, edit it in TEMP, submit the
    // change, delete another. With SUBMITTED_SHOTS set to a folder, the window is grabbed there
    // at every step, for a person to look at.
    void walkThrough()
    {
        ListFixture f;
        const QString rejected = f.addFile(u"张老师"_s, u"作文评语.doc"_s, u"未通过"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        const QString shots = qEnvironmentVariable("SUBMITTED_SHOTS");
        const auto shot = [&](const char *name) {
            if (!shots.isEmpty())
                f.window->grab().save(shots + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
        };
        QVERIFY(f.fetch());
        shot("1-fetched");
        f.clickTitle(2);
        QCOMPARE(f.column(2), (QStringList{u"2024-03-01 08:30:00"_s, u"2024-03-02 09:10:00"_s,
                                           u"2024-03-06 15:30:00"_s, u"2024-03-10 09:00:00"_s}));
        shot("2-sorted-ascending");
        f.clickTitle(2);
        QCOMPARE(f.column(2).first(), u"2024-03-10 09:00:00"_s);
        shot("3-sorted-descending");

        f.clickCell(f.rowOf(rejected), 1);
        f.click(f.ui->打开文件);
        QVERIFY(f.waitFor([&] { return f.shell.calls.contains(u"openFile "_s + f.tempPath(u"作文评语.doc"_s)); }));
        QCOMPARE(f.read(QStringLiteral("TEMP/作文评语.doc")), QByteArray("content\r\n"));
        QVERIFY(f.writeFile(QStringLiteral("TEMP/作文评语.doc"), QByteArray("content, edited\r\n")));
        shot("4-opened");

        f.prompts.questionAnswers = {true, true};
        f.click(f.ui->修改);
        QVERIFY(f.waitForReceived(gbk("CXSH≌") + rejected.toLatin1() + gbk("≌1")));
        shot("5-modified");
        QVERIFY(f.fetch()); // the file is back in review
        QCOMPARE(f.list().cellText(f.rowOf(rejected), 4), u"未审核"_s);

        const int other = f.rowOf(u"1"_s);
        f.clickCell(other, 1);
        f.click(f.ui->删除文件);
        QVERIFY(f.waitFor([&] { return f.rowOf(u"1"_s) < 0; }));
        shot("6-deleted");
        QCOMPARE(f.prompts.texts(),
                 (QStringList{u"您确定将[作文评语.doc] 的修改提交到服务器吗?"_s, u"文件[作文评语.doc] 上传成功!"_s,
                              u"确定要删除服务器上的文件和记录吗？"_s, u"文件名为：古诗教案.pdf 的文件和记录都已删除！"_s}));
    }

    // The refresh of one row goes unanswered and the user goes on; 修改 on another row then
    // meets the late answer for the first file, and no other. It is not taken for the second
    // row, which stays as it was, and the second file's copy is what goes up under the second
    // file's number.
    void lateRefreshAnswerStaysWithItsFile()
    {
        ListFixture f;
        const QString first = f.addFile(u"张老师"_s, u"甲.doc"_s, u"未审核"_s, u"未发布"_s);
        const QString second = f.addFile(u"张老师"_s, u"乙.doc"_s, u"未审核"_s, u"未发布"_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QVERIFY(f.writeFile(QStringLiteral("TEMP/甲.doc"), "first copy"));
        QVERIFY(f.writeFile(QStringLiteral("TEMP/乙.doc"), "second copy!"));
        f.timing.refreshRounds = 100;
        f.server.silence(gbk("NEWMSG≌") + first.toLatin1());
        f.server.script(gbk("NEWMSG≌") + second.toLatin1(), {refreshAnswer(f, first)});
        f.prompts.questionAnswers = {false, true};
        f.clickCell(f.rowOf(first), 1);
        f.click(f.ui->修改);
        const int row = f.rowOf(second);
        f.clickCell(row, 1);
        f.click(f.ui->修改);

        QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[甲.doc] 的修改提交到服务器吗?"_s,
                                                 u"您确定将[乙.doc] 的修改提交到服务器吗?"_s,
                                                 u"文件[乙.doc] 上传成功!"_s}));
        QCOMPARE(f.list().cellText(row, 0), second);
        QCOMPARE(f.list().cellText(row, 1), u"乙.doc"_s);
        QCOMPARE(f.receivedStartingWith("QQCSWJ"), QList<QByteArray>{modifyAnnouncement(12, "乙.doc", row, second)});
        docserver::DataStore stored = f.server.data();
        QCOMPARE(testfiles::readAll(stored.documentPath(*stored.findFile(second.toLatin1()))), QByteArray("second copy!"));
    }

    // Two files of one name in different columns (the second without a third level). The
    // refresh of the first goes unanswered; its late answer comes while the second one's
    // refresh waits. It is not taken for the second file: the row keeps its own cells (the
    // first file's approval among them would refuse the modify) and the copy goes up.
    void lateRefreshAnswerOfTheSameNameInOtherColumns()
    {
        ListFixture f;
        const QString first = f.addFile(u"张老师"_s, u"作业.doc"_s, u"已通过"_s, u"未发布"_s, u"一年级"_s);
        const QString second = f.addFile(u"张老师"_s, u"作业.doc"_s, u"未审核"_s, u"未发布"_s, u" "_s);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QVERIFY(f.writeFile(QStringLiteral("TEMP/作业.doc"), "edited"));
        f.timing.refreshRounds = 100;
        f.server.silence(gbk("NEWMSG≌") + first.toLatin1());
        f.server.script(gbk("NEWMSG≌") + second.toLatin1(), {refreshAnswer(f, first)});
        f.prompts.questionAnswers = {true};
        f.clickCell(f.rowOf(first), 1);
        f.click(f.ui->修改);
        const int row = f.rowOf(second);
        f.clickCell(row, 1);
        f.click(f.ui->修改);

        QCOMPARE(f.prompts.texts(), (QStringList{u"文件已通过，不能修改！"_s, u"您确定将[作业.doc] 的修改提交到服务器吗?"_s,
                                                 u"文件[作业.doc] 上传成功!"_s}));
        QCOMPARE(f.list().cellText(row, 4), u"未审核"_s);
        QCOMPARE(f.list().cellText(row, 11), u" "_s);
        QCOMPARE(f.receivedStartingWith("QQCSWJ"), QList<QByteArray>{modifyAnnouncement(6, "作业.doc", row, second)});
    }

    // The user opens the file (a double click on its row: the tab's buttons are off meanwhile)
    // while its edited copy goes up. The copy the upload reads counts as open: the box says so,
    // the copy stays as the user saved it and nothing is asked of the server. Once the upload
    // has ended, the file can be opened again.
    void openingTheFileWhoseCopyGoesUp()
    {
        ListFixture f;
        UnansweredModify m;
        QVERIFY(openWithUnansweredModify(f, u"未审核"_s, m));
        f.timing.uploadRounds = 100;
        f.prompts.questionAnswers = {true};
        bool opened = false;
        QTimer::singleShot(0, f.window.get(), [&] {
            QVERIFY(f.waitForReceived(m.announcement));
            f.doubleClickCell(m.row, 1);
            opened = true;
        });
        f.clickCell(m.row, 1);
        f.click(f.ui->修改);
        QVERIFY(opened);
        QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s, u"本地此文件未关闭"_s,
                                                 u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s}));
        QCOMPARE(f.read(QStringLiteral("TEMP/作业.doc")), QByteArray("edited"));
        QCOMPARE(f.receivedStartingWith(gbk("请求下载")), QList<QByteArray>{});

        f.doubleClickCell(m.row, 1);
        QVERIFY(f.waitFor([&] { return f.read(QStringLiteral("TEMP/作业.doc")) == "content\r\n"; }));
        QCOMPARE(f.receivedStartingWith(gbk("请求下载")).size(), 1);
    }

    // A click on 修改 that gets through while the edited copy uploads (as when a fetched list
    // gives the list's buttons back) starts nothing: one refresh, one question, one announcement.
    void modifyAgainDuringTheUploadDoesNothing()
    {
        ListFixture f;
        UnansweredModify m;
        QVERIFY(openWithUnansweredModify(f, u"未审核"_s, m));
        f.timing.uploadRounds = 100;
        f.prompts.questionAnswers = {true, true};
        QTimer::singleShot(0, f.window.get(), [&] {
            QVERIFY(f.waitForReceived(m.announcement));
            Q_EMIT f.ui->修改->clicked();
        });
        f.clickCell(m.row, 1);
        f.click(f.ui->修改);
        QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s,
                                                 u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s}));
        QCOMPARE(f.receivedStartingWith("QQCSWJ").size(), 1);
        QCOMPARE(f.receivedStartingWith(gbk("NEWMSG")).size(), 1);
        QVERIFY(f.ui->修改->isEnabled());
    }

    // Closing the window while the edited copy uploads ends the wait without a box and lets
    // the copy go; closing it during a download lets the downloaded file go.
    void closingLetsTheWindowsFilesGo()
    {
        ListFixture f;
        UnansweredModify m;
        QVERIFY(openWithUnansweredModify(f, u"未审核"_s, m));
        f.prompts.questionAnswers = {true};
        const core::SubmissionState &state = f.state->submission;
        bool openBeforeClose = false;
        QTimer::singleShot(0, f.window.get(), [&] {
            QVERIFY(f.waitForReceived(m.announcement));
            openBeforeClose = state.submissionUpload.fileHandle && state.submissionUpload.fileHandle->isOpen();
            f.window->close();
        });
        f.clickCell(m.row, 1);
        f.click(f.ui->修改);
        QVERIFY(openBeforeClose);
        QVERIFY(!f.window->isVisible());
        QVERIFY(!state.submissionUpload.fileHandle);
        QCOMPARE(f.prompts.texts(), QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s});

        // A download whose first chunk never comes holds its file open until the close.
        f.window.reset();
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        f.server.silence(gbk("下载开始≌1"));
        const qsizetype from = f.received().size();
        f.clickCell(f.rowOf(m.number), 1);
        f.click(f.ui->打开文件);
        QVERIFY(f.server.waitForReceived(gbk("下载开始≌1"), 10000, from));
        QVERIFY(state.submissionDownload.fileHandle);
        f.window->close();
        QVERIFY(!state.submissionDownload.fileHandle);
        QVERIFY(!state.submissionDownload.active);
    }

    // The connection drops in the middle of a modify upload, or of a download: the transfer
    // ends at once, the modify with its failure box and no "CXSH", the download letting its
    // file go; the tab's status line says what happened.
    void lostConnectionEndsTheTransfer_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::newRow("modify") << true;
        QTest::newRow("download") << false;
    }
    void lostConnectionEndsTheTransfer()
    {
        QFETCH(bool, modify);
        ListFixture f;
        const QByteArray content = testfiles::noise(1300000, 9);
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, u"未通过"_s, u"未发布"_s, u"一年级"_s, content);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        QVERIFY(f.writeFile(QStringLiteral("TEMP/作业.doc"), content));
        f.server.disconnectAfterChunks(1);
        f.prompts.questionAnswers = {true};
        f.clickCell(f.rowOf(number), 1);
        if (modify) {
            f.click(f.ui->修改);
            QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s,
                                                     u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s}));
            QVERIFY(!f.state->submission.submissionUpload.fileHandle);
            QVERIFY(f.ui->修改->isEnabled());
        } else {
            f.click(f.ui->打开文件);
            QVERIFY(f.waitFor([&] { return f.ui->状态1->text() == core::connectionLostText(); }));
            QVERIFY(!f.state->submission.submissionDownload.fileHandle);
            QVERIFY(!f.state->submission.submissionDownload.active);
            QVERIFY(!f.ui->进度条2->isVisible());
        }
        QCOMPARE(f.ui->状态1->text(), core::connectionLostText());
        QVERIFY(!contains(f.received(), gbk("CXSH")));
    }

    // 修改 on 作业.doc while its download (打开文件) is halfway in: the half file is no edited
    // copy. The modify fails as for a copy that cannot be opened, and the server keeps its file.
    void modifyOfAHalfDownload()
    {
        ListFixture f;
        const QByteArray content = testfiles::noise(1300000, 21);
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, u"未审核"_s, u"未发布"_s, u"一年级"_s, content);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        halfdownload::holdNextDownload(f.server, content);
        f.clickCell(f.rowOf(number), 1);
        f.click(f.ui->打开文件);
        QVERIFY(halfdownload::firstChunkTaken(f.server));
        f.prompts.questionAnswers = {true};
        f.click(f.ui->修改);
        QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s,
                                                 u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s}));
        QCOMPARE(f.prompts.shown.last().title, u"上传失败"_s);
        QVERIFY(!contains(f.received(), gbk("QQCSWJ")));
        docserver::DataStore stored = f.server.data();
        QCOMPARE(testfiles::readAll(stored.documentPath(*stored.findFile(number.toLatin1()))), content);
        QVERIFY(!QFile::exists(f.tempPath(u"作业.doc"_s)));
    }

    void cutShortDownloadIsNoEditedCopy_data()
    {
        QTest::addColumn<bool>("lost"); // else the window is closed mid-download
        QTest::newRow("window closed") << false;
        QTest::newRow("connection lost") << true;
    }

    // A download cut short, by closing the window or by losing the connection, leaves nothing
    // in TEMP: 修改 on that file, once the window is open again, fails as for a missing copy and
    // the server keeps its file.
    void cutShortDownloadIsNoEditedCopy()
    {
        QFETCH(bool, lost);
        ListFixture f;
        const QByteArray content = testfiles::noise(1300000, 22);
        const QString number = f.addFile(u"张老师"_s, u"作业.doc"_s, u"未审核"_s, u"未发布"_s, u"一年级"_s, content);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        if (lost)
            f.server.disconnectAfterChunks(1);
        else
            halfdownload::holdNextDownload(f.server, content);
        f.clickCell(f.rowOf(number), 1);
        f.click(f.ui->打开文件);
        if (lost)
            QVERIFY(f.waitFor([&] { return f.ui->状态1->text() == core::connectionLostText(); }));
        else
            QVERIFY(halfdownload::firstChunkTaken(f.server));
        f.window->close();
        QCOMPARE(halfdownload::entries(f.services.tempFolder()), QStringList{});

        f.window.reset();
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        f.prompts.questionAnswers = {true};
        f.clickCell(f.rowOf(number), 1);
        f.click(f.ui->修改);
        QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[作业.doc] 的修改提交到服务器吗?"_s,
                                                 u"文件[作业.doc] 上传失败！请确认文件保存并关闭！"_s}));
        QVERIFY(!contains(f.received(), gbk("QQCSWJ")));
        docserver::DataStore stored = f.server.data();
        QCOMPARE(testfiles::readAll(stored.documentPath(*stored.findFile(number.toLatin1()))), content);
    }

    // While 打开文件 fetches 教案.doc into TEMP, the import tab takes TEMP/教案.doc and 提交 goes:
    // the half file is neither uploaded nor registered; its item ends as a file that cannot be
    // read.
    void importOfAHalfDownload()
    {
        ListFixture f;
        const QByteArray content = testfiles::noise(1300000, 23);
        const QString number = f.addFile(u"张老师"_s, u"教案.doc"_s, u"未审核"_s, u"未发布"_s, u"二年级"_s, content);
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        halfdownload::holdNextDownload(f.server, content);
        f.clickCell(f.rowOf(number), 1);
        f.click(f.ui->打开文件);
        QVERIFY(halfdownload::firstChunkTaken(f.server));
        f.ui->选择夹1->setCurrentIndex(0);
        f.prompts.openFilesAnswers << QStringList{f.tempPath(u"教案.doc"_s)};
        f.click(f.ui->导入按钮);
        platform::Grid *grid = f.ui->高级表格1;
        QCOMPARE(grid->gridRowCount(), 2);
        const QStringList cells{u"教学资源"_s, u"语文"_s, u"一年级"_s, u".pdf"_s, u"李主任"_s};
        for (int c = 1; c <= cells.size(); ++c)
            grid->setCellText(1, c, cells.at(c - 1));
        f.prompts.questionAnswers = {true};
        f.click(f.ui->提交);
        QVERIFY(f.waitFor([&] { return f.ui->提交->isEnabled(); }, 30000));
        QCOMPARE(f.ui->下载框->topLevelItem(0)->text(2), u"文件错误！"_s);
        QVERIFY(!contains(f.received(), gbk("QQCSWJ")));
        QVERIFY(!contains(f.received(), gbk("DJ≌")));
        const docserver::DataStore stored = f.server.data();
        QCOMPARE(std::count_if(stored.files.begin(), stored.files.end(),
                               [](const docserver::FileRecord &r) { return r.fileName == gbk("教案.doc"); }),
                 1);
    }

    // Without a file row under the cursor (none yet, or the title row after a click on it) the
    // four buttons do nothing at all.
    void noFileRowNoAction()
    {
        ListFixture f;
        QVERIFY(f.open(u"张老师"_s));
        QVERIFY(f.fetch());
        f.prompts.questionAnswers = {true, true, true, true};
        for (bool onTitle : {false, true}) {
            if (onTitle)
                f.clickTitle(2);
            const qsizetype from = f.received().size();
            for (QPushButton *b : {f.ui->修改, f.ui->删除文件, f.ui->打开网页, f.ui->打开文件})
                f.click(b);
            QTest::qWait(50);
            QVERIFY(f.prompts.shown.isEmpty());
            QCOMPARE(f.received().size(), from);
        }
    }
};

QTEST_MAIN(TestSubmittedWindow)
#include "tst_submittedwindow.moc"
