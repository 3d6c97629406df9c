/*
 * Wraps the wire-level download calls for the working windows. requestTempDownload turns the
 * request result into a prompt or a go-ahead. takeTempDownloadChunk turns each chunk result into
 * progress-bar steps and, at the end, opens the file. Both work on the window's own DownloadState
 * and UploadState.
 */
#include "core/tempdownload.h"

#include "core/services.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QDir>
#include <QProgressBar>

namespace core {

QString downloadNameTooLongText() { return QStringLiteral("文件名太长，不能保存到本地！"); }

bool requestTempDownload(wire::DownloadState &download, wire::UploadState &upload, wire::MessageSink &connection,
                         const Services &services, QWidget *window, const QString &localFileName,
                         const QByteArray &requestText)
{
    // Whether the window's upload holds a file open is passed along, so a request that clashes
    // with it comes back as LocalFileOpen.
    switch (wire::requestDownload(download, connection, services.tempFolder(), localFileName, requestText,
                                  wire::uploadFileHeldOpen(upload))) {
    case wire::DownloadRequestResult::Busy:
        services.prompts.selfClosing(QStringLiteral("文件正在下载中，请稍后……"), QStringLiteral("请稍后"),
                                     services.timing.selfClosingBoxMs, true);
        return false;
    case wire::DownloadRequestResult::LocalFileOpen:
        services.prompts.message(window, QStringLiteral("本地此文件未关闭"));
        return false;
    case wire::DownloadRequestResult::Sent:
        return true;
    }
    // Reached only for a result outside the three listed, which counts as not sent.
    return false;
}

void takeTempDownloadChunk(wire::DownloadState &download, wire::UploadState &upload, wire::MessageSink &connection,
                           const QByteArray &chunk, QProgressBar &bar, const Services &services, QWidget *window)
{
    switch (wire::receiveDownloadChunk(download, connection, chunk, true, &upload)) {
    case wire::ChunkResult::Written:
        bar.setValue(wire::downloadPercent(download));
        break;
    case wire::ChunkResult::Completed:
        bar.setValue(100);
        bar.hide();
        // The full path is the TEMP folder joined with the file name the download state holds.
        services.shell.openFile(QDir(services.tempFolder()).filePath(download.fileName));
        break;
    case wire::ChunkResult::NotPlaced:
        bar.hide();
        services.prompts.message(window, QStringLiteral("本地此文件未关闭"));
        break;
    // These results change neither the bar nor the window, and no box is shown.
    case wire::ChunkResult::ReAsked:
    case wire::ChunkResult::Overrun:
    case wire::ChunkResult::WriteFailed:
    case wire::ChunkResult::NoFile:
        break;
    }
}

} // namespace core
