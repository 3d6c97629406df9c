#include "docserver/downloadsender.h"

#include "wire/transfer.h"

namespace docserver {

bool DownloadSender::open(const QString &path)
{
    close();
    file_.setFileName(path);
    if (path.isEmpty() || !file_.open(QIODevice::ReadOnly))
        return false;
    size_ = file_.size();
    return true;
}

void DownloadSender::close()
{
    file_.close();
    size_ = 0;
    current_.clear();
    chunks_ = 0;
}

QByteArray DownloadSender::next()
{
    if (!file_.isOpen())
        return {};
    if (chunks_ > 0 && file_.atEnd())
        return {};
    const QByteArray piece = file_.read(kDownloadPieceBytes);
    current_ = wire::buildDownloadChunk(piece);
    ++chunks_;
    return current_;
}

} // namespace docserver
