#pragma once
// The list reply the benchmark feeds the window, and its floor: checking and splitting it.
#include <QByteArray>

namespace bench {

// A valid "YJLB" reply of `records` submitted files with varied numbers, names, times, statuses
// and columns, the same for the same count.
QByteArray submittedListReply(int records);

// Checks the reply and splits its records into their fields, without touching a grid. Returns
// the number of records kept.
int parseSubmittedList(const QByteArray &reply);

} // namespace bench
