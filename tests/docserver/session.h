#pragma once
// One client connection of the double: framing, the log, scripted replies, the upload and
// download under way on this connection, and the commands. Lives on the double's thread.
#include "docserver/downloadsender.h"
#include "docserver/serverstate.h"
#include "docserver/uploadplan.h"
#include "docserver/uploadreceiver.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;

namespace docserver {

class CommandTable;

class Session : public QObject {
    Q_OBJECT
public:
    Session(QTcpSocket *socket, ServerState &state, const CommandTable &commands, QObject *parent = nullptr);
    ~Session() override;

    void send(const QByteArray &message);
    // Closes the connection once what was sent has gone out; nothing more is read.
    void drop();
    // The caller holds the state's lock (commands do).
    bool startDownload(const QString &path, const QByteArray &offeredName);

Q_SIGNALS:
    void closed(docserver::Session *session);

private:
    void onReadyRead();
    void handle(const QByteArray &message);
    void beginUpload(const QByteArray &announcement);
    void receiveUploadChunk(const QByteArray &message);
    bool steerDownload(const QByteArray &message);
    void endTransfers();

    QTcpSocket *socket_;
    ServerState &state_;
    const CommandTable &commands_;
    QByteArray buffer_;
    qsizetype readPos_ = 0;
    bool dropping_ = false;

    UploadReceiver upload_;
    UploadPlan uploadPlan_;
    UploadFaults uploadFaults_;
    bool resendFaultUsed_ = false;

    DownloadSender download_;
    DownloadFaults downloadFaults_;
    bool corruptFaultUsed_ = false;
};

} // namespace docserver
