#pragma once
// The list reply and the list grid as the submission window has them.
#include <QByteArray>

namespace platform {
class Grid;
}

namespace bench {

// A valid "YJLB" reply of `records` submitted files with varied numbers, names, times, statuses
// and columns, the same for the same count.
QByteArray submittedListReply(int records);

// The list grid with its titles and thirteen columns, as the window sets it up.
void setUpListGrid(platform::Grid &grid);

// Checks the reply and splits its records, without touching a grid: the floor under the fill.
// Returns the number of records kept.
int parseSubmittedList(const QByteArray &reply);

// The window's fill of the list from the reply. Returns the rows written.
int fillSubmittedList(platform::Grid &grid, const QByteArray &reply);

} // namespace bench
