#pragma once
// A click on the title of a list grid, as the submitted-files list and the review list both
// take it: the old arrow goes, the list's direction flips, the arrow goes onto the cursor's
// column, the rows are sorted and their status cells coloured again.
#include "core/listfill.h"

#include <QList>

namespace platform {
class Grid;
}

namespace core {

struct HeaderSort {
    // While the cursor stands in this column the keys compare as numbers, else as texts; the
    // cursor's column, not the clicked one, has always decided this.
    int numbersColumn = 0;
    QList<int> statusColumns; // the sort moves texts, not colours: these are coloured again
    StatusPalette palette = StatusPalette::RejectedOnly;
};

// A click on the title of `clickedColumn`: every title loses its arrow, `ascending` flips (it is
// the list's own and outlives the window), the cursor column's title gets the arrow of the new
// direction, and with at least two data rows they are sorted by the clicked column, case kept.
void sortByHeaderClick(platform::Grid &grid, int clickedColumn, bool &ascending, const HeaderSort &how);

} // namespace core
