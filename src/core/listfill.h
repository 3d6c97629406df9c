#pragma once
// Filling a list grid from an accepted list reply, as the submitted-files list and the review
// list both do: the row count from the reply, the first columns of every data row emptied, each
// record written into its row, and its review-status cells coloured.
#include "wire/lists.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <limits>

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

quint32 statusColour(QStringView status, StatusPalette palette);

struct ListFill {
    wire::ListKind kind = wire::ListKind::SubmittedFiles; // says how the fields of a record are joined
    int minFields = 0; // a record with fewer fields, or with more than maxFields, is skipped
    int maxFields = std::numeric_limits<int>::max();
    int clearedColumns = 0;   // columns 0 … clearedColumns − 1 of every data row are emptied first
    int writtenFields = 0;    // the first fields of a record, one per column from column 0
    QList<int> statusColumns; // coloured by their own texts
    StatusPalette palette = StatusPalette::RejectedOnly;
};

// Fills the grid from the payload of an accepted list reply, record by record, as
// wire::splitRecords splits it and wire::fromGbk reads each field: the row count is the number
// of "⊙" pieces (the one before the first included), record j (1 … n − 1, payload order) goes to
// row n − j. The first columns of every data row are emptied first; a row whose record was
// skipped keeps what the emptying left, and the columns that are not emptied keep whatever stood
// there before, as the lists always have. No copy of the records is made on the way, and the
// grid hears of the cells once, at the end.
void fillListGrid(platform::Grid &grid, const QByteArray &payload, const ListFill &how);

// Colours the status cells of one row by their own texts.
void colourStatusCells(platform::Grid &grid, int row, const QList<int> &statusColumns, StatusPalette palette);

} // namespace core
