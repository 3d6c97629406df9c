// The list's own rules on a real grid: what a header click does to titles, rows and colours,
// which row stays selected, and how a refresh reply rewrites a row.
#include "platform/grid.h"
#include "submission/submittedlist.h"
#include "support/gridtext.h"
#include "support/listreply.h"
#include "wire/gbk.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace submission;
using platform::Grid;
using wire::gbk;

namespace {

constexpr quint32 kRed = 0x0000FF;

const QStringList kTitles = {u"文件编号"_s, u"文件名称"_s, u"提交时间"_s, u"提交人"_s, u"审核状态"_s, u"二级审核"_s,
                             u"审核未通过原因"_s, u"发布状态"_s, u"发布时间"_s, u"一级栏目"_s, u"二级栏目"_s,
                             u"三级栏目"_s};

// One data row per key: the key in `keyColumn`, the row's own tag "r<i>" in column 3, its
// status in column 4, the rest filled so that every cell can be followed.
void fill(Grid &grid, const QStringList &keys, int keyColumn, const QStringList &statuses = {})
{
    grid.setGridColumnCount(13);
    grid.setGridRowCount(int(keys.size()) + 1);
    for (int c = 0; c < kTitles.size(); ++c)
        grid.setCellText(0, c, kTitles.at(c));
    for (int i = 1; i <= keys.size(); ++i) {
        for (int c = 0; c < 13; ++c)
            grid.setCellText(i, c, QStringLiteral("c%1r%2").arg(c).arg(i));
        grid.setCellText(i, 3, QStringLiteral("r%1").arg(i));
        grid.setCellText(i, 4, statuses.value(i - 1, u"未审核"_s));
        grid.setCellText(i, keyColumn, keys.at(i - 1));
    }
}

// The tags of the data rows from top to bottom, e.g. "r1 r2 r5 r3 r4".
QString order(const Grid &grid) { return gridtext::columnTexts(grid, 3, 1).join(u' '); }

QStringList titles(const Grid &grid) { return gridtext::titles(grid, int(kTitles.size())); }

// A click on the title of `column`, the cursor moving there first as it does in the grid.
void clickTitle(Grid &grid, int column, bool &flag)
{
    grid.setCursorCell(0, column);
    onSubmittedHeaderClicked(grid, column, flag);
}
} // namespace

class TestSubmittedList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A run of clicks from the program's start: the rows after each click, the titles after
    // the last, and the flag that stays behind for the next opening.
    void clicks_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("keyColumn");
        QTest::addColumn<QList<int>>("clickedColumns");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<int>("arrowColumn");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<bool>("flag");

        // Chinese titles compare by their characters' code points: 丙 < 乙 < 甲.
        const QStringList abc = {u"乙"_s, u"丙"_s, u"甲"_s};
        QTest::newRow("first click ascending")
            << QStringList{u"b"_s, u"c"_s, u"a"_s} << 2 << QList<int>{2} << QStringList{u"r3 r1 r2"_s} << 2
            << u"▲"_s << true;
        QTest::newRow("second click descending")
            << QStringList{u"b"_s, u"c"_s, u"a"_s} << 2 << QList<int>{2, 2}
            << QStringList{u"r3 r1 r2"_s, u"r2 r1 r3"_s} << 2 << u"▼"_s << false;
        QTest::newRow("one direction for all columns")
            << QStringList{u"b"_s, u"c"_s, u"a"_s} << 2 << QList<int>{0, 2}
            << QStringList{u"r1 r2 r3"_s, u"r2 r1 r3"_s} << 2 << u"▼"_s << false;
        QTest::newRow("ties ascending are not stable")
            << QStringList{u"a"_s, u"a"_s, u"a"_s, u"b"_s, u"a"_s} << 6 << QList<int>{6}
            << QStringList{u"r1 r2 r5 r3 r4"_s} << 6 << u"▲"_s << true;
        QTest::newRow("ties descending reverse exactly")
            << QStringList{u"a"_s, u"a"_s, u"a"_s, u"b"_s, u"a"_s} << 6 << QList<int>{6, 6}
            << QStringList{u"r1 r2 r5 r3 r4"_s, u"r4 r3 r5 r2 r1"_s} << 6 << u"▼"_s << false;
        QTest::newRow("numbers as texts outside column 1")
            << QStringList{u"10"_s, u"9"_s, u"100"_s} << 0 << QList<int>{0} << QStringList{u"r1 r3 r2"_s} << 0
            << u"▲"_s << true;
        QTest::newRow("numbers as numbers in column 1")
            << QStringList{u"10"_s, u"9"_s, u"100"_s} << 1 << QList<int>{1} << QStringList{u"r2 r1 r3"_s} << 1
            << u"▲"_s << true;
        QTest::newRow("one data row only moves the arrow")
            << QStringList{u"x"_s} << 2 << QList<int>{2, 8} << QStringList{u"r1"_s, u"r1"_s} << 8 << u"▼"_s << false;
        QTest::newRow("three clicks") << abc << 9 << QList<int>{9, 9, 9}
                                      << QStringList{u"r2 r1 r3"_s, u"r3 r1 r2"_s, u"r2 r1 r3"_s} << 9 << u"▲"_s
                                      << true;
    }
    void clicks()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, keyColumn);
        QFETCH(QList<int>, clickedColumns);
        QFETCH(QStringList, orders);
        QFETCH(int, arrowColumn);
        QFETCH(QString, arrow);
        QFETCH(bool, flag);

        Grid grid;
        fill(grid, keys, keyColumn);
        bool ascending = false; // as at program start
        for (int i = 0; i < clickedColumns.size(); ++i) {
            clickTitle(grid, clickedColumns.at(i), ascending);
            QCOMPARE(order(grid), orders.at(i));
        }
        QCOMPARE(ascending, flag);
        QStringList expected = kTitles;
        expected[arrowColumn] += arrow;
        QCOMPARE(titles(grid), expected);
        QCOMPARE(grid.cellText(1, 12).isEmpty(), false); // the untitled column moves with its row
    }

    // The arrow and the compare kind follow the cursor, the key is the clicked column.
    void cursorApartFromClick()
    {
        Grid grid;
        fill(grid, {u"10"_s, u"9"_s, u"100"_s}, 0);
        grid.setCursorCell(2, 1);
        bool ascending = false;
        onSubmittedHeaderClicked(grid, 0, ascending);
        QCOMPARE(order(grid), u"r2 r1 r3"_s); // 9, 10, 100: compared as numbers
        QCOMPARE(grid.cellText(0, 1), u"文件名称▲"_s);
        QCOMPARE(grid.cellText(0, 0), u"文件编号"_s);
    }

    void noCursorSortsWithoutArrow()
    {
        Grid grid;
        fill(grid, {u"b"_s, u"c"_s, u"a"_s}, 2);
        grid.setCellText(0, 5, u"二级审核▲"_s);
        bool ascending = true;
        onSubmittedHeaderClicked(grid, 2, ascending);
        QVERIFY(!ascending);
        QCOMPARE(titles(grid), kTitles);
        QCOMPARE(order(grid), u"r2 r1 r3"_s);
    }

    void coloursFollowTheTexts()
    {
        Grid grid;
        fill(grid, {u"b"_s, u"c"_s, u"a"_s}, 2, {u"未通过"_s, u"已通过"_s, u"未审核"_s});
        grid.setCellText(2, 5, u"未通过"_s);
        grid.setCellTextColor(1, 4, kRed);
        grid.setCellTextColor(2, 5, kRed);
        bool ascending = false;
        clickTitle(grid, 2, ascending);
        QCOMPARE(order(grid), u"r3 r1 r2"_s);
        for (int r = 1; r <= 3; ++r)
            for (int c : {4, 5})
                QCOMPARE(grid.cellTextColor(r, c), grid.cellText(r, c) == u"未通过"_s ? kRed : 0u);
        QCOMPARE(grid.cellTextColor(2, 4), kRed);
        QCOMPARE(grid.cellTextColor(3, 5), kRed);
    }

    void selectedName()
    {
        Grid grid;
        fill(grid, {u"b"_s, u"c"_s}, 2);
        QVERIFY(!selectedFileNameText(grid));
        grid.setCursorCell(2, 6);
        QCOMPARE(*selectedFileNameText(grid), u"当前选中文件：c1r2"_s);
        bool ascending = false;
        clickTitle(grid, 1, ascending);
        QCOMPARE(*selectedFileNameText(grid), u"当前选中文件：文件名称▲"_s);
        QVERIFY(!cursorDataRow(grid)); // the title row holds no file
    }

    // A reply's records over an earlier list: the last record first, twelve fields shown, a
    // record of fewer fields skipped with its row's columns 0 to 8 emptied and the column levels
    // of the earlier list left, rejected statuses red and any other black.
    void fillFromTheReply()
    {
        const auto record = [](const char *number, const char *first, const char *second, const char *level,
                               int fields = 12) {
            QList<QByteArray> f = {gbk(number), gbk(number) + ".pdf", "2026-5-1", gbk("张老师"), gbk(first), gbk(second),
                                   " ", gbk("未发布"), " ", gbk(level), gbk(level), gbk(level), gbk("多余")};
            return listreply::listRecord(f.mid(0, fields));
        };
        Grid grid;
        grid.setGridColumnCount(12);
        fillSubmittedRows(grid, record("9", "未通过", "未通过", "旧") + record("8", "未通过", "未审核", "旧")
                                    + record("7", "未审核", "未通过", "旧"));
        QCOMPARE(grid.cellTextColor(1, 4), 0u);

        fillSubmittedRows(grid, gbk("前导") + record("1", "未审核", "未审核", "新", 11)
                                    + record("2", "已通过", "未通过", "新", 13) + record("3", "未通过", "已通过", "新"));
        QCOMPARE(grid.gridRowCount(), 4);
        const auto row = [&grid](int r) { return gridtext::rowText(grid, r); };
        QCOMPARE(row(1), u"3|3.pdf|2026-5-1|张老师|未通过|已通过| |未发布| |新|新|新"_s);
        QCOMPARE(row(2), u"2|2.pdf|2026-5-1|张老师|已通过|未通过| |未发布| |新|新|新"_s);
        QCOMPARE(row(3), u"|||||||||旧|旧|旧"_s);
        QCOMPARE(grid.cellTextColor(1, 4), kRed);
        QCOMPARE(grid.cellTextColor(1, 5), 0u);
        QCOMPARE(grid.cellTextColor(2, 4), 0u);
        QCOMPARE(grid.cellTextColor(2, 5), kRed);
        // The skipped record's row keeps the colours it had.
        QCOMPARE(grid.cellTextColor(3, 4), kRed);
        QCOMPARE(grid.cellTextColor(3, 5), kRed);
    }

    void wholeRowSelected()
    {
        Grid grid;
        fill(grid, {u"b"_s, u"c"_s, u"a"_s}, 2);
        grid.setCursorCell(2, 7);
        selectCursorRow(grid);
        QCOMPARE(grid.firstSelectedRow(), 2);
        QCOMPARE(grid.lastSelectedRow(), 2);
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 12);
        QCOMPARE(grid.cursorRow(), 2);
        QCOMPARE(grid.cursorColumn(), 7);
        QCOMPARE(*cursorDataRow(grid), 2);
    }

    void refreshReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        const QByteArray whole = gbk("NEWMSG≌新.doc≌2026-12-01≌张老师≌未通过≌李审≌已通过≌王审≌格式不对≌未发布≌ ≌教学资源≌语文≌ ");
        QTest::newRow("14 fields") << whole << true;
        QTest::newRow("13 fields") << whole.left(whole.lastIndexOf(gbk("≌"))) << false;
        QTest::newRow("15 fields") << whole + gbk("≌x") << false;
        QTest::newRow("other word") << gbk("NEWMSX") + whole.mid(6) << false;
    }
    void refreshReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        Grid grid;
        fill(grid, {u"b"_s, u"c"_s}, 2, {u"未审核"_s, u"未通过"_s});
        grid.setCellTextColor(2, 4, kRed);
        const auto refreshed = refreshedRow(reply);
        QCOMPARE(bool(refreshed), accepted);
        if (!refreshed)
            return;
        writeRefreshedRow(grid, 2, *refreshed);
        QStringList row;
        for (int c = 0; c < 12; ++c)
            row << grid.cellText(2, c);
        QCOMPARE(row, (QStringList{u"c0r2"_s, u"新.doc"_s, u"2026-12-01"_s, u"张老师"_s, u"未通过"_s, u"已通过"_s,
                                   u"格式不对"_s, u"未发布"_s, u" "_s, u"教学资源"_s, u"语文"_s, u" "_s}));
        QCOMPARE(grid.cellTextColor(2, 4), kRed);
        QCOMPARE(grid.cellTextColor(2, 5), 0u);
        QCOMPARE(grid.cellText(1, 1), u"c1r1"_s); // other rows untouched
        writeRefreshedRow(grid, 3, *refreshed);   // past the last row: nothing
        QCOMPARE(grid.gridRowCount(), 3);
    }
};

QTEST_MAIN(TestSubmittedList)
#include "tst_submittedlist.moc"
