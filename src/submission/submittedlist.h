#pragma once
// The submitted-files list 显示表格 as the user works it: the header click (arrow, direction,
// sort, colours), the whole-row selection, the selected name, and a row rewritten from a
// refresh reply. The grid is the only widget these touch.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace platform {
class Grid;
}

namespace submission {

// Columns of the list: the fields of a submitted file in order.
enum SubmittedColumn {
    kFileNumberColumn = 0,
    kFileNameColumn = 1,
    kFirstStatusColumn = 4,
    kSecondStatusColumn = 5,
    kPublishStateColumn = 7,
    kPublishTimeColumn = 8,
    kLevel1Column = 9,
    kLevel2Column = 10,
    kLevel3Column = 11,
    kListColumns = 12,
};

// Fills the list from the payload of an accepted "YJLB" reply: the row count from the reply,
// columns 0 to 8 of every data row emptied, each record of at least 12 fields written into its
// row (the last record first) and its statuses coloured; a row whose record was too short keeps
// what the emptying left.
void fillSubmittedRows(platform::Grid &grid, const QByteArray &payload);

// A click on the title of `clickedColumn`: old arrow removed, the program-wide direction flag
// flipped, the new arrow on the cursor column, the rows sorted by the clicked column when there
// are at least two, and the statuses coloured again.
void onSubmittedHeaderClicked(platform::Grid &grid, int clickedColumn, bool &submittedSortAscending);

// "当前选中文件：" + column 1 of the cursor row (the title row counts); nullopt without a cursor.
std::optional<QString> selectedFileNameText(const platform::Grid &grid);

// Selects columns 0 to 11 of the cursor row; nothing without a cursor row. The cursor stays,
// so selecting never reports a cursor move of its own.
void selectCursorRow(platform::Grid &grid);

// The cursor row when it is a data row; actions on the list need one (the title row holds no
// file).
std::optional<int> cursorDataRow(const platform::Grid &grid);

// The row that now holds the file numbered `fileNumber`: `hint` when it still does, else the
// first data row that does; -1 when the file is no longer listed. Rows are only where a file
// stands at one moment: a deletion answered, a fetched list or a sort moves files to other rows
// while a box or a wait is open, so an action finds its file again by its number after each.
int rowOfFile(const platform::Grid &grid, const QString &fileNumber, int hint);

// A row-refresh reply ("NEWMSG" and the 13 fields of the file after its number) as the cells
// it rewrites: columns 1 to 11 (column 0, the number, stays), and the two status colours.
struct RefreshedRow {
    QList<std::pair<int, QString>> cells; // (column, text)
    quint32 firstStatusColour = 0;
    quint32 secondStatusColour = 0;
};
std::optional<RefreshedRow> refreshedRow(const QByteArray &reply);

// Writes the refreshed cells and colours into data row `row`; a row outside the list is left.
void writeRefreshedRow(platform::Grid &grid, int row, const RefreshedRow &refreshed);

} // namespace submission
