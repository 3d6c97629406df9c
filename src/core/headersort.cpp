/*
 * Handles a title click on a list grid: it strips every sort arrow, flips the direction, marks the
 * cursor's column, sorts, then recolours status cells.
 */
#include "core/headersort.h"

#include "core/gridsort.h"
#include "core/sortmark.h"
#include "platform/grid.h"

namespace core {

void sortByHeaderClick(platform::Grid &grid, int clickedColumn, bool &ascending, const HeaderSort &how)
{
    for (int c = 0; c < grid.gridColumnCount(); ++c) {
        const QString title = grid.cellText(0, c);
        const QString bare = withoutSortMark(title);
        // A title is rewritten only when it carried a mark.
        if (bare != title)
            grid.setCellText(0, c, bare);
    }
    const int rowCount = grid.gridRowCount();
    ascending = !ascending;
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    const int cursorColumn = grid.cursorColumn();
    if (cursorColumn >= 0)
        grid.setCellText(0, cursorColumn, withSortMark(grid.cellText(0, cursorColumn), order));
    // Row 0 holds the titles, so more than two rows means two data rows.
    if (rowCount > 2) {
        const CompareAs compareAs = cursorColumn == how.numbersColumn ? CompareAs::Numbers : CompareAs::Texts;
        sortGridByColumn(&grid, clickedColumn, compareAs, true, order, rowCount);
    }
    // Sorting moves texts but not colours, so status cells are coloured again in one batch.
    const platform::Grid::Batch batch(grid);
    for (int r = 1; r < rowCount; ++r)
        colourStatusCells(grid, r, how.statusColumns, how.palette);
}

} // namespace core
