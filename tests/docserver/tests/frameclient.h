#pragma once
// A plain blocking client for the double's tests: framed messages over one QTcpSocket, read on
// the test's own thread while the double runs on its own.
#include <QByteArray>
#include <QTcpSocket>

#include <optional>

class FrameClient {
public:
    bool connectTo(quint16 port);
    void send(const QByteArray &message);
    void sendRaw(const QByteArray &bytes);
    // The next whole message; nullopt when none came within timeoutMs or the connection ended.
    std::optional<QByteArray> next(int timeoutMs = 10000);
    // send, then the next message (empty when none came).
    QByteArray ask(const QByteArray &message);
    // True once the server has closed the connection (after any messages still on the way).
    bool waitForClosed(int timeoutMs = 10000);

private:
    QTcpSocket socket_;
    QByteArray buffer_;
};

// "JXCSWJ" + data + "JXCSWJ" + "YZWJSJ" + digest, as the client sends a piece of a file.
QByteArray uploadChunk(const QByteArray &data);

// The parts of a download chunk as the client checks them.
struct ChunkParts {
    bool digestMatches = false;
    QByteArray data; // the decompressed block
};
ChunkParts openDownloadChunk(const QByteArray &chunk);

// Deterministic bytes that do not compress to nothing.
QByteArray noise(qsizetype size, quint32 seed);
