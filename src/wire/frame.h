#pragma once
// Framing on the TCP stream: a 4-byte unsigned big-endian length N, then N bytes; one frame is
// one message. Shared by the client's connection and the server double.
#include <QByteArray>

namespace wire {

constexpr qint64 kMaxFrameBytes = 64LL * 1024 * 1024;

struct FrameParse {
    enum Status { NeedMore, Complete, TooLarge };
    Status status = NeedMore;
    QByteArray message;     // the payload when Complete
    qsizetype consumed = 0; // header + payload bytes to drop from the buffer when Complete
};

// Looks at `buffer` from `offset` on; a pure function. `consumed` counts from `offset`.
FrameParse parseFrame(const QByteArray &buffer, qsizetype offset = 0);

// The length header followed by the message.
QByteArray frameMessage(const QByteArray &message);

} // namespace wire
