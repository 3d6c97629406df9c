#include "core/tempdownload.h"

#include "core/services.h"
#include "platform/shell.h"

#include <QDir>
#include <QProgressBar>

namespace core {

QString downloadNameTooLongText() { return QStringLiteral("文件名太长，不能保存到本地！"); }

void showDownloadChunk(wire::ChunkResult result, const wire::DownloadState &download, QProgressBar &bar,
                       const Services &services)
{
    switch (result) {
    case wire::ChunkResult::Written:
        bar.setValue(wire::downloadPercent(download));
        break;
    case wire::ChunkResult::Completed:
        bar.setValue(100);
        bar.hide();
        services.shell.openFile(QDir(services.tempFolder()).filePath(download.fileName));
        break;
    case wire::ChunkResult::ReAsked:
    case wire::ChunkResult::Overrun:
    case wire::ChunkResult::WriteFailed:
    case wire::ChunkResult::NoFile:
        break;
    }
}

} // namespace core
