#pragma once
// The server's side of one upload: each chunk's digest is checked, good data is appended to the
// file beside the target, and that file replaces the old one only once the whole file has
// arrived, so an aborted or cut upload never leaves half a file behind. One chunk is held at a
// time. Nothing is synced to disk: a double has no power cut to survive, and a sync per upload
// would put the disk's speed into every measurement of the client.
#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

namespace docserver {

// frame and data are views into the message (a chunk holds up to 600000 bytes, and copying it
// twice more for every chunk slowed uploads down): the message must outlive the UploadChunk.
struct UploadChunk {
    bool wellFormed = false; // "JXCSWJ" + data + "JXCSWJ" + "YZWJSJ" + digest
    QByteArray frame;        // "JXCSWJ" + data + "JXCSWJ"
    QByteArray data;
    QByteArray digest;
};

bool isUploadChunk(const QByteArray &message); // starts with "JXCSWJ"
UploadChunk parseUploadChunk(const QByteArray &message);
UploadChunk parseUploadChunk(QByteArray &&message) = delete; // its views would dangle

class UploadReceiver {
public:
    enum class Step {
        Next,     // written: ask for the next chunk
        Resend,   // malformed or bad digest: nothing written, ask for it again
        Finished, // the whole file is stored
        Failed,   // more data than announced, or the write failed: the upload is dropped
    };

    UploadReceiver();
    ~UploadReceiver();

    // Opens the target (creating its folder); false when it cannot be written.
    bool begin(const QString &path, qint64 size);
    Step accept(const UploadChunk &chunk);
    void cancel();

    bool isOpen() const { return file_ != nullptr; }
    int chunksAccepted() const { return chunks_; }
    qint64 bytesReceived() const { return received_; }

private:
    std::unique_ptr<QFile> file_; // the part file
    QString path_;
    qint64 size_ = 0;
    qint64 received_ = 0;
    int chunks_ = 0;
};

} // namespace docserver
