#pragma once
// Sorting the data rows of a list grid by one column, as the list windows do on a header click.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Grid;
}

namespace core {

// compareKind 0 compares the keys as numbers (equal within 1e-7), any other value as texts.
// Returns the 1-based place (1 … size + 1) of `key` among the ascending `sortedKeys`. A key equal
// to a probed one goes right after that probe, so equal keys need not keep their order.
int findInsertPosition(const QStringList &sortedKeys, const QString &key, int compareKind,
                       bool caseSensitive);

// The 0-based indexes of `keys` in sorted order: ascending for direction 1, otherwise the exact
// reverse of the ascending order.
QList<int> sortedRowOrder(const QStringList &keys, int compareKind, bool caseSensitive, int direction);

// Sorts the data rows 1 … rowCount - 1 of `grid` by `column` and writes every cell of every data
// row back in the new order; titles and cell colours stay where they are. Without rowCount or
// columnCount the grid's own are used; larger ones are cut to the grid. Returns the time taken
// in milliseconds, or -1 (grid untouched) when the column is outside the columns or rowCount <= 0.
int sortGridByColumn(platform::Grid *grid, int column, int compareKind = 1, bool caseSensitive = true,
                     int direction = 1, std::optional<int> rowCount = std::nullopt,
                     std::optional<int> columnCount = std::nullopt);

} // namespace core
