// The submission window's receive handler: one table of tests in the window's order, and one
// small handler for each. The replies to the submitted-files tab's requests go on to the tab.
#include "submission/submissionwindow.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/prompts.h"
#include "submission/replyrules.h"
#include "submission/submittedtab.h"
#include "submission/uploadqueue.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/serverconnection.h"
#include "wire/transfer.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace submission {

void SubmissionWindow::buildReplyTable()
{
    using wire::Reply;
    SubmittedFilesTab *tab = listTab_;
    replies_.prefix(QByteArrayLiteral("QQXZWJ"), [tab](const Reply &r) { tab->takeDownloadHeader(r); })
        .when([](const Reply &r) { return wire::isDownloadChunk(r.bytes()); },
              [tab](const Reply &r) { tab->takeDownloadChunk(r); })
        .word(wire::gbk("开始传送"), [this](const Reply &) { takeNextChunkWord(); })
        .word(wire::gbk("重新传送"), [this](const Reply &) { takeResendWord(); })
        .word(wire::gbk("传送完成"), [this](const Reply &) { takeFinishedWord(); })
        .when([](const Reply &r) { return wire::isUploadAbortWord(r.field(1), true); },
              [this](const Reply &r) { takeAbortWord(r.field(1)); })
        .word(QByteArrayLiteral("DJCG"), [this](const Reply &r) { takeRegistrationDone(r); })
        .word(QByteArrayLiteral("YJLB"), [tab](const Reply &r) { tab->fillSubmittedList(r); })
        .word(QByteArrayLiteral("LMLB"), [this](const Reply &r) { fillColumnTable(r); })
        .word(QByteArrayLiteral("SCCG"), [tab](const Reply &r) { tab->takeDeletionDone(r); })
        .word(QByteArrayLiteral("DJCF"), [this](const Reply &) { takeRegistrationRepeat(); })
        .word(QByteArrayLiteral("WJSFCZ"), [this](const Reply &r) { takeExistsAnswer(r); })
        .word(QByteArrayLiteral("FBWZ"), [tab](const Reply &r) { tab->takePageAddress(r); })
        .word(QByteArrayLiteral("NEWMSG"), [tab](const Reply &r) { tab->takeRowRefresh(r); });
}

void SubmissionWindow::submissionReceiveHandler(const wire::Arrival &arrival)
{
    replies_.dispatch(wire::fetchArrival(arrival, true));
    // A slot the upload worker waits on may have changed: it looks at once, not at its next poll.
    wakeUploadWorker();
}

// ---- uploads ----

void SubmissionWindow::takeNextChunkWord()
{
    const wire::UploadStep step = wire::sendNextUploadChunk(state_.submissionUpload, *state_.submissionConnection);
    if (step == wire::UploadStep::ReadFailed) {
        reportLocalReadFailure();
        return;
    }
    const int percent = state_.submissionUpload.percent;
    进度条1->setValue(percent);
    if (state_.secondBarMode) {
        进度条2->setValue(percent);
        进度条2->show();
        进度条2->raise();
    }
}

void SubmissionWindow::takeResendWord()
{
    if (wire::resendUploadChunk(state_.submissionUpload, *state_.submissionConnection) == wire::UploadStep::ReadFailed)
        reportLocalReadFailure();
}

void SubmissionWindow::takeFinishedWord()
{
    // Before the upload under way has sent anything, the word ends one given up earlier.
    if (!wire::takesFinishedWord(state_.submissionUpload))
        return;
    wire::closeUploadFile(state_.submissionUpload);
    进度条1->setValue(100);
    进度条2->setValue(100);
    进度条2->hide();
    wire::markUploadFinished(state_.submissionUpload);
}

void SubmissionWindow::takeAbortWord(const QByteArray &word)
{
    const std::optional<AbortSteps> steps = abortSteps(word);
    if (!steps)
        return;
    wire::UploadState &u = state_.submissionUpload;
    // A word that finds no upload of this window under way answers one that has ended on this
    // side (it timed out, or its file could not be read): the worker may be preparing its next
    // file, and neither the flags it waits on nor the file it opens are this word's. The box
    // still says what the server answered.
    const std::optional<quint64> answered = wire::openUpload(u);
    bool forThisUpload = answered.has_value();
    // The failure flags go before doneFlag, on which the waiting side goes on.
    const auto fail = [&] {
        if (!forThisUpload)
            return;
        state_.uploadServerError = true;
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
    // The box lets events run: the worker may have given this upload up meanwhile and announced
    // its next file, of which the word says nothing.
    if (!closeFirst)
        forThisUpload = forThisUpload && wire::stillOpen(u, *answered);
    if (steps->flagsAfterMessage)
        fail();
    if (!closeFirst && forThisUpload)
        wire::closeUploadFile(u);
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
    if (registrationItems_.isEmpty())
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
    if (registrationItems_.isEmpty())
        return;
    state_.existsReply.clear();
    registerUploads();
}

void SubmissionWindow::takeExistsAnswer(const wire::Reply &reply)
{
    if (const std::optional<ExistsAnswer> a = existsAnswer(reply.fields()))
        state_.existsReply.store(wire::fromGbk(a->key), wire::fromGbk(a->flag));
}

// ---- the column tree ----

void SubmissionWindow::fillColumnTable(const wire::Reply &reply)
{
    const std::optional<ColumnTable> table = columnTableFill(reply.text());
    if (!table) {
        state_.submissionConnection->sendText(QByteArrayLiteral("HQLM"));
        return;
    }
    session_.setColumnTable(*table);
    状态->setText(QStringLiteral("更新栏目成功！"));
    选择夹1->setEnabled(true);
    listTab_->keepModifyHold();
}

} // namespace submission
