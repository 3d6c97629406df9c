// A header click's sort as the user sees it: which rows come out where, what stays put.
#include "core/gridsort.h"
#include "platform/grid.h"
#include "support/gridtext.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

using core::CompareAs;
using core::sortGridByColumn;
using platform::Grid;

namespace {

constexpr CompareAs kNumbers = CompareAs::Numbers;
constexpr CompareAs kTexts = CompareAs::Texts;
constexpr Qt::SortOrder kUp = Qt::AscendingOrder;
constexpr Qt::SortOrder kDown = Qt::DescendingOrder;

// The title row of every grid that fill builds. Sorts must leave row 0 where it is.
const QStringList titles = {u"文件名称▲"_s, u"提交人"_s, u"审核状态"_s};

// A count the caller leaves out, in the data tables.
constexpr int kNotGiven = std::numeric_limits<int>::min();
// Turns the sentinel into std::nullopt, so that a data row can leave rowCount or columnCount to
// the sort's default.
std::optional<int> given(int count) { return count == kNotGiven ? std::nullopt : std::optional<int>(count); }

// Data row i holds key_i | 行i | 注i.
void fill(Grid &grid, const QStringList &keys)
{
    // Row 0 holds the titles, so the grid has one row more than there are keys.
    grid.setGridColumnCount(3);
    grid.setGridRowCount(int(keys.size()) + 1);
    for (int c = 0; c < 3; ++c)
        grid.setCellText(0, c, titles.at(c));
    for (int i = 1; i <= keys.size(); ++i) {
        grid.setCellText(i, 0, keys.at(i - 1));
        grid.setCellText(i, 1, QStringLiteral("行%1").arg(i));
        grid.setCellText(i, 2, QStringLiteral("注%1").arg(i));
    }
}

// The grid expected when the source rows come out in `order` (1-based), every column moving.
QStringList moved(const QStringList &keys, const QList<int> &order)
{
    // For keys {c, a, b} and order {2, 3, 1}: the title line, then a|行2|注2, b|行3|注3 and c|行1|注1.
    QStringList out{titles.join(u'|')};
    for (int s : order)
        out << QStringLiteral("%1|行%2|注%2").arg(keys.at(s - 1)).arg(s);
    return out;
}

// ---- the sort as it was first written down, kept to hold the product to its order ----
//
// Each key in turn is placed into the list of the keys placed so far by a halving search, and
// its row into a parallel list; equal keys go right after the probe that found them equal. Plain
// list insertions: n² steps, fine for the tables here.

int referencePlace(const QStringList &sorted, const QString &key, CompareAs compareAs, bool caseSensitive)
{
    // Returns a 1-based insert position into sorted: 1 puts the key first, b + 1 puts it last.
    const int b = int(sorted.size());
    if (b == 0)
        return 1;
    int lo = 1;
    int hi = b;
    if (compareAs != kNumbers) {
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // A key below the first goes first. A key at or above the last goes last, so a key equal
        // to the last lands after it.
        if (QString::compare(key, sorted.at(0), cs) < 0)
            return 1;
        if (QString::compare(key, sorted.at(b - 1), cs) >= 0)
            return b + 1;
        for (;;) {
            // Once the range narrows to two neighbours, the key goes right after lo.
            if (hi - lo <= 1)
                return lo + 1;
            const int mid = (lo + hi) / 2;
            // Exact equality uses ==, even when case is ignored. A key equal only when case is
            // ignored is not caught here and sends hi down instead.
            if (key == sorted.at(mid - 1))
                return mid + 1;
            if (QString::compare(key, sorted.at(mid - 1), cs) <= 0)
                hi = mid;
            else
                lo = mid;
        }
    }
    // Numbers within 1e-7 of each other count as equal.
    const double epsilon = 1e-7;
    // A text that does not parse as a number gives 0, so 未知 sorts as 0 and lands between -1 and 5.
    const double v = key.toDouble();
    if (v - sorted.at(0).toDouble() < -epsilon)
        return 1;
    // For keys 1, 2.00000005, 2: the 2 is only 5e-8 below the last key, so it goes last and the
    // source order holds.
    if (v - sorted.at(b - 1).toDouble() >= -epsilon)
        return b + 1;
    for (;;) {
        if (hi - lo <= 1)
            return lo + 1;
        const int mid = (lo + hi) / 2;
        const double d = v - sorted.at(mid - 1).toDouble();
        // For keys 1, 2, 3, 1.99999999: the first probe is 2, which is within 1e-7, so the key
        // goes to position 3, right after the 2. That gives the source rows 1, 2, 4, 3.
        if (std::fabs(d) <= epsilon)
            return mid + 1;
        if (d > epsilon)
            lo = mid;
        else
            hi = mid;
    }
}

// Source rows (0-based) top to bottom; descending reads the ascending list from its end.
QList<int> referenceOrder(const QStringList &keys, CompareAs compareAs, bool caseSensitive, Qt::SortOrder order)
{
    // rows is kept parallel to sorted, so it ends holding the source index of each sorted key.
    QStringList sorted;
    QList<int> rows;
    for (int i = 0; i < keys.size(); ++i) {
        const int p = referencePlace(sorted, keys.at(i), compareAs, caseSensitive);
        sorted.insert(p - 1, keys.at(i));
        rows.insert(p - 1, i);
    }
    // Descending reverses the whole list, ties included, so equal keys come out in reverse source
    // order.
    if (order != kUp)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// `count` keys drawn from `pool`, the same for the same arguments.
QStringList drawn(const QStringList &pool, int count, quint32 seed)
{
    // Seeded, so each run draws the same keys and a failure can be repeated.
    QRandomGenerator random(seed);
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << pool.at(random.bounded(int(pool.size())));
    return keys;
}

// The decimal texts of from to to, both included.
QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}
} // namespace

class TestGridSort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortsRows_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<CompareAs>("compareAs");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<Qt::SortOrder>("sortOrder");
        QTest::addColumn<QList<int>>("order"); // source rows, top to bottom

        const QStringList aaaba = {u"a"_s, u"a"_s, u"a"_s, u"b"_s, u"a"_s};
        // Tracing aaaba with the reference: the first three a's and the b each go last. The last a
        // meets the probe at position 2, which is equal, and goes right after it, giving 1, 2, 5,
        // 3, 4.
        QTest::newRow("equal keys, ascending") << aaaba << kTexts << true << kUp << QList<int>{1, 2, 5, 3, 4};
        QTest::newRow("equal keys, descending") << aaaba << kTexts << true << kDown << QList<int>{4, 3, 5, 2, 1};

        const QStringList tens = {u"10"_s, u"9"_s, u"100"_s};
        // As texts, "10" < "100" < "9". As numbers, 9 < 10 < 100.
        QTest::newRow("numbers as text") << tens << kTexts << true << kUp << QList<int>{1, 3, 2};
        QTest::newRow("numbers as numbers") << tens << kNumbers << true << kUp << QList<int>{2, 1, 3};
        QTest::newRow("numbers descending") << tens << kNumbers << true << kDown << QList<int>{3, 1, 2};

        // 2.00000005 is within 1e-7 of 2, so the two are equal and keep their source order.
        QTest::newRow("within 1e-7 above") << QStringList{u"2.00000005"_s, u"2"_s} << kNumbers << true << kUp
                                           << QList<int>{1, 2};
        QTest::newRow("within 1e-7 below") << QStringList{u"2"_s, u"1.99999995"_s} << kNumbers << true << kUp
                                           << QList<int>{1, 2};
        QTest::newRow("within 1e-7 of the last key")
            << QStringList{u"1"_s, u"2.00000005"_s, u"2"_s} << kNumbers << true << kUp << QList<int>{1, 2, 3};
        QTest::newRow("within 1e-7 of a probe")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"1.99999999"_s} << kNumbers << true << kUp << QList<int>{1, 2, 4, 3};
        QTest::newRow("within 1e-7, descending")
            << QStringList{u"2.00000005"_s, u"2"_s} << kNumbers << true << kDown << QList<int>{2, 1};
        // 2.0000002 is 2e-7 away, beyond the tolerance, so 2 goes first.
        QTest::newRow("just beyond 1e-7") << QStringList{u"2.0000002"_s, u"2"_s} << kNumbers << true << kUp
                                          << QList<int>{2, 1};
        QTest::newRow("text that is no number")
            << QStringList{u"5"_s, u"未知"_s, u"-1"_s} << kNumbers << true << kUp << QList<int>{3, 2, 1};

        const QStringList cases = {u"a"_s, u"B"_s, u"A"_s};
        // The case-sensitive compare puts upper-case letters before lower-case ones: A, B, a.
        QTest::newRow("case sensitive") << cases << kTexts << true << kUp << QList<int>{3, 2, 1};
        // With case ignored, a and A are equal and keep their source order ahead of B.
        QTest::newRow("case ignored") << cases << kTexts << false << kUp << QList<int>{1, 3, 2};
        // Empty cells compare below any text, and the two empty cells keep their source order.
        QTest::newRow("empty cells first") << QStringList{QString(), u"b"_s, QString()} << kTexts << true << kUp
                                           << QList<int>{1, 3, 2};
        QTest::newRow("chinese status words") << QStringList{u"未通过"_s, u"已通过"_s, u"未审核"_s, u"已通过"_s}
                                              << kTexts << true << kUp << QList<int>{2, 4, 3, 1};
        QTest::newRow("one data row") << QStringList{u"x"_s} << kTexts << true << kDown << QList<int>{1};
    }

    void sortsRows()
    {
        QFETCH(QStringList, keys);
        QFETCH(CompareAs, compareAs);
        QFETCH(bool, caseSensitive);
        QFETCH(Qt::SortOrder, sortOrder);
        QFETCH(QList<int>, order);
        Grid grid;
        fill(grid, keys);
        // A negative result means the call was refused; only the sign is checked here.
        QVERIFY(sortGridByColumn(&grid, 0, compareAs, caseSensitive, sortOrder) >= 0);
        QCOMPARE(gridtext::rowTexts(grid), moved(keys, order));
        // sortedRowOrder on the bare keys must give one index per key.
        QCOMPARE(core::sortedRowOrder(keys, compareAs, caseSensitive, sortOrder).size(), keys.size());
    }

    void sortKeyNeedNotBeFirstColumn()
    {
        Grid grid;
        fill(grid, {u"甲"_s, u"乙"_s, u"丙"_s});
        grid.setCellText(1, 2, u"3"_s);
        grid.setCellText(2, 2, u"1"_s);
        grid.setCellText(3, 2, u"2"_s);
        // Sorting by column 2 as numbers moves the rows by their 3, 1, 2 values, and every column
        // goes along.
        QVERIFY(sortGridByColumn(&grid, 2, kNumbers) >= 0);
        QCOMPARE(gridtext::rowTexts(grid), (QStringList{titles.join(u'|'), u"乙|行2|1"_s, u"丙|行3|2"_s, u"甲|行1|3"_s}));
    }

    void colourAndTitlesStay()
    {
        Grid grid;
        fill(grid, {u"c"_s, u"a"_s, u"b"_s});
        // Colours belong to grid positions, not to rows. After the sort, row 1 still has blue
        // although its text now comes from source row 2.
        grid.setCellTextColor(1, 2, 0x0000FF);
        grid.setCellTextColor(3, 2, 0x008000);
        grid.setCellTextColor(0, 0, 0xFF0000);
        // The sort must not emit headerDataChanged at any point.
        QSignalSpy titleWrites(grid.model(), &QAbstractItemModel::headerDataChanged);
        QVERIFY(sortGridByColumn(&grid, 0) >= 0);
        QCOMPARE(gridtext::rowTexts(grid), moved({u"c"_s, u"a"_s, u"b"_s}, {2, 3, 1}));
        QCOMPARE(grid.cellTextColor(1, 2), 0x0000FFu);
        QCOMPARE(grid.cellTextColor(2, 2), 0u);
        QCOMPARE(grid.cellTextColor(3, 2), 0x008000u);
        QCOMPARE(grid.cellTextColor(0, 0), 0xFF0000u);
        QCOMPARE(titleWrites.size(), 0);
    }

    void partOfTheGrid_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<QStringList>("expected");
        const QString head = titles.join(u'|');
        // rowCount counts the title row, so 3 sorts only data rows 1 and 2 (c, b), and a stays
        // last.
        QTest::newRow("first two data rows") << 3 << kNotGiven
                                             << QStringList{head, u"b|行2|注2"_s, u"c|行1|注1"_s, u"a|行3|注3"_s};
        // With columnCount 2, the first two columns move and the 注 texts of the third stay in
        // place.
        QTest::newRow("first two columns move") << kNotGiven << 2
                                                << QStringList{head, u"a|行3|注1"_s, u"b|行2|注2"_s, u"c|行1|注3"_s};
        // Counts beyond the grid's size sort the whole grid.
        QTest::newRow("counts beyond the grid") << 9 << 7
                                                << QStringList{head, u"a|行3|注3"_s, u"b|行2|注2"_s, u"c|行1|注1"_s};
        // rowCount 1 leaves no data row to sort, so nothing moves, yet the call is accepted.
        QTest::newRow("only the title row") << 1 << kNotGiven
                                            << QStringList{head, u"c|行1|注1"_s, u"b|行2|注2"_s, u"a|行3|注3"_s};
    }

    void partOfTheGrid()
    {
        QFETCH(int, rowCount);
        QFETCH(int, columnCount);
        QFETCH(QStringList, expected);
        Grid grid;
        fill(grid, {u"c"_s, u"b"_s, u"a"_s});
        QVERIFY(sortGridByColumn(&grid, 0, kTexts, true, kUp, given(rowCount), given(columnCount)) >= 0);
        QCOMPARE(gridtext::rowTexts(grid), expected);
    }

    void refusedCalls_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columnCount");
        // The column must be below the column count, the given one where there is one.
        QTest::newRow("column = column count") << 3 << kNotGiven << kNotGiven;
        QTest::newRow("negative column") << -1 << kNotGiven << kNotGiven;
        QTest::newRow("column beyond given column count") << 2 << kNotGiven << 2;
        // rowCount 0 is refused, while rowCount 1 is accepted in partOfTheGrid.
        QTest::newRow("rowCount 0") << 0 << 0 << kNotGiven;
        QTest::newRow("negative rowCount") << 0 << -1 << kNotGiven;
        QTest::newRow("no columns") << 0 << kNotGiven << 0;
        QTest::newRow("negative columnCount") << 0 << kNotGiven << -1;
    }

    void refusedCalls()
    {
        QFETCH(int, column);
        QFETCH(int, rowCount);
        QFETCH(int, columnCount);
        Grid grid;
        fill(grid, {u"c"_s, u"b"_s, u"a"_s});
        const QStringList before = gridtext::rowTexts(grid);
        // A refused call returns -1 and leaves every cell as it was.
        QCOMPARE(sortGridByColumn(&grid, column, kTexts, true, kUp, given(rowCount), given(columnCount)), -1);
        QCOMPARE(gridtext::rowTexts(grid), before);
    }

    // The order of many lists, mostly of few distinct keys, against the order as first written
    // down: ties, empty cells, marks, numbers as texts and as numbers, numbers within 1e-7 of
    // each other, texts that are no numbers, case ignored, each ascending and descending.
    void sameOrderAsFirstWrittenDown_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<CompareAs>("compareAs");
        QTest::addColumn<bool>("caseSensitive");

        const QStringList statuses = {u"未审核"_s, u"已通过"_s, u"未通过"_s};
        // Each count is also its seed, so every data row differs from the others and repeats from
        // run to run.
        for (int count : {2, 3, 5, 8, 17, 64, 1000, 4000})
            QTest::addRow("three statuses, %d rows", count)
                << drawn(statuses, count, quint32(count)) << kTexts << true;
        // Each key equals the last one placed, so the reference keeps the source order ascending
        // and reverses it descending.
        QTest::newRow("all equal") << QStringList(700, u"张老师"_s) << kTexts << true;
        QTest::newRow("two keys") << drawn({u"a"_s, u"b"_s}, 1500, 2) << kTexts << true;
        QTest::newRow("empty cells") << drawn({QString(), u"a"_s, QString(), u" "_s, u"b"_s}, 1200, 3) << kTexts
                                     << true;
        QTest::newRow("all empty") << QStringList(300, QString()) << kTexts << true;
        QTest::newRow("marks in the keys")
            << drawn({u"文件名称▲"_s, u"文件名称▼"_s, u"文件名称"_s, u"▲"_s, u"▼"_s, u"未通过"_s}, 1300, 4) << kTexts
            << true;
        QTest::newRow("dates as texts")
            << drawn({u"2026-1-5"_s, u"2026-10-5"_s, u"2026-2-28"_s, u"2025-12-31"_s, u"2026-1-15"_s}, 900, 5)
            << kTexts << true;
        QTest::newRow("ascending keys") << numbered(1000, 1999) << kTexts << true;
        QStringList down = numbered(1000, 1999);
        std::reverse(down.begin(), down.end());
        QTest::newRow("descending keys") << down << kTexts << true;
        QTest::newRow("few distinct among many") << drawn(numbered(1, 40), 3000, 6) << kTexts << true;

        QTest::newRow("numbers with ties") << drawn(numbered(-5, 12), 2000, 7) << kNumbers << true;
        QTest::newRow("numbers as texts") << drawn(numbered(-5, 12), 2000, 7) << kTexts << true;
        QTest::newRow("numbers written apart") << drawn({u"2"_s, u"2.0"_s, u"02"_s, u"3"_s, u"-0"_s, u"0"_s}, 1000, 8)
                                               << kNumbers << true;
        QTest::newRow("texts that are no numbers")
            << drawn({u"教学资料1.pdf"_s, u"未知"_s, QString(), u"5"_s, u"abc"_s, u"-1"_s}, 1000, 9) << kNumbers
            << true;
        QTest::newRow("numbers within 1e-7")
            << drawn({u"2"_s, u"2.00000005"_s, u"1.99999995"_s, u"2.0000001"_s, u"2.00000015"_s, u"1"_s, u"3"_s}, 1500,
                     10)
            << kNumbers << true;
        // Differences of 1e-7 itself, where the strict and non-strict comparisons with epsilon
        // decide the place.
        QTest::newRow("numbers exactly 1e-7 apart")
            << drawn({u"0"_s, u"0.0000001"_s, u"0.0000002"_s}, 800, 11) << kNumbers << true;
        QTest::newRow("numbers that are not finite")
            << drawn({u"inf"_s, u"-inf"_s, u"nan"_s, u"1"_s, u"1e400"_s, u"0"_s}, 800, 12) << kNumbers << true;

        QTest::newRow("case ignored, one case each") << drawn({u"a"_s, u"B"_s, u"c"_s}, 1000, 13) << kTexts << false;
        QTest::newRow("case ignored, cases mixed") << drawn({u"a"_s, u"A"_s, u"b"_s, u"B"_s, u"ab"_s, u"aB"_s}, 1500, 14)
                                                   << kTexts << false;
        QTest::newRow("case kept, cases mixed") << drawn({u"a"_s, u"A"_s, u"b"_s, u"B"_s, u"ab"_s, u"aB"_s}, 1500, 14)
                                                << kTexts << true;
    }

    void sameOrderAsFirstWrittenDown()
    {
        QFETCH(QStringList, keys);
        QFETCH(CompareAs, compareAs);
        QFETCH(bool, caseSensitive);
        // Each data row is checked in both directions against the reference.
        for (Qt::SortOrder order : {kUp, kDown}) {
            const QList<int> expected = referenceOrder(keys, compareAs, caseSensitive, order);
            QCOMPARE(core::sortedRowOrder(keys, compareAs, caseSensitive, order), expected);

            // And in a grid: every column moves along, titles and colours stay.
            if (keys.size() > 1000)
                continue;
            Grid grid;
            fill(grid, keys);
            for (int r = 1; r <= keys.size(); r += 3)
                grid.setCellTextColor(r, 2, 0x0000FF);
            QVERIFY(sortGridByColumn(&grid, 0, compareAs, caseSensitive, order) >= 0);
            QList<int> rowsOut;
            // expected holds 0-based source rows, while moved takes 1-based ones, matching the
            // grid's data rows that start at 1.
            for (int s : expected)
                rowsOut << s + 1;
            QCOMPARE(gridtext::rowTexts(grid), moved(keys, rowsOut));
            // Every third row from row 1 was blue before the sort and must still be blue after it,
            // with all other rows uncoloured.
            for (int r = 1; r <= keys.size(); ++r)
                QCOMPARE(grid.cellTextColor(r, 2), (r - 1) % 3 == 0 ? 0x0000FFu : 0u);
        }
    }

    // Many keys with many ties: ascending never steps down, descending is its exact reverse,
    // and every row comes out once.
    void orderHolds_data()
    {
        QTest::addColumn<CompareAs>("compareAs");
        QTest::newRow("text") << kTexts;
        QTest::newRow("numbers") << kNumbers;
    }

    void orderHolds()
    {
        QFETCH(CompareAs, compareAs);
        QRandomGenerator random(1234);
        QStringList keys;
        // bounded(40) / 4.0 gives the values 0, 0.25, up to 9.75, so 500 keys hold many ties.
        for (int i = 0; i < 500; ++i)
            keys << QString::number(random.bounded(40) / 4.0);
        const QList<int> up = core::sortedRowOrder(keys, compareAs, true, kUp);
        QList<int> down = core::sortedRowOrder(keys, compareAs, true, kDown);
        QList<int> seen = up;
        std::sort(seen.begin(), seen.end());
        // The sorted indexes must be exactly 0 to n - 1, so every row comes out once.
        for (int i = 0; i < seen.size(); ++i)
            QCOMPARE(seen.at(i), i);
        for (int i = 1; i < up.size(); ++i) {
            const QString &a = keys.at(up.at(i - 1));
            const QString &b = keys.at(up.at(i));
            // Neighbours are compared the same way as the mode sorts them, so an ascending list
            // never steps down.
            if (compareAs == kNumbers)
                QVERIFY2(a.toDouble() <= b.toDouble(), qPrintable(a + u' ' + b));
            else
                QVERIFY2(QString::compare(a, b) <= 0, qPrintable(a + u' ' + b));
        }
        // Descending must be the exact reverse of ascending, ties included, as in the reference.
        std::reverse(down.begin(), down.end());
        QCOMPARE(down, up);
    }
};

QTEST_MAIN(TestGridSort)
#include "tst_gridsort.moc"
