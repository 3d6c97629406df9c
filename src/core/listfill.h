#pragma once
// Filling a list grid from an accepted list reply, as the submitted-files list and the review
// list both do: the row count from the reply, the first columns of every data row emptied, each
// record written into its row, and its review-status cells coloured.
#include "wire/lists.h"

#include <QList>
#include <QString>

namespace platform {
class Grid;
}

namespace core {

// Windows colour values (blue-green-red), as the grid takes them.
constexpr quint32 kStatusRed = 0x0000FF;
constexpr quint32 kStatusGreen = 0x008000;
constexpr quint32 kStatusBlack = 0x000000;

enum class StatusPalette {
    RejectedOnly,        // "未通过" red, anything else black: the submitter's list
    RejectedAndApproved, // "已通过" green as well: the reviewer's list
};

quint32 statusColour(const QString &status, StatusPalette palette);

struct ListFill {
    int clearedColumns = 0;   // columns 0 … clearedColumns − 1 of every data row are emptied first
    int writtenFields = 0;    // the first fields of a record, one per column from column 0
    QList<int> statusColumns; // coloured by their own texts
    StatusPalette palette = StatusPalette::RejectedOnly;
};

// Sets the row count to list.rowCount, empties the first columns of every data row and writes
// every record into its row. A row whose record was skipped keeps what the emptying left, and
// the columns that are not emptied keep whatever stood there before, as the lists always have.
void fillListGrid(platform::Grid &grid, const wire::SplitList &list, const ListFill &how);

// Colours the status cells of one row by their own texts.
void colourStatusCells(platform::Grid &grid, int row, const QList<int> &statusColumns, StatusPalette palette);

} // namespace core
