// The review window as a reviewer sees it: its columns and title by mode and level, the two
// lists, the sort, the chosen file, the buttons while a request is out, and closing it.
#include "reviewfixture.h"

#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QLabel>
#include <QFrame>
#include <QProgressBar>
#include <QScreen>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

using wire::gbk;

namespace {
// Level names given to the fixture's open as the reviewer's level. The mode the double runs in is
// set apart with setReviewMode, so a level and a mode can disagree, as the "one level,
// second-level user" row has it.
const QString L1 = QStringLiteral("一级审核");
const QString L2 = QStringLiteral("二级审核");
} // namespace

// Each slot builds its own ReviewFixture, so no window, double or state is carried from one case
// to the next.
class TestReviewWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensByModeAndLevel_data();
    void opensByModeAndLevel();
    void failedConnectLeavesButtonsDisabledAfterARequest();
    void listFillsLastRecordFirstWithColours();
    void emptyListOfEitherKind_data();
    void emptyListOfEitherKind();
    void badListIsAskedForAgain();
    void recordsOfAnotherSizeAreSkipped();
    void headerClickSortsAndMarks();
    void cursorNamesTheChosenFile();
    void closingStopsABatchApproval();
    void escapeKeepsTheWindow();
    void narrowScreenLayout();
};

// In one-level mode the title stays 文件审核管理 whatever the user's level, and columns 6 and 7 get no
// width. In two-level mode the title follows the level, column 4's header becomes 一级审核 and columns
// 6 and 7 are shown.
void TestReviewWindow::opensByModeAndLevel_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("title4");
    QTest::addColumn<bool>("secondLevelShown");
    QTest::newRow("one level") << gbk("一级审核") << u"李主任"_s << L1 << u"文件审核管理"_s << u"审核状态"_s << false;
    QTest::newRow("one level, second-level user") << gbk("一级审核") << u"王校长"_s << L2 << u"文件审核管理"_s
                                                  << u"审核状态"_s << false;
    QTest::newRow("two levels, first") << gbk("二级审核") << u"李主任"_s << L1 << u"一级审核管理"_s << u"一级审核"_s
                                       << true;
    QTest::newRow("two levels, second") << gbk("二级审核") << u"王校长"_s << L2 << u"二级审核管理"_s << u"一级审核"_s
                                        << true;
}

void TestReviewWindow::opensByModeAndLevel()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, user);
    QFETCH(QString, level);
    QFETCH(QString, title);
    QFETCH(QString, title4);
    QFETCH(bool, secondLevelShown);
    ReviewFixture f;
    f.server.setReviewMode(mode);
    QVERIFY(f.open(user, level));
    QCOMPARE(f.window->windowTitle(), title);
    QCOMPARE(f.status(), u"连接服务器成功!"_s);
    QVERIFY(f.buttonsEnabled());
    QVERIFY(!f.control<platform::Grid>("显示表格1")->isVisible());
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    // The hidden grid 显示表格1 must carry the same 14-column header row as the shown one, with the
    // same widths.
    for (platform::Grid *grid : {f.control<platform::Grid>("显示表格"), f.control<platform::Grid>("显示表格1")}) {
        QCOMPARE(grid->gridRowCount(), 1);
        QCOMPARE(grid->gridColumnCount(), 14);
        QCOMPARE(grid->cellText(0, 4), title4);
        QCOMPARE(grid->cellText(0, 13), u"三级栏目"_s);
        QCOMPARE(grid->gridColumnWidth(6) > 0, secondLevelShown);
        QCOMPARE(grid->gridColumnWidth(7) > 0, secondLevelShown);
        QCOMPARE(grid->gridColumnWidth(1), 200);
    }
    // Nothing is sent on connecting.
    QVERIFY(f.server.waitForClients(1));
    QCOMPARE(f.received(), QList<QByteArray>{});
}

void TestReviewWindow::failedConnectLeavesButtonsDisabledAfterARequest()
{
    ReviewFixture f;
    // With the connect failed the buttons still start enabled. A list request then disables them,
    // and with no reply to come they stay disabled after the 100 ms wait.
    f.session().setServerPort(1); // nothing listens there
    QVERIFY(f.open(u"李主任"_s, L1));
    QCOMPARE(f.status(), u"连接服务器失败，请与管理员联系……"_s);
    QVERIFY(f.buttonsEnabled());
    QTest::mouseClick(f.button("获取未审列表"), Qt::LeftButton);
    QVERIFY(f.buttonsDisabled());
    QTest::qWait(100);
    QVERIFY(f.buttonsDisabled());
}

void TestReviewWindow::listFillsLastRecordFirstWithColours()
{
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"李主任"_s, L1));
    // Emptying the status first means the wait below can only pass on the text the list itself
    // writes.
    f.control<QLabel>("状态")->clear();
    QTest::mouseClick(f.button("获取已审列表"), Qt::LeftButton);
    QVERIFY(f.buttonsDisabled());
    QVERIFY(f.waitFor([&] { return f.status().startsWith(u"共"_s); }));
    // 获取已审列表 sends one SHLB request with YS, the reviewer's level and the user name, and nothing
    // else.
    QCOMPARE(f.received(), QList<QByteArray>{gbk("SHLB≌YS≌一级审核≌李主任")});
    QCOMPARE(f.status(), u"共5条记录。单击表头可排序。"_s);
    QVERIFY(f.buttonsEnabled());
    QVERIFY(!f.control<platform::Grid>("显示表格1")->isVisible());
    // Files 2 to 6 in the payload: the last one is row 1.
    QCOMPARE(f.column(0), (QStringList{u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s}));
    // File 5 passed the first level and failed the second. 已通过 is drawn 0x008000 and 未通过 0x0000FF,
    // column 8 carries the reason, and file 2's column 6 keeps colour 0.
    const int rejectedAtSecond = f.rowOf(u"5"_s);
    QCOMPARE(f.grid().cellText(rejectedAtSecond, 4), u"已通过"_s);
    QCOMPARE(f.grid().cellTextColor(rejectedAtSecond, 4), quint32(0x008000));
    QCOMPARE(f.grid().cellText(rejectedAtSecond, 6), u"未通过"_s);
    QCOMPARE(f.grid().cellTextColor(rejectedAtSecond, 6), quint32(0x0000FF));
    QCOMPARE(f.grid().cellText(rejectedAtSecond, 8), u"视频太长"_s);
    QCOMPARE(f.grid().cellTextColor(f.rowOf(u"2"_s), 6), quint32(0));
}

void TestReviewWindow::emptyListOfEitherKind_data()
{
    QTest::addColumn<QByteArray>("reply");
    // The second row replies with the reviewed kind to a request for the unreviewed list; either
    // empty reply must leave only the header row.
    QTest::newRow("unreviewed") << listreply::listReply(gbk("SHLBCG≌WS"), {});
    QTest::newRow("reviewed, though the unreviewed was asked for") << listreply::listReply(gbk("SHLBCG≌YS"), {});
}

void TestReviewWindow::emptyListOfEitherKind()
{
    QFETCH(QByteArray, reply);
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    // The first list gives two file rows under the header; the scripted empty reply must then take
    // the grid back to one row.
    QCOMPARE(f.grid().gridRowCount(), 3);
    f.server.script(gbk("SHLB≌WS≌一级审核≌李主任"), {reply});
    QVERIFY(f.loadList());
    QCOMPARE(f.grid().gridRowCount(), 1);
    QCOMPARE(f.status(), u"共0条记录。单击表头可排序。"_s);
    QVERIFY(f.buttonsEnabled());
}

void TestReviewWindow::badListIsAskedForAgain()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    // The double spoils the list's digest twice. Each time the window sends the same request
    // again, so three requests go out, and the third reply fills the header plus five files.
    f.server.failListDigest(2);
    QVERIFY(f.loadList(true));
    const QByteArray request = gbk("SHLB≌YS≌一级审核≌李主任");
    QCOMPARE(f.received(), (QList<QByteArray>{request, request, request}));
    QCOMPARE(f.grid().gridRowCount(), 6);
}

void TestReviewWindow::recordsOfAnotherSizeAreSkipped()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true)); // files 6, 5, 4, 3, 2 from the top
    QStringList kept; // columns 10 to 13 of rows 1 and 2, which no emptying reaches
    for (int r = 1; r <= 2; ++r)
        for (int c = 10; c < 14; ++c)
            kept << f.grid().cellText(r, c);

    // Builds a record of `fields` fields named 新0, 新1 and so on. Field 4 is 未通过, so the colour
    // check has a known text.
    const auto record = [](int fields) {
        QList<QByteArray> out;
        for (int c = 0; c < fields; ++c)
            out << gbk("新") + QByteArray::number(c);
        out[4] = gbk("未通过");
        return listreply::listRecord(out);
    };
    // The last record fills row 1, so the 15-field record lands on row 1, 13 on row 2 and 14 on
    // row 3. Only the 14-field record is written out, yet the status still counts 3 records. Rows
    // 1 and 2 lose columns 0 to 9 and keep columns 10 to 13 from the earlier list.
    const QByteArray payload = record(14) + record(13) + record(15); // rows 3, 2, 1
    f.server.script(gbk("SHLB≌WS≌一级审核≌李主任"),
                    {listreply::listReply(gbk("SHLBCG≌WS"), payload)});
    QVERIFY(f.loadList());
    QCOMPARE(f.grid().gridRowCount(), 4);
    QCOMPARE(f.status(), u"共3条记录。单击表头可排序。"_s);
    QCOMPARE(f.grid().cellText(3, 0), u"新0"_s);
    QCOMPARE(f.grid().cellText(3, 13), u"新13"_s);
    QCOMPARE(f.grid().cellTextColor(3, 4), quint32(0x0000FF));
    QStringList left;
    for (int r = 1; r <= 2; ++r) {
        for (int c = 0; c < 10; ++c)
            QCOMPARE(f.grid().cellText(r, c), QString());
        for (int c = 10; c < 14; ++c)
            left << f.grid().cellText(r, c);
    }
    QCOMPARE(left, kept);
}

void TestReviewWindow::headerClickSortsAndMarks()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true)); // files 6, 5, 4, 3, 2 from the top
    auto clickTitle = [&](int c) {
        QHeaderView *titles = f.grid().horizontalHeader();
        // Clicks 5 px inside the section, halfway down the header, so the click falls on that
        // column's title and not on a border.
        const QPoint at(titles->sectionViewportPosition(c) + 5, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    };
    // The first click flips the window's single sort flag, so its direction is the opposite of the
    // flag as it stands now.
    const bool ascendingFirst = !f.state->review.reviewSortAscending;
    clickTitle(2); // submit time
    QCOMPARE(f.grid().cellText(0, 2), ascendingFirst ? u"提交时间▲"_s : u"提交时间▼"_s);
    const QStringList first = f.column(0);
    clickTitle(0);
    // One direction flag for every column: the next click goes the other way.
    QCOMPARE(f.grid().cellText(0, 2), u"提交时间"_s);
    QCOMPARE(f.grid().cellText(0, 0), ascendingFirst ? u"文件编号▼"_s : u"文件编号▲"_s);
    QCOMPARE(f.column(0), ascendingFirst ? (QStringList{u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s})
                                         : (QStringList{u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    // By submit time: 4 (2024-02-25) is the oldest, then 2, 3, 5, 6.
    QCOMPARE(first, ascendingFirst ? (QStringList{u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"6"_s})
                                   : (QStringList{u"6"_s, u"5"_s, u"3"_s, u"2"_s, u"4"_s}));
    // The colours went with the texts: every status cell is coloured by its own text again.
    for (int r = 1; r < f.grid().gridRowCount(); ++r)
        for (int c : {4, 6})
            QCOMPARE(f.grid().cellTextColor(r, c), f.grid().cellText(r, c) == u"已通过"_s   ? quint32(0x008000)
                                                   : f.grid().cellText(r, c) == u"未通过"_s ? quint32(0x0000FF)
                                                                                             : quint32(0));
}

void TestReviewWindow::cursorNamesTheChosenFile()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    // Putting the cursor on any column of row 3 names the file from that row's column 1 in the
    // status line.
    f.grid().setCursorCell(3, 5);
    QCOMPARE(f.status(), u"当前选中文件："_s + f.grid().cellText(3, 1));
    QCOMPARE(f.grid().cellText(3, 1), u"开学通知.pdf"_s);
}

void TestReviewWindow::closingStopsABatchApproval()
{
    ReviewFixture f;
    // The administrator's waiting list has seven files. Selecting rows 1 to 7 across all 14
    // columns puts every one of them into the batch.
    QVERIFY(f.openAllWaitingAsAdmin());
    QCOMPARE(f.grid().gridRowCount(), 8);
    f.grid().selectCells(1, 0, 7, 13);
    // The close comes in the events the batch runs after its first row.
    f.click("通过");
    // A zero-delay timer with the window as context queues the close into the event loop. The
    // batch turns that loop after its first row, so the close lands between rows.
    QTimer::singleShot(0, f.window.get(), [&] { f.window->close(); });
    QVERIFY(f.waitFor([&] { return !f.window->isVisible(); }));
    // The first row's approval reaches the double on its own thread, in its own time; then no
    // other follows.
    QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith(gbk("SHWJ≌")); }));
    QTest::qWait(200);
    QCOMPARE(f.receivedStartingWith(gbk("SHWJ≌")).size(), 1);
    // After the close the batch flag is down and the review connection is no longer connected.
    QVERIFY(!f.state->review.batchApproving);
    QVERIFY(!f.state->review.reviewConnection->isConnected());
}

// Escape is no way out of the window: the list, the connection and the window stay.
void TestReviewWindow::escapeKeepsTheWindow()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    const QStringList files = f.column(0);
    QVERIFY(f.choose(u"7"_s));
    // Escape goes both to the grid's viewport and to the window, so neither the grid's key
    // handling nor the window's closes it.
    f.grid().setFocus();
    QTest::keyClick(f.grid().viewport(), Qt::Key_Escape);
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    QVERIFY(f.window->isVisible());
    QVERIFY(f.state->review.reviewConnection->isConnected());
    QCOMPARE(f.column(0), files);
    // The chosen file stays chosen: the status still names the file in row 1.
    QCOMPARE(f.status(), u"当前选中文件："_s + f.grid().cellText(1, 1));
}

void TestReviewWindow::narrowScreenLayout()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    // The grids' widths and the frame's place follow the screen's width, not the window's. Below
    // 1280 px the grids are 850 wide with the frame at 880; otherwise they are 1088 wide with the
    // frame at 1120. The short wait lets the resize events run.
    f.window->resize(1280, 673);
    QTest::qWait(20);
    const bool narrow = f.window->screen()->geometry().width() < 1280;
    for (platform::Grid *grid : {f.control<platform::Grid>("显示表格"), f.control<platform::Grid>("显示表格1")})
        QCOMPARE(grid->width(), narrow ? 850 : 1088);
    QCOMPARE(f.control<QFrame>("外形框2")->x(), narrow ? 880 : 1120);
    // 按钮2 is a child of 外形框2, so it moves with that frame.
    QCOMPARE(f.button("按钮2")->parentWidget(), f.control<QFrame>("外形框2"));
}

// QTEST_MAIN makes the application and runs each private slot in turn. The moc include supplies
// the Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestReviewWindow)
#include "tst_reviewwindow.moc"
