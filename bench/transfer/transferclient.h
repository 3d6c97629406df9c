#pragma once
// The client side of the benchmark: one connection whose receive handler serves uploads and
// downloads with the client's own transfer steps, as a working window does. Everything runs
// on the calling thread, so the upload wait serves the server's words itself, as the windows
// that wait on their user-interface thread do.
#include "wire/serverconnection.h"
#include "wire/transfer.h"

#include <QByteArray>
#include <QString>

class QEventLoop;

namespace bench {

struct TransferResult {
    bool ok = false;
    double seconds = 0;
    QString error;
};

class TransferClient {
public:
    bool connectTo(quint16 port);

    // announceUpload, then waitForUpload; ok when the server said "传送完成".
    TransferResult upload(const QString &localPath, const QByteArray &announcement);

    // requestDownload into tempFolder, then header and chunks until the file is complete.
    TransferResult download(const QString &tempFolder, const QString &localName, const QByteArray &request);

private:
    void onArrival(const wire::Arrival &arrival);

    wire::ServerConnection connection_;
    wire::UploadState upload_;
    wire::DownloadState download_;
    QString tempFolder_;
    QEventLoop *downloadLoop_ = nullptr;
    QString downloadError_;
};

} // namespace bench
