#pragma once
// The server's side of one download: the file is read one piece at a time as the client asks,
// each piece compressed and digested into one chunk. Only the last chunk is kept, for a resend.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace docserver {

constexpr qint64 kDownloadPieceBytes = 600000;

class DownloadSender {
public:
    bool open(const QString &path);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    qint64 size() const { return size_; }

    // The chunk of the next piece (up to 600000 bytes). An empty file still gets one, empty,
    // chunk so that the client can complete; past the end there is nothing (empty result).
    QByteArray next();
    const QByteArray &current() const { return current_; }
    int chunksSent() const { return chunks_; }

private:
    QFile file_;
    qint64 size_ = 0;
    QByteArray current_;
    int chunks_ = 0;
};

} // namespace docserver
