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

// How the keys of the sorted column compare: as numbers (a text that is no number counts as 0;
// numbers within 1e-7 are equal) or as texts.
enum class CompareAs { Numbers, Texts };

// The 0-based indexes of `keys` in sorted order: ascending, or the exact reverse of the
// ascending order. The order is the one the lists have always shown: the keys
// placed one after another, each by a halving search among those placed before it, and a key
// equal to a probed one put right after that probe, so equal keys need not keep their order.
// It is reached in n log n steps for every list whose keys are plainly equal or plainly apart
// (all texts compared with case; texts without case that differ only in case nowhere; numbers
// either the same or more than 1e-7 apart), in n log² n otherwise.
QList<int> sortedRowOrder(const QStringList &keys, CompareAs compareAs, bool caseSensitive, Qt::SortOrder order);

// Sorts the data rows 1 … rowCount - 1 of `grid` by `column` and writes every cell of every data
// row back in the new order; titles and cell colours stay where they are. Without rowCount or
// columnCount the grid's own are used; larger ones are cut to the grid. Returns the time taken
// in milliseconds, or -1 (grid untouched) when the column is outside the columns or rowCount <= 0.
int sortGridByColumn(platform::Grid *grid, int column, CompareAs compareAs = CompareAs::Texts,
                     bool caseSensitive = true, Qt::SortOrder order = Qt::AscendingOrder,
                     std::optional<int> rowCount = std::nullopt, std::optional<int> columnCount = std::nullopt);

} // namespace core
