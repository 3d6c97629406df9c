// The replies that answer the submitted-files tab's requests: a download's header and chunks,
// the list, a deletion, the published page's address and a row refresh. The window's receive
// handler hands them on in its own order.
#include "submission/submittedtab.h"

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
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/refreshrow.h"
#include "wire/replytable.h"
#include "wire/serverconnection.h"
#include "wire/transfer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace submission {

// ---- downloads ----

void SubmittedFilesTab::takeDownloadHeader(const wire::Reply &reply)
{
    const wire::HeaderResult result = wire::beginDownload(state_.submissionDownload, *state_.submissionConnection,
                                                          services_.tempFolder(), reply.text());
    if (result == wire::HeaderResult::Ignored)
        return;
    // Every header of three parts resets the bar, also one whose file cannot be opened.
    window_.transferBar->setValue(0);
    if (result == wire::HeaderResult::NameTooLong)
        services_.prompts.message(window(), core::downloadNameTooLongText());
}

void SubmittedFilesTab::takeDownloadChunk(const wire::Reply &reply)
{
    core::takeTempDownloadChunk(state_.submissionDownload, state_.submissionUpload, *state_.submissionConnection,
                                reply.bytes(), *window_.transferBar, services_, window());
}

// ---- lists ----

void SubmittedFilesTab::fillSubmittedList(const wire::Reply &reply)
{
    const wire::ListCheck check = wire::verifyListReply(reply.text(), wire::ListKind::SubmittedFiles);
    if (check == wire::ListCheck::Invalid) {
        state_.submissionConnection->sendText(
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
    keepModifyHold();
    显示表格->redraw();
}

// ---- deletion ----

void SubmittedFilesTab::takeDeletionDone(const wire::Reply &reply)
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
    const int row = rowOfFile(*显示表格, fileNumber, *answered);
    if (row < 1)
        return;
    services_.prompts.message(window(), QStringLiteral("文件名为：") + 显示表格->cellText(row, 1)
                                            + QStringLiteral(" 的文件和记录都已删除！"));
    // The box runs window events: another answer, a fetched list or a sort may have moved the
    // file to another row meanwhile, or taken it off the list.
    if (const int at = rowOfFile(*显示表格, fileNumber, row); at >= 1)
        显示表格->deleteGridRow(at);
    状态1->setText(QStringLiteral("共") + QString::number(显示表格->gridRowCount() - 1) + QStringLiteral("条记录"));
}

// ---- page and row refresh ----

void SubmittedFilesTab::takePageAddress(const wire::Reply &reply)
{
    const std::optional<QString> address = publishedPageAddress(reply.fields());
    if (!address || !services_.shell.openUrl(*address))
        services_.prompts.message(window(), QStringLiteral("打开失败！"));
}

void SubmittedFilesTab::takeRowRefresh(const wire::Reply &reply)
{
    if (reply.fieldCount() != 14)
        return;
    // While a refresh waits, only the answer for its file ends the wait.
    if (refreshAwaited_ && !wire::refreshAnswersFile(reply.text(), *refreshAwaited_))
        return;
    state_.rowRefreshReply.store(reply.text());
}

} // namespace submission
