#pragma once
// The server's side of one download: the file is read one piece at a time as the client asks,
// each piece compressed and digested into one chunk. The last chunk is kept, for a resend, and
// the next one may be made ahead of the client's request.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace docserver {

constexpr qint64 kDownloadPieceBytes = 600000;
// Stored deflate blocks: on the loopback the double runs on, compressing costs far more time
// than it saves (level 6 held downloads to about 20 MB/s). The level is the server's choice,
// and the client inflates any of them.
constexpr int kDownloadCompressionLevel = 0;

class DownloadSender {
public:
    bool open(const QString &path);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    qint64 size() const { return size_; }

    // The chunk of the next piece (up to 600000 bytes). An empty file still gets one, empty,
    // chunk so that the client can complete; past the end there is nothing (empty result).
    QByteArray next();
    // Makes the chunk after the current one now, so that reading, compressing and digesting it
    // overlap with the client's work on the current one; next() then hands it out.
    void prepareNext();
    const QByteArray &current() const { return current_; }
    int chunksSent() const { return chunks_; }

private:
    QByteArray build();

    QFile file_;
    qint64 size_ = 0;
    QByteArray current_;
    QByteArray ahead_; // made by prepareNext, not yet sent
    int chunks_ = 0;
};

} // namespace docserver
