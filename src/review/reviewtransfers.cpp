// Reading a file under review (download into TEMP, opened when complete) and sending an edited
// copy back from the same folder, which at the first level puts a file the second level had
// rejected back into review.
#include "review/reviewwindow.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/tempdownload.h"
#include "core/session.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

namespace review {

namespace {
QString uploadFailed(const QString &name)
{
    return QStringLiteral("文件[") + name + QStringLiteral("] 上传失败！请确认文件保存并关闭！");
}
} // namespace

void ReviewWindow::downloadChosenFile()
{
    const int row = 显示表格->cursorRow();
    if (row < 1)
        return;
    const ReviewRow cells = readReviewRow(*显示表格, row);
    if (core::requestTempDownload(state_.reviewDownload, state_.reviewUpload, *state_.reviewConnection, services_, this,
                                  cells.fileName,
                                  downloadRequest(cells, session_.reviewLevel(), session_.currentUserName()))) {
        进度条1->setValue(0);
        进度条1->show();
    }
}

void ReviewWindow::uploadEditedCopy()
{
    // One edited copy at a time: a second announcement would cut into the upload under way.
    wire::UploadTurn turn(state_.reviewUpload);
    if (!turn.held())
        return;
    platform::Grid &grid = *显示表格;
    QString number;
    int row = refreshChosenRow(number);
    if (row < 1)
        return;
    ReviewRow cells = readReviewRow(grid, row);
    if (const auto refused = modifyRefusal(session_.reviewLevel(), cells)) {
        message(*refused);
        return;
    }
    const QString name = cells.fileName;
    if (!services_.prompts.question(this, QStringLiteral("您确定将[") + name + QStringLiteral("] 的修改提交到服务器吗?"),
                                  QString()))
        return;
    row = rowOfFile(grid, number, row);
    if (row < 1)
        return;
    cells = readReviewRow(grid, row);

    wire::UploadState &upload = state_.reviewUpload;
    upload.doneFlag = false;
    upload.underReviewFlag = false;
    upload.failedFlag = false;
    upload.readFailedFlag = false;
    const QString bare = wire::bareFileName(name);
    const QString path = QDir(services_.tempFolder()).filePath(bare);
    const QFileInfo local(path);
    if (bare.isEmpty() || !local.isFile()
        || !wire::announceUpload(upload, *state_.reviewConnection, path,
                                 modifyAnnouncement(local.size(), cells, row, session_.reviewLevel(),
                                                    session_.currentUserName()))) {
        message(uploadFailed(name), QStringLiteral("上传失败"));
        return;
    }
    const wire::UploadWaitEnd end = turn.wait(*state_.reviewConnection, services_.timing);
    // The window closed meanwhile: nobody waits for the answer any more.
    if (end == wire::UploadWaitEnd::Abandoned)
        return;
    // The connection went before the end: the server may not have the copy. A copy that could
    // not be read to its end is the same fault as one that cannot be opened.
    if (end == wire::UploadWaitEnd::Lost || upload.readFailedFlag) {
        wire::closeUploadFile(upload);
        message(uploadFailed(name), QStringLiteral("上传失败"));
        return;
    }
    if (upload.underReviewFlag || upload.failedFlag)
        return; // the receive handler has said what the server answered
    if (!upload.doneFlag) {
        message(uploadFailed(name), QStringLiteral("上传失败"));
        return;
    }
    message(QStringLiteral("文件[") + name + QStringLiteral("] 上传成功!"), QStringLiteral("上传成功"));
    if (session_.reviewLevel() != kFirstLevel)
        return;
    // The file may stand in another row by now, or have left the list; its status is read where
    // it stands, else as it was when the upload began.
    row = rowOfFile(grid, number, row);
    const QString secondStatus = row >= 1 ? grid.cellText(row, kSecondStatus) : cells.secondLevelStatus;
    if (secondStatus != kRejected)
        return;
    sendText(backIntoReviewRequest(number, session_.reviewLevel()));
    if (row >= 1)
        grid.setCellText(row, kSecondStatus, kReReview);
}

} // namespace review
