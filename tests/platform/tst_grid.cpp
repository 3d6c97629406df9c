// The grid as the windows and the user see it: titles in the header, data rows from 1, the
// cursor, colours, hidden columns, drop-down editing and the events handlers bind to.
#include "platform/grid.h"
#include "support/gridtext.h"

#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using platform::Grid;

namespace {

// A grid of `rows` rows (titles included) and three columns: titles T0…, cells "r<row>c<col>".
void fill(Grid &grid, int rows)
{
    // `rows` counts the title row, so fill(grid, 4) writes titles into row 0 and the texts r1c0 …
    // r3c2 into rows 1 to 3.
    grid.setGridColumnCount(3);
    grid.setGridRowCount(rows);
    for (int c = 0; c < 3; ++c)
        grid.setCellText(0, c, u"标题"_s + QString::number(c));
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCellText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
}

// What the view is given to draw in a data cell (grid numbering): its text and its text colour.
QVariant shown(const Grid &grid, int row, int column, int role = Qt::DisplayRole)
{
    // Grid row r is model row r - 1, because the titles live in the header rather than in the
    // model: shown(grid, 1, 1) reads model index (0, 1).
    return grid.model()->index(row - 1, column).data(role);
}

QColor drawnColour(const Grid &grid, int row, int column)
{
    // Reads the foreground role as a brush and compares only its colour. The textColour rows
    // expect black for a cell whose colour is 0.
    return shown(grid, row, column, Qt::ForegroundRole).value<QBrush>().color();
}

using gridtext::cellCenter;
using gridtext::titleCenter;

// The cell editor the user sees, if any (closed editors linger hidden until deleted).
template <typename Editor> Editor *openEditor(const Grid &grid)
{
    // findChildren also finds editors that have closed but not yet been deleted, so only a visible
    // one counts. The first visible match is returned.
    for (Editor *e : grid.findChildren<Editor *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

using Event = QList<int>;
} // namespace

// Each slot builds its own Grid, so no state carries from one test to the next. Each `_data` slot
// feeds its rows to the slot of the same name.
class TestGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titlesAreRowZero()
    {
        Grid grid;
        fill(grid, 4);
        // gridRowCount counts the title row and the model counts only data rows: 4 against 3 for
        // fill(grid, 4).
        QCOMPARE(grid.gridRowCount(), 4);
        QCOMPARE(grid.model()->rowCount(), 3); // data rows on screen
        // Header section 1 shows the text written to row 0, column 1.
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), u"标题1"_s);
        QCOMPARE(shown(grid, 1, 1).toString(), u"r1c1"_s);
        QCOMPARE(grid.cellText(0, 2), u"标题2"_s);
        QCOMPARE(grid.cellText(3, 2), u"r3c2"_s);

        // Outside the grid: nothing to read, writes go nowhere.
        grid.setCellText(4, 0, u"x"_s);
        // Column 3 is one past the last of three columns, and row -1 is before the title row.
        // Neither write may land anywhere or grow the grid.
        grid.setCellText(1, 3, u"x"_s);
        grid.setCellText(-1, 0, u"x"_s);
        // Row 4 is one past the last row of fill(grid, 4), so it reads as an empty string.
        QCOMPARE(grid.cellText(4, 0), QString());
        QCOMPARE(grid.gridRowCount(), 4);
        QCOMPARE(grid.gridColumnCount(), 3);

        // Cutting back to the title row keeps the titles.
        grid.setGridRowCount(1);
        // A row count of 1 keeps only the titles, which leaves the model with no rows.
        QCOMPARE(grid.model()->rowCount(), 0);
        QCOMPARE(gridtext::columnTexts(grid, 0), QStringList{u"标题0"_s});
        // Asking for zero rows still keeps the title row, so the count never falls below 1.
        grid.setGridRowCount(0);
        QCOMPARE(grid.gridRowCount(), 1);
        QCOMPARE(grid.cellText(0, 0), u"标题0"_s);

        // A new row is empty.
        grid.setGridRowCount(2);
        // A row added after the cut starts empty; the old r1c0 text does not come back.
        QCOMPARE(grid.cellText(1, 0), QString());
    }

    void untitledColumnShowsNothing()
    {
        Grid grid;
        grid.setGridColumnCount(13);
        // Column 12 never received a title, so its header shows an empty string.
        QCOMPARE(grid.model()->headerData(12, Qt::Horizontal).toString(), QString());
    }

    void deleteRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        // Deleting row 2 of four moves the r3 texts up into row 2.
        QTest::newRow("middle") << 2 << QStringList{u"标题0"_s, u"r1c0"_s, u"r3c0"_s};
        QTest::newRow("last") << 3 << QStringList{u"标题0"_s, u"r1c0"_s, u"r2c0"_s};
        // Row 0 holds the titles and cannot be deleted, so all four rows stay.
        QTest::newRow("title row stays") << 0 << QStringList{u"标题0"_s, u"r1c0"_s, u"r2c0"_s, u"r3c0"_s};
        QTest::newRow("outside") << 4 << QStringList{u"标题0"_s, u"r1c0"_s, u"r2c0"_s, u"r3c0"_s};
        QTest::newRow("no row") << -1 << QStringList{u"标题0"_s, u"r1c0"_s, u"r2c0"_s, u"r3c0"_s};
    }

    void deleteRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        Grid grid;
        fill(grid, 4);
        // The result is judged by the texts left in column 0. The row count must equal their
        // number, title included.
        grid.deleteGridRow(row);
        QCOMPARE(gridtext::columnTexts(grid, 0), left);
        QCOMPARE(grid.gridRowCount(), left.size());
    }

    void textColour_data()
    {
        QTest::addColumn<uint>("bgr");
        QTest::addColumn<QColor>("drawn");
        // The colour is passed with red in the low byte. So 0x0000FF draws as (255, 0, 0) and
        // 0xFF0000 draws as (0, 0, 255).
        QTest::newRow("red") << 0x0000FFu << QColor(255, 0, 0);
        QTest::newRow("green") << 0x008000u << QColor(0, 128, 0);
        QTest::newRow("blue") << 0xFF0000u << QColor(0, 0, 255);
        QTest::newRow("black") << 0u << QColor(0, 0, 0);
    }

    void textColour()
    {
        QFETCH(uint, bgr);
        QFETCH(QColor, drawn);
        Grid grid;
        fill(grid, 3);
        // A cell that was never coloured reports 0, the same value the black row passes in.
        QCOMPARE(grid.cellTextColor(2, 1), 0u);
        grid.setCellTextColor(2, 1, bgr);
        QCOMPARE(drawnColour(grid, 2, 1), drawn);
        QCOMPARE(grid.cellTextColor(2, 1), quint32(bgr));
        // A new text keeps the colour of its cell.
        grid.setCellText(2, 1, u"未通过"_s);
        QCOMPARE(drawnColour(grid, 2, 1), drawn);
        // An empty cell can be coloured before it gets a text.
        grid.setGridRowCount(4);
        grid.setCellTextColor(3, 0, bgr);
        grid.setCellText(3, 0, u"已通过"_s);
        QCOMPARE(drawnColour(grid, 3, 0), drawn);
    }

    void emptyCellsHoldNothing()
    {
        Grid grid;
        grid.setGridColumnCount(3);
        grid.setGridRowCount(4);
        grid.setCellText(2, 1, u"有"_s);
        // Writing an empty text leaves the cell the same as one that was never written.
        grid.setCellText(3, 1, QString());
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                if (r == 2 && c == 1)
                    continue;
                QCOMPARE(grid.cellText(r, c), QString());
                QVERIFY(shown(grid, r, c).toString().isEmpty());
                // Empty cells also hold no colour; 0 is what the grid reports for no colour.
                QCOMPARE(grid.cellTextColor(r, c), 0u);
            }
        QCOMPARE(shown(grid, 2, 1).toString(), u"有"_s);
        // A colour written to an empty cell shows with the text it gets later.
        grid.setCellTextColor(3, 2, 0x0000FF);
        QCOMPARE(grid.cellText(3, 2), QString());
        QCOMPARE(grid.cellTextColor(3, 2), 0x0000FFu);
        grid.setCellText(3, 2, u"未通过"_s);
        QCOMPARE(drawnColour(grid, 3, 2), QColor(255, 0, 0));
    }

    void rowTextsAtOnce_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("rows"); // rows 1 and 2 afterwards, "c0|c1|c2"
        // Two texts fill columns 0 and 1 and leave column 2 as it was.
        QTest::newRow("first two columns") << 1 << QStringList{u"甲"_s, u"乙"_s}
                                           << QStringList{u"甲|乙|r1c2"_s, u"r2c0|r2c1|r2c2"_s};
        QTest::newRow("emptied") << 2 << QStringList{QString(), QString(), QString()}
                                 << QStringList{u"r1c0|r1c1|r1c2"_s, u"||"_s};
        // The fourth text has no column to go into and is dropped.
        QTest::newRow("more texts than columns") << 2 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                                 << QStringList{u"r1c0|r1c1|r1c2"_s, u"a|b|c"_s};
        QTest::newRow("nothing") << 1 << QStringList{} << QStringList{u"r1c0|r1c1|r1c2"_s, u"r2c0|r2c1|r2c2"_s};
        // Row 0 holds the titles and row 3 is past the last row of fill(grid, 3). Both leave every
        // cell unchanged.
        QTest::newRow("title row left alone") << 0 << QStringList{u"x"_s}
                                              << QStringList{u"r1c0|r1c1|r1c2"_s, u"r2c0|r2c1|r2c2"_s};
        QTest::newRow("outside") << 3 << QStringList{u"x"_s}
                                 << QStringList{u"r1c0|r1c1|r1c2"_s, u"r2c0|r2c1|r2c2"_s};
    }

    void rowTextsAtOnce()
    {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, rows);
        Grid grid;
        fill(grid, 3);
        // The colour is set first so that the test can check setRowTexts changes only texts.
        grid.setCellTextColor(1, 0, 0x0000FF);
        // The views point into `texts`, which stays alive until the slot ends.
        const QList<QStringView> views(texts.begin(), texts.end());
        grid.setRowTexts(row, views);
        QCOMPARE(gridtext::columnTexts(grid, 0).first(), u"标题0"_s);
        for (int r = 1; r <= 2; ++r) {
            QStringList cells;
            for (int c = 0; c < 3; ++c) {
                cells << grid.cellText(r, c);
                // cellTextView must give the same characters as cellText for every cell.
                QCOMPARE(grid.cellTextView(r, c), QStringView(cells.last()));
            }
            QCOMPARE(cells.join(u'|'), rows.at(r - 1));
        }
        QCOMPARE(grid.cellTextColor(1, 0), 0x0000FFu);
    }

    void longAndEmptyTexts()
    {
        // Texts of any length side by side, and a row whose texts all go stays a row of the grid.
        Grid grid;
        fill(grid, 3);
        // This text has more than 65535 characters, so it cannot fit in a 16-bit length.
        const QString longText(70000, u'长');
        grid.setCellText(1, 0, longText);
        grid.setCellText(1, 2, longText + u'尾');
        QCOMPARE(grid.cellText(1, 0), longText);
        QCOMPARE(grid.cellText(1, 1), u"r1c1"_s);
        QCOMPARE(grid.cellText(1, 2), longText + u'尾');
        for (int c = 0; c < 3; ++c)
            grid.setCellText(2, c, QString());
        // Emptying every cell of row 2 does not remove the row.
        QCOMPARE(grid.gridRowCount(), 3);
        QCOMPARE(grid.cellText(2, 1), QString());
        grid.setCellText(2, 1, u"回来"_s);
        QCOMPARE(grid.cellText(2, 1), u"回来"_s);
        QCOMPARE(grid.cellText(2, 0), QString());
    }

    void columnsAddedAndRemovedKeepTheCells()
    {
        Grid grid;
        fill(grid, 3);
        grid.setCellTextColor(2, 1, 0x0000FF);
        // Widening to 5 columns keeps the old cells and adds empty ones, including an empty title.
        grid.setGridColumnCount(5);
        QCOMPARE(grid.cellText(2, 2), u"r2c2"_s);
        QCOMPARE(grid.cellText(2, 4), QString());
        QCOMPARE(grid.cellText(0, 4), QString());
        grid.setCellText(2, 4, u"新"_s);
        QCOMPARE(grid.cellText(2, 4), u"新"_s);
        QCOMPARE(grid.cellTextColor(2, 1), 0x0000FFu);
        // Narrowing to 2 columns drops column 2. Widening back to 3 does not restore r2c2, while
        // column 1 keeps both its text and its colour.
        grid.setGridColumnCount(2);
        QCOMPARE(grid.cellText(2, 1), u"r2c1"_s);
        QCOMPARE(grid.cellText(2, 2), QString());
        QCOMPARE(grid.cellTextColor(2, 1), 0x0000FFu);
        grid.setGridColumnCount(3);
        QCOMPARE(grid.cellText(2, 2), QString());
        QCOMPARE(grid.cellText(1, 0), u"r1c0"_s);
    }

    void moveRowTexts_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<QList<int>>("sources");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("after"); // rows 1 … 4, "c0|c1|c2"
        const QStringList before = {u"r1c0|r1c1|r1c2"_s, u"r2c0|r2c1|r2c2"_s, u"r3c0|r3c1|r3c2"_s, u"r4c0|r4c1|r4c2"_s};
        // For each target row from firstRow on, `sources` names the row whose texts it receives.
        // Here row 1 gets row 4's texts, row 2 gets row 3's, and so on.
        QTest::newRow("reversed") << 1 << QList<int>{4, 3, 2, 1} << 3 << true
                                  << QStringList{u"r4c0|r4c1|r4c2"_s, u"r3c0|r3c1|r3c2"_s, u"r2c0|r2c1|r2c2"_s,
                                                 u"r1c0|r1c1|r1c2"_s};
        // With {2, 3, 1, 4}, row 1 gets r2, row 2 gets r3 and row 3 gets r1, while row 4 keeps its
        // own texts.
        QTest::newRow("one cycle of three, one row in place")
            << 1 << QList<int>{2, 3, 1, 4} << 3 << true
            << QStringList{u"r2c0|r2c1|r2c2"_s, u"r3c0|r3c1|r3c2"_s, u"r1c0|r1c1|r1c2"_s, u"r4c0|r4c1|r4c2"_s};
        // With a column count of 2, only c0 and c1 move; every c2 stays in its row.
        QTest::newRow("first two columns") << 1 << QList<int>{4, 3, 2, 1} << 2 << true
                                           << QStringList{u"r4c0|r4c1|r1c2"_s, u"r3c0|r3c1|r2c2"_s, u"r2c0|r2c1|r3c2"_s,
                                                          u"r1c0|r1c1|r4c2"_s};
        // Starting at row 2, {3, 2} swaps rows 2 and 3 and leaves rows 1 and 4 alone.
        QTest::newRow("rows in the middle") << 2 << QList<int>{3, 2} << 3 << true
                                            << QStringList{u"r1c0|r1c1|r1c2"_s, u"r3c0|r3c1|r3c2"_s,
                                                           u"r2c0|r2c1|r2c2"_s, u"r4c0|r4c1|r4c2"_s};
        // With zero columns nothing moves, yet the call still reports success.
        QTest::newRow("no columns") << 1 << QList<int>{4, 3, 2, 1} << 0 << true << before;
        // Refused: the grid stays as it was.
        QTest::newRow("a row twice") << 1 << QList<int>{1, 1, 2, 3} << 3 << false << before;
        // The targets are rows 2 and 3, and source 1 is not among them.
        QTest::newRow("a row outside the range") << 2 << QList<int>{1, 2} << 3 << false << before;
        QTest::newRow("the title row") << 0 << QList<int>{1, 0} << 3 << false << before;
        QTest::newRow("beyond the last row") << 4 << QList<int>{5, 4} << 3 << false << before;
        // Four columns are asked for, but the grid has only three.
        QTest::newRow("beyond the last column") << 1 << QList<int>{2, 1} << 4 << false << before;
        QTest::newRow("nothing") << 1 << QList<int>{} << 3 << false << before;
    }

    void moveRowTexts()
    {
        QFETCH(int, firstRow);
        QFETCH(QList<int>, sources);
        QFETCH(int, columns);
        QFETCH(bool, accepted);
        QFETCH(QStringList, after);
        Grid grid;
        fill(grid, 5);
        // The colours must stay where they are rather than follow the texts. In the reversed case
        // (1, 0) shows r4c0 and is still blue.
        grid.setCellTextColor(1, 0, 0x0000FF);
        grid.setCellTextColor(3, 2, 0x008000);
        // Moving texts must never touch the titles, so no header signal may fire.
        QSignalSpy titles(grid.model(), &QAbstractItemModel::headerDataChanged);
        QCOMPARE(grid.moveRowTexts(firstRow, sources, columns), accepted);
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(QStringList({grid.cellText(r, 0), grid.cellText(r, 1), grid.cellText(r, 2)}).join(u'|'),
                     after.at(r - 1));
        QCOMPARE(gridtext::columnTexts(grid, 0).first(), u"标题0"_s);
        QCOMPARE(titles.size(), 0);
        QCOMPARE(grid.cellTextColor(1, 0), 0x0000FFu);
        QCOMPARE(grid.cellTextColor(3, 2), 0x008000u);
        QCOMPARE(grid.cellTextColor(4, 0), 0u);
    }

    // A batch of writes reaches the view once, when the batch ends; reads see every write at once.
    void batchTellsTheViewOnce()
    {
        Grid grid;
        fill(grid, 6);
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        {
            // Batches nest: the inner one ending sends nothing, and only the end of the outer one
            // tells the view.
            const Grid::Batch batch(grid);
            grid.setCellText(2, 1, u"甲"_s);
            grid.setCellTextColor(4, 2, 0x0000FF);
            {
                const Grid::Batch inner(grid);
                grid.setCellText(3, 0, u"乙"_s);
                // The move swaps rows 1 and 2, so the 甲 written to row 2 is read back from row 1.
                grid.moveRowTexts(1, {2, 1}, 3);
            }
            QCOMPARE(changed.size(), 0);
            QCOMPARE(grid.cellText(1, 1), u"甲"_s);
            QCOMPARE(grid.cellText(3, 0), u"乙"_s);
            QCOMPARE(grid.cellTextColor(4, 2), 0x0000FFu);
        }
        QCOMPARE(changed.size(), 1);
        const QModelIndex top = changed.first().at(0).value<QModelIndex>();
        const QModelIndex bottom = changed.first().at(1).value<QModelIndex>();
        // The one range covers every row touched: rows 1 and 2 from the move, rows 3 and 4 from
        // the writes. That makes grid rows 1 to 4 across all three columns.
        QCOMPARE(top.row() + 1, 1);
        QCOMPARE(bottom.row() + 1, 4);
        QCOMPARE(top.column(), 0);
        QCOMPARE(bottom.column(), 2);

        // Without a batch each write is told at once; rows cut while a batch runs are left out.
        grid.setCellText(5, 2, u"丙"_s);
        QCOMPARE(changed.size(), 2);
        {
            const Grid::Batch batch(grid);
            grid.setCellText(5, 0, u"丁"_s);
            // Row 5 is cut before the batch ends, so the change waiting for it is dropped and no
            // signal follows at all.
            grid.setGridRowCount(3);
        }
        QCOMPARE(changed.size(), 2);
        QCOMPARE(grid.gridRowCount(), 3);
    }

    void zeroWidthHidesColumn()
    {
        Grid grid;
        fill(grid, 2);
        // A width of 0 hides the column, and gridColumnWidth reports 0 rather than the width it
        // had before.
        grid.setGridColumnWidth(1, 0);
        QVERIFY(grid.isColumnHidden(1));
        QCOMPARE(grid.gridColumnWidth(1), 0);
        grid.setGridColumnWidth(1, 80);
        QVERIFY(!grid.isColumnHidden(1));
        // columnWidth is the view's own width and must agree with gridColumnWidth once the column
        // shows again.
        QCOMPARE(grid.columnWidth(1), 80);
        QCOMPARE(grid.gridColumnWidth(1), 80);
    }

    void cursor()
    {
        Grid grid;
        fill(grid, 4);
        QSignalSpy moved(&grid, &Grid::cursorMoved);
        // -1 for both row and column means there is no cursor.
        QCOMPARE(grid.cursorRow(), -1);
        QCOMPARE(grid.cursorColumn(), -1);

        grid.setCursorCell(3, 2);
        // Grid row 3 is model row 2.
        QCOMPARE(grid.currentIndex().row(), 2);
        QCOMPARE(grid.cursorRow(), 3);
        QCOMPARE(grid.cursorColumn(), 2);
        // The title row has no model index, yet cursorRow still reports 0 and cursorColumn reports
        // 1.
        grid.setCursorCell(0, 1);
        QCOMPARE(grid.cursorRow(), 0);
        QCOMPARE(grid.cursorColumn(), 1);
        QVERIFY(!grid.currentIndex().isValid());
        grid.setCursorCell(-1, -1);
        QCOMPARE(grid.cursorRow(), -1);
        QCOMPARE(grid.cursorColumn(), -1);

        QList<Event> seen;
        for (const auto &args : moved)
            seen << Event{args.at(0).toInt(), args.at(1).toInt()};
        // Each setCursorCell call emits once, in call order, with grid row numbers.
        QCOMPARE(seen, (QList<Event>{{3, 2}, {0, 1}, {-1, -1}}));

        // The cursor row goes when its row is deleted.
        grid.setCursorCell(3, 0);
        grid.deleteGridRow(3);
        // The test only asks that the cursor leave the deleted row, not where it goes.
        QVERIFY(grid.cursorRow() != 3);
        grid.setGridRowCount(1);
        // Cutting back to the titles removes the cursor row altogether.
        QCOMPARE(grid.cursorRow(), -1);
    }

    void selection()
    {
        Grid grid;
        fill(grid, 6);
        QCOMPARE(grid.firstSelectedRow(), -1);
        QCOMPARE(grid.lastSelectedRow(), -1);
        grid.setCursorCell(4, 1);
        // Selecting cells leaves the cursor where setCursorCell put it.
        grid.selectCells(2, 0, 4, 2);
        QCOMPARE(grid.firstSelectedRow(), 2);
        QCOMPARE(grid.lastSelectedRow(), 4);
        // Rows 2 to 4 across columns 0 to 2 make 3 × 3 = 9 indexes.
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 9);
        QCOMPARE(grid.cursorRow(), 4);
        // A new selection replaces the old one.
        grid.selectCells(5, 0, 5, 2);
        QCOMPARE(grid.firstSelectedRow(), 5);
        QCOMPARE(grid.lastSelectedRow(), 5);
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 3);
    }

    void mouseOnCellsAndTitles()
    {
        Grid grid;
        fill(grid, 4);
        // With edit triggers off, clicks cannot open editors, so they only move the cursor and
        // emit the mouse signals.
        grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QSignalSpy moved(&grid, &Grid::cursorMoved);
        QSignalSpy pressed(&grid, &Grid::mousePressedAt);
        QSignalSpy released(&grid, &Grid::mouseReleasedAt);
        QSignalSpy header(&grid, &Grid::headerClicked);
        QSignalSpy doubled(&grid, &Grid::cellDoubleClickedAt);

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, 2, 1));
        QCOMPARE(grid.cursorRow(), 2);
        QCOMPARE(grid.cursorColumn(), 1);
        QCOMPARE(moved.last(), (QVariantList{2, 1}));
        // Only the first two arguments, row and column, are compared; the third is the mouse
        // button.
        QCOMPARE(pressed.last().mid(0, 2), (QVariantList{2, 1}));
        QCOMPARE(released.last().mid(0, 2), (QVariantList{2, 1}));
        QCOMPARE(released.last().at(2).value<Qt::MouseButton>(), Qt::LeftButton);

        // A title click puts the cursor on the title cell before the click is reported, and
        // selects no column.
        grid.selectCells(1, 0, 1, 2);
        // The lambda runs while headerClicked is being emitted, so it checks the cursor at the
        // moment of the report.
        connect(&grid, &Grid::headerClicked, this, [&grid](int column) {
            QCOMPARE(grid.cursorRow(), 0);
            QCOMPARE(grid.cursorColumn(), column);
        });
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCenter(grid, 2));
        QCOMPARE(header.size(), 1);
        QCOMPARE(header.last().at(0).toInt(), 2);
        QCOMPARE(moved.last(), (QVariantList{0, 2}));
        QCOMPARE(grid.firstSelectedRow(), 1);
        QCOMPARE(grid.lastSelectedRow(), 1);

        // A double click reports its cell in grid numbering and also moves the cursor there.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, 3, 0));
        QCOMPARE(doubled.size(), 1);
        QCOMPARE(doubled.last(), (QVariantList{3, 0}));
        QCOMPARE(grid.cursorRow(), 3);
    }

    void dropDownEditing_data()
    {
        // `action` is "pick N" to choose item N, "type T" to enter text T, or "escape" to cancel.
        QTest::addColumn<QString>("action"); // "pick 1", "type <text>", "escape"
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("commits");
        // Item 1 of the list rebuilt for row 2 is 行2乙.
        QTest::newRow("pick an item") << u"pick 1"_s << u"行2乙"_s << 1;
        // Item 0 is picked while the combo shows 旧值, so it is a real change and is committed once.
        QTest::newRow("pick the shown value again") << u"pick 0"_s << u"行2甲"_s << 1;
        QTest::newRow("type a text") << u"type 专家组"_s << u"专家组"_s << 1;
        // Escape commits nothing, and the cell keeps its old text.
        QTest::newRow("escape keeps the cell") << u"escape"_s << u"旧值"_s << 0;
    }

    void dropDownEditing()
    {
        QFETCH(QString, action);
        QFETCH(QString, cell);
        QFETCH(int, commits);
        Grid grid;
        fill(grid, 4);
        grid.setCellText(2, 1, u"旧值"_s);
        // The editStarting handler replaces this list, so 别的 never shows and the combo holds
        // exactly two items.
        grid.setColumnDropDown(1);
        grid.setDropDownItems(1, {u"别的"_s});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // The window rebuilds the list for the row being entered.
        QList<Event> started;
        // The handler runs before the editor opens. It clears the column's list and fills it for
        // the row being entered.
        connect(&grid, &Grid::editStarting, this, [&](int row, int column) {
            started << Event{row, column};
            grid.clearDropDownItems(column);
            grid.addDropDownItem(column, QStringLiteral("行%1甲").arg(row));
            grid.addDropDownItem(column, QStringLiteral("行%1乙").arg(row));
        });
        QList<Event> committed;
        bool editorOpenAtCommit = true;
        connect(&grid, &Grid::valueCommitted, this, [&](int row, int column) {
            committed << Event{row, column};
            // This records whether a combo is still visible at the moment the commit is reported.
            editorOpenAtCommit = openEditor<QComboBox>(grid) != nullptr;
        });

        grid.setCursorCell(2, 1);
        // F2 opens the editor on the cursor cell, which fires editStarting first.
        QTest::keyClick(&grid, Qt::Key_F2);
        QCOMPARE(started, (QList<Event>{{2, 1}}));
        auto *combo = openEditor<QComboBox>(grid);
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), u"行2甲"_s);
        QCOMPARE(combo->itemText(1), u"行2乙"_s);
        // The combo shows the cell's current text even though that text is not one of its items.
        QCOMPARE(combo->currentText(), u"旧值"_s);

        if (action.startsWith(u"pick "_s)) {
            // mid(5) skips the "pick " prefix and leaves only the index.
            const int index = action.mid(5).toInt();
            combo->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which QComboBox sends only on user choice,
            // so the test emits it by hand.
            Q_EMIT combo->activated(index);
        } else if (action.startsWith(u"type "_s)) {
            combo->setEditText(action.mid(5));
            QTest::keyClick(combo, Qt::Key_Return);
        } else {
            QTest::keyClick(combo, Qt::Key_Escape);
        }
        // The editor finishes on the next turn of the event loop.
        QTRY_VERIFY(!openEditor<QComboBox>(grid));
        QCOMPARE(grid.cellText(2, 1), cell);
        QCOMPARE(committed.size(), commits);
        if (commits) {
            QCOMPARE(committed.first(), (Event{2, 1}));
            // The commit must be reported only after the editor has closed.
            QVERIFY(!editorOpenAtCommit);
        }
        // Editing row 2 must not touch the row above it.
        QCOMPARE(grid.cellText(1, 1), u"r1c1"_s);
    }

    void plainAndReadOnlyColumns()
    {
        Grid grid;
        fill(grid, 3);
        grid.setColumnReadOnly(2);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy started(&grid, &Grid::editStarting);
        QSignalSpy committed(&grid, &Grid::valueCommitted);

        grid.setCursorCell(1, 0);
        // F2 on a plain column opens a line edit, even on row 1 where the text written is 新标题.
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *edit = openEditor<QLineEdit>(grid);
        QVERIFY(edit);
        edit->setText(u"新标题"_s);
        QTest::keyClick(edit, Qt::Key_Return);
        // The commit may arrive on a later turn of the event loop, so the check waits for it.
        QTRY_COMPARE(grid.cellText(1, 0), u"新标题"_s);
        QCOMPARE(started.size(), 1);
        QCOMPARE(committed.size(), 1);
        QCOMPARE(committed.last(), (QVariantList{1, 0}));

        grid.setCursorCell(1, 2);
        // F2 on a read-only column opens no editor of either kind and does not fire editStarting.
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(!openEditor<QLineEdit>(grid));
        QVERIFY(!openEditor<QComboBox>(grid));
        QCOMPARE(started.size(), 1);

        // The program's own writes are no user edits.
        grid.setCellText(2, 0, u"程序写的"_s);
        // setCellText from code does not emit valueCommitted.
        QCOMPARE(committed.size(), 1);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
