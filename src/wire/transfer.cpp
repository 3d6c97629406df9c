#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfermarkers.h"

namespace wire {

bool isDownloadHeader(const QByteArray &text) { return hasPrefix(text, QByteArrayLiteral("QQXZWJ")); }

bool isDownloadChunk(const QByteArray &bytes) { return hasPrefix(bytes, kBlockDelimiter); }

QByteArray buildDownloadChunk(const QByteArray &data, int level)
{
    QByteArray head = kBlockDelimiter + compressBlock(data, level) + kBlockDelimiter;
    return head + kDigestSeparator + digestText(head);
}

QByteArray uploadAnnouncement(const QList<QByteArray> &fields)
{
    QByteArray out;
    for (const QByteArray &f : fields)
        out += kAnnouncementMarker + f;
    return out;
}

} // namespace wire
