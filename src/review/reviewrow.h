#pragma once
// A file of the review list as an action holds on to it across a wait. Rows are only where a
// file stands at one moment: a list that arrives, or a sort, moves files to other rows while a
// refresh, a batch step, an upload or an answer is awaited, so an action finds its file again
// by its number before it reads or writes a row.
#include "review/reviewrules.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Grid;
}

namespace review {

// The cells of one row as the actions read them.
ReviewRow readReviewRow(const platform::Grid &grid, int row);

// The row that now holds the file numbered `fileNumber`: `hint` when it still does, else the
// first data row that does; -1 when the file is no longer on the list.
int rowOfFile(const platform::Grid &grid, const QString &fileNumber, int hint);

// The approve, reject and cancel requests still waiting for their answers, in the order sent.
// The answers echo only the row the request carried; the server answers in order, so the
// oldest waiting request of that row is the one answered, and any waiting before it went
// unanswered.
class EchoedRows {
public:
    void sent(int row, const QString &fileNumber);
    // The file an answer echoing `row` is about; nothing when no request of that row waits
    // (the answer then goes to the row as it stands). An answer below row 1 (the file is gone)
    // settles the oldest waiting request.
    std::optional<QString> answered(int row);
    qsizetype waiting() const { return waiting_.size(); }

private:
    struct Sent {
        int row;
        QString fileNumber;
    };
    QList<Sent> waiting_;
};

} // namespace review
