#pragma once
// The list replies the benchmark feeds the windows, and their floor: checking and splitting one.
#include <QByteArray>

namespace bench {

// A valid "YJLB" reply of `records` submitted files with varied numbers, names, times, statuses
// and columns, the same for the same count.
QByteArray submittedListReply(int records);

// A valid "SHLBCG≌WS" reply of `records` files as the review list gets them, varied alike.
QByteArray reviewListReply(int records);

// Checks the reply and splits its records into their fields, without touching a grid. Returns
// the number of records kept.
int parseSubmittedList(const QByteArray &reply);

} // namespace bench
