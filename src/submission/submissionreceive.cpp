// The submission window's receive handler: one table of tests in the window's order, and one
// small handler for each.
#include "submission/submissionwindow.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "core/tempdownload.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "submission/replyrules.h"
#include "submission/submittedlist.h"
#include "submission/submittedrequests.h"
#include "submission/uploadqueue.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/serverconnection.h"
#include "wire/transfer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace submission {

void SubmissionWindow::buildReplyTable()
{
    using wire::Reply;
    replies_.prefix(QByteArrayLiteral("QQXZWJ"), [this](const Reply &r) { takeDownloadHeader(r); })
        .when([](const Reply &r) { return wire::isDownloadChunk(r.bytes()); },
              [this](const Reply &r) { takeDownloadChunk(r); })
        .word(wire::gbk("开始传送"), [this](const Reply &) { takeNextChunkWord(); })
        .word(wire::gbk("重新传送"), [this](const Reply &) { takeResendWord(); })
        .word(wire::gbk("传送完成"), [this](const Reply &) { takeFinishedWord(); })
        .when([](const Reply &r) { return wire::isUploadAbortWord(r.field(1), true); },
              [this](const Reply &r) { takeAbortWord(r.field(1)); })
        .word(QByteArrayLiteral("DJCG"), [this](const Reply &r) { takeRegistrationDone(r); })
        .word(QByteArrayLiteral("YJLB"), [this](const Reply &r) { fillSubmittedList(r); })
        .word(QByteArrayLiteral("LMLB"), [this](const Reply &r) { fillColumnTable(r); })
        .word(QByteArrayLiteral("SCCG"), [this](const Reply &r) { takeDeletionDone(r); })
        .word(QByteArrayLiteral("DJCF"), [this](const Reply &) { takeRegistrationRepeat(); })
        .word(QByteArrayLiteral("WJSFCZ"), [this](const Reply &r) { takeExistsAnswer(r); })
        .word(QByteArrayLiteral("FBWZ"), [this](const Reply &r) { takePageAddress(r); })
        .word(QByteArrayLiteral("NEWMSG"), [this](const Reply &r) { takeRowRefresh(r); });
}

void SubmissionWindow::submissionReceiveHandler(const wire::Arrival &arrival)
{
    replies_.dispatch(wire::fetchArrival(arrival, true));
    // A slot the upload worker waits on may have changed: it looks at once, not at its next poll.
    wakeUploadWorker();
}

// ---- downloads ----

void SubmissionWindow::takeDownloadHeader(const wire::Reply &reply)
{
    const wire::HeaderResult result = wire::beginDownload(slots_.submissionDownload, *slots_.submissionConnection,
                                                          services_.tempFolder(), reply.text());
    if (result == wire::HeaderResult::Ignored)
        return;
    // Every header of three parts resets the bar, also one whose file cannot be opened.
    进度条2->setValue(0);
    if (result == wire::HeaderResult::NameTooLong)
        services_.prompts.message(this, core::downloadNameTooLongText());
}

void SubmissionWindow::takeDownloadChunk(const wire::Reply &reply)
{
    wire::DownloadState &d = slots_.submissionDownload;
    core::showDownloadChunk(wire::receiveDownloadChunk(d, *slots_.submissionConnection, reply.bytes()), d, *进度条2,
                            services_);
}

// ---- uploads ----

void SubmissionWindow::takeNextChunkWord()
{
    const wire::UploadStep step = wire::sendNextUploadChunk(slots_.submissionUpload, *slots_.submissionConnection);
    if (step == wire::UploadStep::ReadFailed) {
        reportLocalReadFailure();
        return;
    }
    const int percent = slots_.submissionUpload.percent;
    进度条1->setValue(percent);
    if (slots_.secondBarMode) {
        进度条2->setValue(percent);
        进度条2->show();
        进度条2->raise();
    }
}

void SubmissionWindow::takeResendWord()
{
    if (wire::resendUploadChunk(slots_.submissionUpload, *slots_.submissionConnection) == wire::UploadStep::ReadFailed)
        reportLocalReadFailure();
}

void SubmissionWindow::takeFinishedWord()
{
    wire::closeUploadFile(slots_.submissionUpload);
    进度条1->setValue(100);
    进度条2->setValue(100);
    进度条2->hide();
    wire::markUploadFinished(slots_.submissionUpload);
}

void SubmissionWindow::takeAbortWord(const QByteArray &word)
{
    const std::optional<AbortSteps> steps = abortSteps(word);
    if (!steps)
        return;
    wire::UploadState &u = slots_.submissionUpload;
    // A word that finds no upload of this window under way answers one that has ended on this
    // side (it timed out, or its file could not be read): the worker may be preparing its next
    // file, and neither the flags it waits on nor the file it opens are this word's. The box
    // still says what the server answered.
    const bool forThisUpload = uploadInFlight();
    // The failure flags go before doneFlag, on which the waiting side goes on.
    const auto fail = [&] {
        if (!forThisUpload)
            return;
        slots_.uploadServerError = true;
        wire::markUploadFailed(u, steps->underReview);
        进度条1->hide();
    };
    // Once the flags are set the worker goes on, and may announce its next file while the box
    // is open: the file of this upload is closed before then, so that closing it after the box
    // cannot close the next one's.
    const bool closeFirst = !steps->closeAfter || !steps->flagsAfterMessage;
    if (closeFirst && forThisUpload)
        wire::closeUploadFile(u);
    if (steps->barTo100 && forThisUpload)
        进度条1->setValue(100);
    if (!steps->flagsAfterMessage)
        fail();
    services_.prompts.message(this, steps->message);
    if (steps->flagsAfterMessage)
        fail();
    if (!closeFirst && forThisUpload)
        wire::closeUploadFile(u);
}

bool SubmissionWindow::uploadInFlight()
{
    // The worker opens the file on its own thread, under the steps' lock.
    wire::UploadState &u = slots_.submissionUpload;
    const std::lock_guard<std::mutex> lock(u.steps);
    return u.fileHandle != nullptr;
}

void SubmissionWindow::reportLocalReadFailure()
{
    // The upload step has ended the upload already (its flags set, the file closed); the
    // server is not to blame, so the failure is said in the window's own words.
    进度条1->hide();
    services_.prompts.message(this, QStringLiteral("本地文件读取失败，上传已停止！"));
}

// ---- registration ----

void SubmissionWindow::takeRegistrationDone(const wire::Reply &reply)
{
    // It answers the registration that went out, and confirms only what that one carried: an
    // index of an item the server refused, or one answered while the worker still uploads,
    // is no registration.
    if (!registrationPending_)
        return;
    for (const int index : registeredItems(reply.fields()))
        if (QTreeWidgetItem *item = registrationItems_.contains(index) ? 下载框->topLevelItem(index) : nullptr) {
            item->setText(kQueueState, kStateRegistered);
            setQueueIcon(*item, QueueIcon::Registered);
        }
    finishSubmission();
}

void SubmissionWindow::takeRegistrationRepeat()
{
    // Only a registration that went out is repeated: before the worker has handed its items
    // over, a repeat would end the submission under a running upload.
    if (!registrationPending_)
        return;
    slots_.existsReply.clear();
    registerUploads();
}

void SubmissionWindow::takeExistsAnswer(const wire::Reply &reply)
{
    if (const std::optional<ExistsAnswer> a = existsAnswer(reply.fields()))
        slots_.existsReply.store(wire::fromGbk(a->key), wire::fromGbk(a->flag));
}

// ---- lists ----

void SubmissionWindow::fillSubmittedList(const wire::Reply &reply)
{
    const wire::ListCheck check = wire::verifyListReply(reply.text(), wire::ListKind::SubmittedFiles);
    if (check == wire::ListCheck::Invalid) {
        slots_.submissionConnection->sendText(
            wire::commandText(QByteArrayLiteral("YJ"), {wire::toGbk(session_.currentUserName())}));
        return;
    }
    if (check == wire::ListCheck::Empty) {
        显示表格->setGridRowCount(1);
    } else {
        状态1->setText(QStringLiteral("正在获取列表，请稍后……"));
        fillSubmittedRows(*显示表格, wire::listPayload(reply.text()));
    }
    状态1->setText(QStringLiteral("共") + QString::number(显示表格->gridRowCount() - 1)
                   + QStringLiteral("条记录。单击表头可排序。"));
    显示表格1->hide();
    for (QPushButton *b : listButtons())
        b->setEnabled(true);
    if (modifyRunning_)
        setModifyControlsEnabled(false); // the modify still holds the upload state
    显示表格->redraw();
}

void SubmissionWindow::fillColumnTable(const wire::Reply &reply)
{
    const std::optional<ColumnTable> table = columnTableFill(reply.text());
    if (!table) {
        slots_.submissionConnection->sendText(QByteArrayLiteral("HQLM"));
        return;
    }
    session_.setColumnTable(*table);
    状态->setText(QStringLiteral("更新栏目成功！"));
    选择夹1->setEnabled(true);
    if (modifyRunning_)
        setModifyControlsEnabled(false); // the modify still holds the upload state
}

// ---- deletion ----

void SubmissionWindow::requestDeletion(int row)
{
    if (row < 1 || row >= 显示表格->gridRowCount())
        return;
    const QString number = 显示表格->cellText(row, 0);
    pendingDeletions_.append({row, number});
    slots_.submissionConnection->sendText(
        wire::commandText(QByteArrayLiteral("SCWJ"), {wire::toGbk(number), QByteArray::number(row)}));
}

void SubmissionWindow::takeDeletionDone(const wire::Reply &reply)
{
    const std::optional<int> answered = deletedRowField(reply.fields());
    if (!answered)
        return;
    // The oldest deletion asked with that row: the server answers in order.
    qsizetype asked = -1;
    for (qsizetype i = 0; i < pendingDeletions_.size() && asked < 0; ++i)
        if (pendingDeletions_.at(i).first == *answered)
            asked = i;
    if (asked < 0)
        return;
    const QString fileNumber = pendingDeletions_.takeAt(asked).second;
    QStringList numbers;
    for (int r = 0; r < 显示表格->gridRowCount(); ++r)
        numbers << 显示表格->cellText(r, 0);
    const int row = rowToDelete(numbers, *answered, fileNumber);
    if (row < 1)
        return;
    services_.prompts.message(this, QStringLiteral("文件名为：") + 显示表格->cellText(row, 1)
                                        + QStringLiteral(" 的文件和记录都已删除！"));
    显示表格->deleteGridRow(row);
    状态1->setText(QStringLiteral("共") + QString::number(显示表格->gridRowCount() - 1) + QStringLiteral("条记录"));
}

// ---- page and row refresh ----

void SubmissionWindow::takePageAddress(const wire::Reply &reply)
{
    const std::optional<QString> address = publishedPageAddress(reply.fields());
    if (!address || !services_.shell.openUrl(*address))
        services_.prompts.message(this, QStringLiteral("打开失败！"));
}

void SubmissionWindow::takeRowRefresh(const wire::Reply &reply)
{
    if (reply.fieldCount() != 14)
        return;
    // While a refresh waits, only the answer for its file ends the wait.
    if (refreshAwaited_ && !refreshNamesFile(reply.text(), *refreshAwaited_))
        return;
    slots_.rowRefreshReply.store(reply.text());
}

} // namespace submission
