#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"

namespace wire {

namespace {
const QByteArray &blockDelimiter()
{
    static const QByteArray d = gbk("∑∷∷∷∑");
    return d;
}
const QByteArray &digestSeparator()
{
    static const QByteArray d = gbk("∮∝∞∞∝∮");
    return d;
}
} // namespace

bool isDownloadHeader(const QByteArray &text) { return hasPrefix(text, QByteArrayLiteral("QQXZWJ")); }

bool isDownloadChunk(const QByteArray &bytes) { return hasPrefix(bytes, blockDelimiter()); }

QByteArray buildDownloadChunk(const QByteArray &data)
{
    QByteArray head = blockDelimiter() + compressBlock(data) + blockDelimiter();
    return head + digestSeparator() + digestText(head);
}

QByteArray uploadAnnouncement(const QList<QByteArray> &fields)
{
    QByteArray out;
    for (const QByteArray &f : fields)
        out += QByteArrayLiteral("QQCSWJ") + f;
    return out;
}

} // namespace wire
