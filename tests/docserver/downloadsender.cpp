/*
 * Reads one open file piece by piece into download chunks and counts the chunks handed out. next
 * either hands over the chunk that prepareNext made early or builds one. It stops once the file is
 * at its end, provided at least one chunk went out. close resets every counter and buffer, so open
 * can start a new download.
 */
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
    ahead_.clear();
    chunks_ = 0;
}

QByteArray DownloadSender::build()
{
    return wire::buildDownloadChunk(file_.read(kDownloadPieceBytes), kDownloadCompressionLevel);
}

QByteArray DownloadSender::next()
{
    if (!file_.isOpen())
        return {};
    if (!ahead_.isEmpty())
        current_ = std::exchange(ahead_, {});
    else if (chunks_ > 0 && file_.atEnd())
        return {};
    else
        current_ = build();
    ++chunks_;
    return current_;
}

void DownloadSender::prepareNext()
{
    // A chunk is never empty (its delimiters and digest), so an empty ahead_ means none made.
    if (file_.isOpen() && chunks_ > 0 && ahead_.isEmpty() && !file_.atEnd())
        ahead_ = build();
}

} // namespace docserver
