// The submitted-files tab: fetching the list, its header click and selection, and the actions on
// the cursor row (modify, delete, open, published page).
#include "submission/submittedtab.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/reviewwords.h"
#include "core/tempdownload.h"
#include "core/session.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "submission/modifyrules.h"
#include "submission/submittedlist.h"
#include "submission/submittedrequests.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/refreshrow.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace submission {

void SubmittedFilesTab::connectSubmittedList()
{
    connect(获取列表, &QPushButton::clicked, this, &SubmittedFilesTab::requestSubmittedList);
    connect(打开文件, &QPushButton::clicked, this, &SubmittedFilesTab::requestDownload);
    connect(修改, &QPushButton::clicked, this, &SubmittedFilesTab::modifySubmittedFile);
    connect(打开网页, &QPushButton::clicked, this, &SubmittedFilesTab::openPublishedPage);
    connect(删除文件, &QPushButton::clicked, this, &SubmittedFilesTab::deleteSubmittedFile);
    connect(显示表格, &platform::Grid::headerClicked, this, &SubmittedFilesTab::onSubmittedHeaderClicked);
    // A click anywhere in a row selects the whole row: the cursor's move is the grid's first
    // notification of it. Selecting leaves the cursor where it is, so it never comes back here.
    connect(显示表格, &platform::Grid::cursorMoved, this, [this] {
        showSelectedFileName();
        selectCursorRow();
    });
    connect(显示表格, &platform::Grid::mouseReleasedAt, this, [this](int, int, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            selectCursorRow();
    });
    显示表格1->setMouseTracking(true);
    connect(显示表格1, &platform::Grid::mouseMovedAt, this, [this] { selectCursorRow(); });
    connect(显示表格, &platform::Grid::cellDoubleClickedAt, this, [this] { requestDownload(); });
}

QList<QPushButton *> SubmittedFilesTab::listButtons() const { return {获取列表, 打开文件, 修改, 打开网页, 删除文件}; }

void SubmittedFilesTab::requestSubmittedList()
{
    state_.submissionConnection->sendText(
        wire::commandText(QByteArrayLiteral("YJ"), {wire::toGbk(session_.currentUserName())}));
    显示表格1->show();
    显示表格1->raise();
    window_.transferBar->raise(); // a download's bar stays in sight
    for (QPushButton *b : listButtons())
        b->setEnabled(false);
}

void SubmittedFilesTab::onSubmittedHeaderClicked(int column)
{
    submission::onSubmittedHeaderClicked(*显示表格, column, state_.submittedSortAscending);
}

void SubmittedFilesTab::showSelectedFileName()
{
    if (const auto text = selectedFileNameText(*显示表格))
        状态1->setText(*text);
}

void SubmittedFilesTab::selectCursorRow() { submission::selectCursorRow(*显示表格); }

int SubmittedFilesTab::refreshRow(const QString &fileNumber, int gridRow)
{
    // Only the answer for this row's file is taken (the receive handler looks): an earlier
    // refresh that timed out may still be answered while this one waits.
    refreshAwaited_ = wire::RefreshedFile{显示表格->cellText(gridRow, kFileNameColumn),
                                          显示表格->cellText(gridRow, kLevel1Column),
                                          显示表格->cellText(gridRow, kLevel2Column),
                                          显示表格->cellText(gridRow, kLevel3Column)};
    const QByteArray reply =
        wire::refreshRow(*state_.submissionConnection, state_.rowRefreshReply, wire::toGbk(fileNumber),
                         services_.timing);
    const std::optional<wire::RefreshedFile> awaited = std::exchange(refreshAwaited_, std::nullopt);
    // The wait hands arrivals on: a deletion answered meanwhile moves the rows below it up, or
    // takes this file off the list.
    const int row = rowOfFile(*显示表格, fileNumber, gridRow);
    if (row < 1 || reply.isEmpty() || !wire::refreshAnswersFile(reply, *awaited))
        return row;
    if (const auto refreshed = refreshedRow(reply))
        writeRefreshedRow(*显示表格, row, *refreshed);
    return row;
}

void SubmittedFilesTab::modifySubmittedFile()
{
    const auto cursor = cursorDataRow(*显示表格);
    if (!cursor || window_.submissionRunning())
        return;
    // One upload at a time over the window's upload state. Taken before anything is asked or
    // sent and held until the end has been acted on: the question and the wait run window
    // events, and a click that gets through meanwhile finds the turn taken and does nothing.
    wire::UploadTurn turn(state_.submissionUpload);
    if (!turn.held())
        return;
    modifyRunning_ = true;
    if (uploadEditedCopy(turn, *cursor))
        endModify();
}

bool SubmittedFilesTab::uploadEditedCopy(wire::UploadTurn &turn, int r)
{
    // The file this modify is about is the one numbered here. The refresh, the question and the
    // upload hand on arrivals or run window events, and an answered deletion, a new fetch or a
    // sort meanwhile moves it to another row, or off the list: after each, its row is looked
    // for again, and a file no longer listed is neither uploaded nor reported done.
    const QString number = 显示表格->cellText(r, kFileNumberColumn);
    r = refreshRow(number, r);
    if (r < 1)
        return true;
    if (显示表格->cellText(r, kFirstStatusColumn) == core::kApproved) {
        services_.prompts.message(window(), QStringLiteral("文件已通过，不能修改！"));
        return true;
    }
    if (!services_.prompts.question(window(), modifyQuestion(显示表格->cellText(r, kFileNameColumn)), QString()))
        return true;
    r = rowOfFile(*显示表格, number, r);
    if (r < 1)
        return true;
    const QString name = 显示表格->cellText(r, kFileNameColumn);
    const bool wasRejected = 显示表格->cellText(r, kFirstStatusColumn) == core::kRejected;

    wire::UploadState &upload = state_.submissionUpload;
    upload.doneFlag = false;
    upload.underReviewFlag = false;
    state_.uploadServerError = false;
    const QString path = localCopyPath(services_.tempFolder(), name);
    const QFileInfo copy(path);
    if (path.isEmpty() || !copy.isFile()) {
        services_.prompts.message(window(), uploadFailedText(name), uploadFailedTitle());
        return true;
    }
    const QString user = session_.currentUserName();
    setModifyControlsEnabled(false);
    state_.secondBarMode = true;
    if (!wire::announceUpload(upload, *state_.submissionConnection, path,
                              modifyAnnouncement(copy.size(), name, r, number, user))) {
        state_.secondBarMode = false;
        services_.prompts.message(window(), uploadFailedText(name), uploadFailedTitle());
        return true;
    }
    window_.uploadBar->show(); // hidden by an abort word of an earlier upload
    const wire::UploadWaitEnd end = turn.wait(*state_.submissionConnection, services_.timing);
    // Closed meanwhile: the close has let the file go, and nobody waits for the answer.
    if (end == wire::UploadWaitEnd::Abandoned)
        return false;
    state_.secondBarMode = false;
    const ModifyFlags flags{upload.underReviewFlag, state_.uploadServerError, upload.readFailedFlag,
                            end == wire::UploadWaitEnd::Done && upload.doneFlag};
    switch (modifyOutcome(flags)) {
    case ModifyOutcome::Silent:
        break;
    case ModifyOutcome::Succeeded:
        window_.uploadBar->setValue(0);
        r = rowOfFile(*显示表格, number, r);
        if (r < 1)
            break; // the file left the list during the upload: its deletion was answered
        services_.prompts.message(window(), uploadSucceededText(name), uploadSucceededTitle());
        r = rowOfFile(*显示表格, number, r);
        if (wasRejected && r >= 1)
            state_.submissionConnection->sendText(backIntoReviewRequest(number, r));
        break;
    case ModifyOutcome::TimedOut:
        // Also a lost connection: the server may not have the file. A server that goes on
        // after a time-out finds no file, and nothing more is sent.
        wire::closeUploadFile(upload);
        services_.prompts.message(window(), uploadFailedText(name), uploadFailedTitle());
        break;
    }
    return true;
}

void SubmittedFilesTab::setModifyControlsEnabled(bool enabled)
{
    QList<QWidget *> controls{修改};
    controls += window_.uploadStarters;
    for (QWidget *w : std::as_const(controls))
        if (w->isEnabled() != enabled)
            w->setEnabled(enabled);
}

void SubmittedFilesTab::endModify()
{
    modifyRunning_ = false;
    state_.secondBarMode = false;
    setModifyControlsEnabled(true);
}

void SubmittedFilesTab::deleteSubmittedFile()
{
    const auto cursor = cursorDataRow(*显示表格);
    if (!cursor)
        return;
    if (显示表格->cellText(*cursor, kFirstStatusColumn) == core::kApproved) {
        services_.prompts.message(window(), QStringLiteral("已通过文件不能删除"));
        return;
    }
    // The file that was checked is the one deleted: the question runs window events, and an
    // answered deletion, a fetch or a sort meanwhile moves it to another row.
    const QString number = 显示表格->cellText(*cursor, kFileNumberColumn);
    if (!services_.prompts.question(window(), QStringLiteral("确定要删除服务器上的文件和记录吗？"), QStringLiteral("询问")))
        return;
    if (const int r = rowOfFile(*显示表格, number, *cursor); r >= 1)
        requestDeletion(r);
}

void SubmittedFilesTab::requestDeletion(int row)
{
    if (row < 1 || row >= 显示表格->gridRowCount())
        return;
    const QString number = 显示表格->cellText(row, 0);
    pendingDeletions_.append({row, number});
    state_.submissionConnection->sendText(
        wire::commandText(QByteArrayLiteral("SCWJ"), {wire::toGbk(number), QByteArray::number(row)}));
}

void SubmittedFilesTab::openPublishedPage()
{
    const auto cursor = cursorDataRow(*显示表格);
    if (!cursor)
        return;
    if (显示表格->cellText(*cursor, kPublishStateColumn) != QStringLiteral("已发布")) {
        services_.prompts.message(window(), QStringLiteral("文件还未发布!"));
        return;
    }
    state_.submissionConnection->sendText(publishedPageRequest(显示表格->cellText(*cursor, kFileNumberColumn)));
}

void SubmittedFilesTab::requestDownload()
{
    const auto cursor = cursorDataRow(*显示表格);
    if (!cursor)
        return;
    const int r = *cursor;
    const QString name = 显示表格->cellText(r, kFileNameColumn);
    const QString path = serverPath(显示表格->cellText(r, kLevel1Column), 显示表格->cellText(r, kLevel2Column),
                                    显示表格->cellText(r, kLevel3Column), name);
    const QByteArray request =
        downloadRequest(path, 显示表格->cellText(r, kFileNumberColumn), session_.currentUserName());
    if (core::requestTempDownload(state_.submissionDownload, state_.submissionUpload, *state_.submissionConnection,
                                  services_, window(), name, request)) {
        window_.transferBar->show();
        window_.transferBar->raise();
    }
}

} // namespace submission
