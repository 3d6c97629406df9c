/*
 * Test-side helpers: a blocking client that frames outgoing messages and unframes incoming ones
 * from a growing buffer. It also provides a builder for the upload chunks a client sends, a parser
 * for the download chunks it receives, and seeded filler data.
 */
#include "frameclient.h"

#include "wire/digest.h"
#include "wire/frame.h"
#include "wire/gbk.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRandomGenerator>

bool FrameClient::connectTo(quint16 port)
{
    socket_.connectToHost(QHostAddress::LocalHost, port);
    return socket_.waitForConnected(10000);
}

void FrameClient::send(const QByteArray &message) { sendRaw(wire::frameMessage(message)); }

void FrameClient::sendRaw(const QByteArray &bytes)
{
    socket_.write(bytes);
    socket_.flush();
}

std::optional<QByteArray> FrameClient::next(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Arrived bytes are appended before parsing, so a message that came in pieces is assembled
        // here. Bytes after one frame stay in buffer_ for the next call.
        buffer_ += socket_.readAll();
        const wire::FrameParse f = wire::parseFrame(buffer_);
        if (f.status == wire::FrameParse::Complete) {
            buffer_.remove(0, f.consumed);
            return f.message;
        }
        // A closed socket yields nullopt only after the buffered bytes failed to give a frame, so
        // messages sent just before the close are still returned.
        if (socket_.state() != QAbstractSocket::ConnectedState || deadline.hasExpired())
            return std::nullopt;
        // The wait is at least 1 ms because remainingTime() can be 0, or -1 for a deadline that
        // never expires, which waitForReadyRead would take as no timeout.
        socket_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QByteArray FrameClient::ask(const QByteArray &message)
{
    send(message);
    return next().value_or(QByteArray());
}

bool FrameClient::waitForClosed(int timeoutMs)
{
    return socket_.state() == QAbstractSocket::UnconnectedState || socket_.waitForDisconnected(timeoutMs);
}

QByteArray uploadChunk(const QByteArray &data)
{
    // The digest covers both JXCSWJ markers and the data between them, but not the YZWJSJ tag.
    const QByteArray frame = QByteArrayLiteral("JXCSWJ") + data + QByteArrayLiteral("JXCSWJ");
    return frame + QByteArrayLiteral("YZWJSJ") + wire::digestText(frame);
}

ChunkParts openDownloadChunk(const QByteArray &chunk)
{
    ChunkParts p;
    const QByteArray separator = wire::gbk("∮∝∞∞∝∮");
    const qsizetype at = chunk.lastIndexOf(separator); // the digest after it is hex
    if (at < 0)
        return p;
    const QByteArray head = chunk.left(at);
    p.digestMatches = wire::digestText(head) == chunk.mid(at + separator.size());
    const QByteArray delimiter = wire::gbk("∑∷∷∷∑");
    // The size check rejects a head that is only one delimiter long, which would pass both
    // startsWith and endsWith. When the delimiters are missing, data stays empty while
    // digestMatches is still reported.
    if (head.startsWith(delimiter) && head.endsWith(delimiter) && head.size() >= 2 * delimiter.size())
        p.data = wire::decompressBlock(head.mid(delimiter.size(), head.size() - 2 * delimiter.size()));
    return p;
}

QByteArray noise(qsizetype size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(gen.generate() & 0xFF);
    return out;
}
