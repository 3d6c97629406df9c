// What a reviewer does to a file of the list: refresh its row, approve (one row, or a selected
// range for "admin"), reject with a reason, cancel a review, and ask for the published page.
// Every action holds on to the file by its number: after a wait (the refresh, a batch step, the
// reason box) it finds the file's row again instead of trusting the row it started from.
#include "review/reviewwindow.h"

#include "core/listfill.h"
#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "review/reviewlayout.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/refreshrow.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <utility>

namespace review {

namespace {
const QList<int> kStatusColumns{kFirstStatus, kSecondStatus};
} // namespace

int ReviewWindow::refreshRow(const QString &fileNumber, int row)
{
    platform::Grid &grid = *显示表格;
    // The reply names no file number. One that names another file (another name, or the same
    // name in other columns) answers an earlier refresh that was given up: the receive handler
    // passes it by and the wait goes on for this file's own answer.
    const ReviewRow asked = readReviewRow(grid, row);
    refreshAwaited_ = wire::RefreshedFile{asked.fileName, asked.column1, asked.column2, asked.column3};
    const QByteArray reply = wire::refreshRow(*state_.reviewConnection, state_.rowRefreshReply, wire::toGbk(fileNumber),
                                                services_.timing);
    const std::optional<wire::RefreshedFile> awaited = std::exchange(refreshAwaited_, std::nullopt);
    const int at = rowOfFile(grid, fileNumber, row);
    if (reply.isEmpty() || at < 1 || !wire::refreshAnswersFile(reply, *awaited))
        return at;
    const QList<QByteArray> fields = wire::splitReply(reply);
    for (int c = 1; c < kReviewColumns; ++c)
        grid.setCellText(at, c, wire::fromGbk(fields.at(c)));
    core::colourStatusCells(grid, at, kStatusColumns, core::StatusPalette::RejectedAndApproved);
    return at;
}

void ReviewWindow::approve()
{
    // A batch runs the window's events between its rows, where 通过 can be clicked again: a
    // second approval inside it would approve a selection of its own and then end the first
    // batch before its next row.
    if (state_.batchApproving)
        return;
    state_.batchApproving = true;
    platform::Grid &grid = *显示表格;
    if (session_.currentUserName() == QStringLiteral("admin")) {
        // The files of the selection, taken now: the rows move under a list or a sort that comes
        // in while the batch processes events.
        const int first = grid.firstSelectedRow();
        const int last = grid.lastSelectedRow();
        QList<std::pair<QString, int>> files;
        for (int r = std::max(first, 1); first >= 0 && r <= last; ++r)
            files.append({grid.cellText(r, kFileNumber), r});
        for (const auto &[number, row] : files) {
            if (!state_.batchApproving)
                break;
            approveRow(number, row, true);
            // The answers are handled, and the window may be closed, between the rows; the
            // window stays live through the pause rather than frozen for it.
            QEventLoop pause;
            QTimer::singleShot(services_.timing.reviewBatchStepMs, &pause, &QEventLoop::quit);
            pause.exec();
            QCoreApplication::processEvents();
        }
    } else {
        const int row = grid.cursorRow();
        if (row >= 1)
            approveRow(grid.cellText(row, kFileNumber), row, false);
    }
    state_.batchApproving = false;
}

void ReviewWindow::approveRow(const QString &fileNumber, int row, bool inBatch)
{
    if (row < 1)
        return;
    platform::Grid &grid = *显示表格;
    row = inBatch ? rowOfFile(grid, fileNumber, row) : refreshRow(fileNumber, row);
    if (row < 1)
        return;
    const ReviewRow cells = readReviewRow(grid, row);
    if (const auto refused = approveRefusal(session_.reviewLevel(), cells)) {
        状态->setText(*refused);
        return;
    }
    sendRowRequest(approveRequest(cells, row, session_.currentUserName(), session_.reviewLevel()), row, fileNumber);
}

void ReviewWindow::sendRowRequest(const QByteArray &request, int row, const QString &fileNumber)
{
    sendText(request);
    // The answer echoes the row; it is matched to the file sent from there.
    echoedRows_.sent(row, fileNumber);
    disableReviewButtons();
}

int ReviewWindow::refreshChosenRow(QString &fileNumber)
{
    const int row = 显示表格->cursorRow();
    if (row < 1)
        return row;
    fileNumber = 显示表格->cellText(row, kFileNumber);
    return refreshRow(fileNumber, row);
}

void ReviewWindow::rejectChosenFile()
{
    platform::Grid &grid = *显示表格;
    QString number;
    int row = refreshChosenRow(number);
    if (row < 1)
        return;
    if (const auto refused = rejectRefusal(session_.reviewLevel(), readReviewRow(grid, row))) {
        message(*refused);
        return;
    }
    // Cancel goes on like OK, with an empty entry.
    const std::optional<QString> entry =
        services_.prompts.input(this, QStringLiteral("请您输入审核不通过原因："), QStringLiteral("审核不通过"), QString());
    row = rowOfFile(grid, number, row);
    if (row < 1)
        return;
    const ReviewRow cells = readReviewRow(grid, row);
    const QString reason = rejectReason(entry, cells.rejectReason);
    if (const auto refused = reasonRefusal(reason)) {
        message(*refused, QStringLiteral("提示"));
        return;
    }
    sendRowRequest(rejectRequest(cells, row, session_.currentUserName(), reason, session_.reviewLevel()), row, number);
}

void ReviewWindow::cancelReview()
{
    platform::Grid &grid = *显示表格;
    QString number;
    int row = refreshChosenRow(number);
    if (row < 1)
        return;
    const ReviewRow cells = readReviewRow(grid, row);
    if (const auto refused = cancelRefusal(session_.reviewLevel(), cells)) {
        message(*refused);
        return;
    }
    sendRowRequest(cancelRequest(cells, row, session_.currentUserName(), session_.reviewLevel()), row, number);
}

void ReviewWindow::openPublishedPage()
{
    const int row = 显示表格->cursorRow();
    if (row < 1)
        return;
    const ReviewRow cells = readReviewRow(*显示表格, row);
    if (const auto refused = publishedPageRefusal(cells)) {
        message(*refused);
        return;
    }
    sendText(publishedPageRequest(cells));
}

} // namespace review
