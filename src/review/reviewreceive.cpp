// The review window's receive handler: every arrival on reviewConnection goes through one table
// of tests, in this order; the first that matches decides and anything else is ignored.
#include "review/reviewwindow.h"

#include "core/listfill.h"
#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "core/tempdownload.h"
#include "core/webpage.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "review/reviewlayout.h"
#include "review/reviewrules.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/refreshrow.h"
#include "wire/serverconnection.h"
#include "wire/transfer.h"
#include "wire/transfermarkers.h"

#include <QLabel>
#include <QProgressBar>

namespace review {

namespace {
const QList<int> kStatusColumns{kFirstStatus, kSecondStatus};

} // namespace

void ReviewWindow::message(const QString &text, const QString &title) { services_.prompts.message(this, text, title); }

void ReviewWindow::buildReplyTable()
{
    using wire::gbk;
    auto on = [this](void (ReviewWindow::*take)(const wire::Reply &)) {
        return [this, take](const wire::Reply &r) { (this->*take)(r); };
    };
    replies_.when([](const wire::Reply &r) { return wire::isDownloadHeader(r.text()); }, on(&ReviewWindow::takeDownloadHeader))
        .when([](const wire::Reply &r) { return wire::isDownloadChunk(r.bytes()); }, on(&ReviewWindow::takeDownloadChunk))
        .word(gbk("开始传送"), on(&ReviewWindow::takeNextChunkWord))
        .word(gbk("重新传送"), on(&ReviewWindow::takeResendWord))
        .word(gbk("传送完成"), on(&ReviewWindow::takeFinishedWord))
        .when([](const wire::Reply &r) { return wire::isUploadAbortWord(r.field(1)); },
              [this](const wire::Reply &r) { takeAbortWord(*wire::uploadAbortOf(r.field(1))); })
        .word(QByteArrayLiteral("SHLBCG"), on(&ReviewWindow::takeReviewList))
        .word(QByteArrayLiteral("SHCG"), on(&ReviewWindow::takeActionResult))
        .word(QByteArrayLiteral("BNWJ"), on(&ReviewWindow::takeActionResult))
        .word(QByteArrayLiteral("QXCG"), on(&ReviewWindow::takeActionResult))
        .word(QByteArrayLiteral("FBWZ"), on(&ReviewWindow::takePublishedPage))
        .word(QByteArrayLiteral("NEWMSG"), on(&ReviewWindow::takeRefreshReply));
}

void ReviewWindow::reviewReceiveHandler(const wire::Arrival &arrival)
{
    replies_.dispatch(wire::fetchArrival(arrival, true));
}

void ReviewWindow::takeDownloadHeader(const wire::Reply &reply)
{
    // The bar was set to 0 and shown when the download was asked for.
    const wire::HeaderResult r =
        wire::beginDownload(state_.reviewDownload, *state_.reviewConnection, services_.tempFolder(), reply.text());
    if (r == wire::HeaderResult::NameTooLong) {
        进度条1->hide();
        message(core::downloadNameTooLongText());
    }
}

void ReviewWindow::takeDownloadChunk(const wire::Reply &reply)
{
    core::takeTempDownloadChunk(state_.reviewDownload, state_.reviewUpload, *state_.reviewConnection, reply.bytes(),
                                *进度条1, services_, this);
}

void ReviewWindow::takeNextChunkWord(const wire::Reply &)
{
    showUploadStep(wire::sendNextUploadChunk(state_.reviewUpload, *state_.reviewConnection));
}

void ReviewWindow::takeResendWord(const wire::Reply &)
{
    showUploadStep(wire::resendUploadChunk(state_.reviewUpload, *state_.reviewConnection));
}

void ReviewWindow::showUploadStep(wire::UploadStep step)
{
    switch (step) {
    case wire::UploadStep::Sent:
        进度条1->show();
        进度条1->setValue(state_.reviewUpload.percent);
        return;
    case wire::UploadStep::ReadFailed:
        // The waiting upload says that the local file could not be read.
        进度条1->hide();
        return;
    default:
        return;
    }
}

void ReviewWindow::takeFinishedWord(const wire::Reply &)
{
    // The end of a copy given up earlier, before the one under way sent anything.
    if (!wire::takesFinishedWord(state_.reviewUpload))
        return;
    wire::closeUploadFile(state_.reviewUpload);
    进度条1->hide();
    wire::markUploadFinished(state_.reviewUpload);
}

void ReviewWindow::takeAbortWord(wire::UploadAbort abort)
{
    // What this window shows for each abort word, and when it closes the file and shows its box
    // around setting the failure flags (no box for the two write errors).
    struct Shown {
        QString box;
        bool closeFirst = false;
        bool boxFirst = false;
    };
    const auto shown = [](wire::UploadAbort a) -> Shown {
        switch (a) {
        case wire::UploadAbort::BeingChanged:
            return {QStringLiteral("此文件有人正在提交，请稍后再试……"), false, true};
        case wire::UploadAbort::NoSuchFile:
            return {QStringLiteral("服务器此文件不存在或者读取错误"), true, false};
        case wire::UploadAbort::UnderReview:
            return {QStringLiteral("此文件正在审核，不能操作！"), false, false};
        case wire::UploadAbort::ServerBusy:
            return {QStringLiteral("服务器忙，请稍后再试……"), false, false};
        case wire::UploadAbort::WriteError:
        case wire::UploadAbort::WriteFailed:
        case wire::UploadAbort::Incomplete:
            break;
        }
        return {};
    };
    const Shown s = shown(abort);
    wire::UploadState &upload = state_.reviewUpload;
    if (s.closeFirst)
        wire::closeUploadFile(upload);
    if (s.boxFirst && !s.box.isEmpty()) {
        // The box lets events run: the upload it answers may have been given up and another
        // announced meanwhile, which this word says nothing of.
        const std::optional<quint64> answered = wire::openUpload(upload);
        message(s.box);
        if (!answered || !wire::stillOpen(upload, *answered))
            return;
    }
    wire::markUploadFailed(upload, abort == wire::UploadAbort::UnderReview);
    进度条1->hide();
    if (!s.boxFirst && !s.box.isEmpty())
        message(s.box);
    if (!s.closeFirst)
        wire::closeUploadFile(upload);
}

void ReviewWindow::takeReviewList(const wire::Reply &reply)
{
    platform::Grid &grid = *显示表格;
    switch (wire::verifyListReply(reply.text(), wire::ListKind::ReviewFiles)) {
    case wire::ListCheck::Empty:
        grid.setGridRowCount(1);
        状态->setText(QStringLiteral("共0条记录。单击表头可排序。"));
        显示表格1->hide();
        enableReviewButtons();
        grid.redraw();
        return;
    case wire::ListCheck::Invalid:
        // Asked for again, without limit; the buttons stay as they are.
        if (reply.field(2) == "WS" || reply.field(2) == "YS")
            sendText(listRequest(reply.field(2) == "YS", session_.reviewLevel(), session_.currentUserName()));
        return;
    case wire::ListCheck::Valid:
        break;
    }
    显示表格1->show();
    显示表格1->raise();
    状态->setText(QStringLiteral("正在获取列表，请稍后……"));
    core::fillListGrid(grid, wire::listPayload(reply.text()),
                       {.kind = wire::ListKind::ReviewFiles,
                        .minFields = kReviewColumns,
                        .maxFields = kReviewColumns,
                        .clearedColumns = kPublishTime,
                        .writtenFields = kReviewColumns,
                        .statusColumns = kStatusColumns,
                        .palette = core::StatusPalette::RejectedAndApproved});
    状态->setText(QStringLiteral("共%1条记录。单击表头可排序。").arg(grid.gridRowCount() - 1));
    显示表格1->hide();
    enableReviewButtons();
    grid.redraw();
}

void ReviewWindow::takeActionResult(const wire::Reply &reply)
{
    const auto result = actionResult(reply.fields(), session_.currentUserName());
    if (!result)
        return;
    // The answer names the row the request carried; the file sent from it may stand elsewhere
    // by now, after a sort or a new list.
    const std::optional<QString> file = echoedRows_.answered(result->row);
    if (result->gone) {
        message(QStringLiteral("文件不存在，提交人已删除！"));
        enableReviewButtons();
        return;
    }
    platform::Grid &grid = *显示表格;
    const int row = file ? rowOfFile(grid, *file, result->row) : result->row;
    if (row >= 1 && row < grid.gridRowCount()) {
        状态->setText(actionStatusText(grid.cellText(row, kFileName), result->statusSuffix));
        for (const CellWrite &w : result->writes) {
            grid.setCellText(row, w.column, w.text);
            if (w.colour)
                grid.setCellTextColor(row, w.column, *w.colour);
        }
    }
    enableReviewButtons();
}

void ReviewWindow::takePublishedPage(const wire::Reply &reply)
{
    const std::optional<QString> address =
        reply.fieldCount() == 2 ? core::webPageAddress(wire::fromGbk(reply.field(2))) : std::nullopt;
    if (!address) {
        message(QStringLiteral("打开失败！"));
        return;
    }
    services_.shell.openUrl(*address);
}

void ReviewWindow::takeRefreshReply(const wire::Reply &reply)
{
    // While a refresh waits, only the answer for its file ends the wait.
    if (refreshAwaited_ && !wire::refreshAnswersFile(reply.text(), *refreshAwaited_))
        return;
    wire::acceptRefreshReply(state_.rowRefreshReply, reply.text());
}

} // namespace review
