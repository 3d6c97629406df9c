#pragma once
// The sort marks of the list grids' titles: "▲" (ascending) or "▼" (descending) appended to the
// title of the sorted column, and removed again by cutting the title's last two GBK bytes.
#include <QString>

namespace core {

// A title holding either mark loses its last two GBK bytes (the mark an earlier click appended);
// any other title is returned as it is.
QString withoutSortMark(const QString &title);

// The title with "▲" appended for ascending, "▼" for descending.
QString withSortMark(const QString &title, Qt::SortOrder order);

} // namespace core
