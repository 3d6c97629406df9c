/*
 * Reads a list row into a ReviewRow, finds a file's current row by its number, and pairs each
 * echoed answer with the file its request was sent for. Actions call rowOfFile after every wait,
 * and EchoedRows is fed by sent() when a request goes out and drained by answered() when its
 * answer arrives.
 */
#include "review/reviewrow.h"

#include "platform/grid.h"

namespace review {

ReviewRow readReviewRow(const platform::Grid &grid, int row)
{
    ReviewRow r;
    r.fileNumber = grid.cellText(row, kFileNumber);
    r.fileName = grid.cellText(row, kFileName);
    r.firstLevelStatus = grid.cellText(row, kFirstStatus);
    r.secondLevelStatus = grid.cellText(row, kSecondStatus);
    r.rejectReason = grid.cellText(row, kRejectReason);
    r.publishState = grid.cellText(row, kPublishState);
    r.publishTime = grid.cellText(row, kPublishTime);
    r.column1 = grid.cellText(row, kColumn1);
    r.column2 = grid.cellText(row, kColumn2);
    r.column3 = grid.cellText(row, kColumn3);
    return r;
}

int rowOfFile(const platform::Grid &grid, const QString &fileNumber, int hint)
{
    const int rows = grid.gridRowCount();
    // The hint is checked first, so a file that has not moved costs one cell read; row 0 is never
    // searched.
    if (hint >= 1 && hint < rows && grid.cellText(hint, kFileNumber) == fileNumber)
        return hint;
    for (int r = 1; r < rows; ++r)
        if (grid.cellText(r, kFileNumber) == fileNumber)
            return r;
    return -1;
}

void EchoedRows::sent(int row, const QString &fileNumber) { waiting_.append({row, fileNumber}); }

std::optional<QString> EchoedRows::answered(int row)
{
    if (row < 1) {
        if (!waiting_.isEmpty())
            waiting_.removeFirst();
        return std::nullopt;
    }
    for (qsizetype i = 0; i < waiting_.size(); ++i) {
        if (waiting_.at(i).row != row)
            continue;
        const QString number = waiting_.at(i).fileNumber;
        // Drops the answered request and every older one; e.g. waiting rows 3, 5, 3 and an answer
        // for 3 remove only the first entry, leaving 5, 3.
        waiting_.remove(0, i + 1);
        return number;
    }
    return std::nullopt;
}

} // namespace review
