/*
 * Adapts the shared core grid helpers to this list by passing its column numbers and a palette
 * that colours only the rejected status. It also reads the cursor and cells to give the tab its
 * selection text, its selection and the row an action targets. refreshedRow turns a refresh reply
 * into cells, and writeRefreshedRow puts them into one data row. rowOfFile finds a file again by
 * its number before such a write or a deletion.
 */
#include "submission/submittedlist.h"

#include "core/headersort.h"
#include "core/listfill.h"
#include "platform/grid.h"
#include "submission/replyrules.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/refreshrow.h"

namespace submission {

namespace {
// The submitter's list draws only "未通过" in colour.
constexpr core::StatusPalette kPalette = core::StatusPalette::RejectedOnly;
} // namespace

void fillSubmittedRows(platform::Grid &grid, const QByteArray &payload)
{
    // clearedColumns is kPublishTimeColumn + 1, that is 9, so only columns 0 to 8 are emptied
    // before the records are written.
    core::fillListGrid(grid, payload,
                       {.kind = wire::ListKind::SubmittedFiles,
                        .minFields = kListColumns,
                        .clearedColumns = kPublishTimeColumn + 1,
                        .writtenFields = kListColumns,
                        .statusColumns = {kFirstStatusColumn, kSecondStatusColumn},
                        .palette = kPalette});
}

void onSubmittedHeaderClicked(platform::Grid &grid, int clickedColumn, bool &submittedSortAscending)
{
    core::sortByHeaderClick(grid, clickedColumn, submittedSortAscending,
                            {.numbersColumn = kFileNameColumn,
                             .statusColumns = {kFirstStatusColumn, kSecondStatusColumn},
                             .palette = kPalette});
}

std::optional<QString> selectedFileNameText(const platform::Grid &grid)
{
    const int row = grid.cursorRow();
    // Row 0, the title row, passes here, unlike in cursorDataRow, so a cursor on the titles yields
    // the prefix plus the title of column 1.
    if (row < 0)
        return std::nullopt;
    return QStringLiteral("当前选中文件：") + grid.cellText(row, kFileNameColumn);
}

void selectCursorRow(platform::Grid &grid)
{
    const int row = grid.cursorRow();
    if (row < 0)
        return;
    grid.selectCells(row, 0, row, kListColumns - 1);
}

std::optional<int> cursorDataRow(const platform::Grid &grid)
{
    const int row = grid.cursorRow();
    // Row 0 holds the titles. A cursor at or past gridRowCount() would point at a row the list no
    // longer has.
    if (row < 1 || row >= grid.gridRowCount())
        return std::nullopt;
    return row;
}

int rowOfFile(const platform::Grid &grid, const QString &fileNumber, int hint)
{
    // The rule a deletion answer follows to find the row it removes.
    QStringList numbers;
    // Row 0's title text is collected too, so each index in numbers equals its grid row, and hint
    // can be passed unchanged.
    for (int r = 0; r < grid.gridRowCount(); ++r)
        numbers << grid.cellText(r, kFileNumberColumn);
    return rowToDelete(numbers, hint, fileNumber);
}

std::optional<RefreshedRow> refreshedRow(const QByteArray &reply)
{
    const QList<QByteArray> f = wire::splitReply(reply);
    // Any other first word or any other field count gives nullopt, so the grid is never written
    // from a malformed reply.
    if (!wire::wordIs(f, QByteArrayLiteral("NEWMSG")) || f.size() != wire::kRefreshReplyFields)
        return std::nullopt;
    // Reply field (1-based) for each list column 1 … 11; fields 6 and 8, the reviewers, are not
    // shown in this list.
    static constexpr int kFieldOfColumn[] = {0, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14};
    RefreshedRow out;
    // The first entry of kFieldOfColumn is never read. For example, column 4 takes field 5 and
    // column 5 takes field 7, the same fields the two status colours below are computed from.
    for (int c = 1; c < kListColumns; ++c)
        out.cells.append({c, wire::fromGbk(wire::replyField(f, kFieldOfColumn[c]))});
    out.firstStatusColour = core::statusColour(wire::fromGbk(wire::replyField(f, 5)), kPalette);
    out.secondStatusColour = core::statusColour(wire::fromGbk(wire::replyField(f, 7)), kPalette);
    return out;
}

void writeRefreshedRow(platform::Grid &grid, int row, const RefreshedRow &refreshed)
{
    // Rejects the title row and any row the list lost after the refresh was asked.
    if (row < 1 || row >= grid.gridRowCount())
        return;
    for (const auto &[column, text] : refreshed.cells)
        grid.setCellText(row, column, text);
    grid.setCellTextColor(row, kFirstStatusColumn, refreshed.firstStatusColour);
    grid.setCellTextColor(row, kSecondStatusColumn, refreshed.secondStatusColour);
}

} // namespace submission
