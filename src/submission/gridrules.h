#pragma once
// The import grid's pickers and checks: the column drop-downs built from the column table, the
// check of every value the user commits, and the fill-down buttons. Pure functions over texts,
// so that the window only reads cells, calls these and writes back what they say.
#include "core/columntable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace submission {

using ColumnTable = QVector<core::ColumnEntry>;

// Import grid columns.
enum ImportColumn {
    kTitleColumn = 0,
    kColumn1 = 1,
    kColumn2 = 2,
    kColumn3 = 3,
    kTypeColumn = 4,
    kReviewerColumn = 5,
    kPermissionColumn = 6,
    kPathColumn = 7,
    kImportColumns = 8,
};

// "1组" … "15组": accepted as reviewers beside the names, never offered.
QStringList groupNames();

// The drop-down of column 1, 2 or 3 for a row whose cell to the left holds `left`: the
// first-level columns, or the children of `left` (none when it is blank), in table order and
// as often as they occur.
QStringList columnChoices(const ColumnTable &table, int column, const QString &left);

// A reviewer is accepted when it is one of the first-level reviewers or a group name; the
// group names count only beside at least one reviewer.
bool isAcceptedReviewer(const QStringList &firstLevelReviewers, const QString &value);

// What committing `row[column]` leads to, in this order: a plain box with `message` (when not
// empty), then `writes` into the same row. An accepted reviewer is saved as the default
// reviewer, and in data row 1 also goes to every row.
struct CellCheck {
    QString message;
    QList<std::pair<int, QString>> writes; // (column, text)
    bool saveReviewer = false;
    bool reviewerToEveryRow = false;

    bool operator==(const CellCheck &) const = default;
};

// `row` holds the eight cells of data row `gridRow`. Only columns 1 to 5 are checked; a blank
// value is accepted as it is. Each column level is checked against its direct parent only.
CellCheck validateEditedCell(const QStringList &row, int gridRow, int column, const ColumnTable &table,
                             const QStringList &firstLevelReviewers);

// 一级相同, 二级相同, 三级相同: walking down the data rows, a value without its spaces runs into
// the blank cells below it until the next value, which runs on in its turn. Non-blank cells keep
// their text; blank cells above the first value stay blank.
QStringList fillDown(const QStringList &cells);

// 类型相同: every row below the first gets the first row's type without its spaces.
QStringList copyFirstToAll(const QStringList &cells);

} // namespace submission
