/*
 * Reads and writes length-prefixed frames: parseFrame finds one whole frame at an offset without
 * changing the buffer, and frameMessage builds one.
 */
#include "wire/frame.h"

#include <QtEndian>

namespace wire {

FrameParse parseFrame(const QByteArray &buffer, qsizetype offset)
{
    FrameParse r;
    const qsizetype avail = buffer.size() - offset;
    if (avail < 4)
        return r;
    const quint32 n = qFromBigEndian<quint32>(buffer.constData() + offset);
    // A length above kMaxFrameBytes is refused before its bytes are awaited, so a buffer never
    // grows toward it.
    if (qint64(n) > kMaxFrameBytes) {
        r.status = FrameParse::TooLarge;
        return r;
    }
    if (avail - 4 < qsizetype(n))
        return r;
    r.status = FrameParse::Complete;
    r.message = buffer.mid(offset + 4, qsizetype(n));
    r.consumed = 4 + qsizetype(n);
    return r;
}

QByteArray frameMessage(const QByteArray &message)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(message.size()), out.data());
    out.append(message);
    return out;
}

} // namespace wire
