#pragma once
// What a platform::Grid shows, read the way the tests compare it: rows as joined texts, one
// column top to bottom, the titles, and where a click lands on a cell or a title.
#include "platform/grid.h"

#include <QHeaderView>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace gridtext {

// The cells of one row (grid numbering, titles in row 0), every column, joined by '|'.
inline QString rowText(const platform::Grid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.gridColumnCount(); ++c)
        cells << grid.cellText(row, c);
    return cells.join(u'|');
}

// Every row from `fromRow` down, as rowText gives it.
inline QStringList rowTexts(const platform::Grid &grid, int fromRow = 0)
{
    QStringList out;
    for (int r = fromRow; r < grid.gridRowCount(); ++r)
        out << rowText(grid, r);
    return out;
}

// One column's cells from `fromRow` down.
inline QStringList columnTexts(const platform::Grid &grid, int column, int fromRow = 0)
{
    QStringList out;
    for (int r = fromRow; r < grid.gridRowCount(); ++r)
        out << grid.cellText(r, column);
    return out;
}

// The titles of the first `count` columns.
inline QStringList titles(const platform::Grid &grid, int count)
{
    QStringList out;
    for (int c = 0; c < count; ++c)
        out << grid.cellText(0, c);
    return out;
}

// True when a data row of the grid shows the text.
inline bool holds(const platform::Grid &grid, const QString &text)
{
    for (int r = 1; r < grid.gridRowCount(); ++r)
        for (int c = 0; c < grid.gridColumnCount(); ++c)
            if (grid.cellText(r, c) == text)
                return true;
    return false;
}

// The middle of a data cell (grid numbering) in the viewport, where a click on it lands.
inline QPoint cellCenter(const platform::Grid &grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row - 1, column)).center();
}

// The middle of a column's title in the title bar's viewport.
inline QPoint titleCenter(const platform::Grid &grid, int column)
{
    const QHeaderView *h = grid.horizontalHeader();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
}

} // namespace gridtext
