/*
 * Hands the armed faults to one transfer each and matches scripted replies in the order they were
 * added. Received messages are logged in a form that hides upload data.
 */
#include "docserver/serverstate.h"

#include "docserver/uploadreceiver.h"

namespace docserver {

UploadFaults Faults::takeUploadFaults()
{
    UploadFaults f = std::exchange(upload, UploadFaults{});
    // The general disconnectAfterChunks applies only when the transfer's own count is 0, and it is
    // cleared when used. For example, a general 3 with an upload count of 0 gives this upload 3,
    // while an upload count of 5 keeps 5 and leaves the 3 for the next transfer.
    if (disconnectAfterChunks > 0 && f.disconnectAfterChunks == 0)
        f.disconnectAfterChunks = std::exchange(disconnectAfterChunks, 0);
    return f;
}

DownloadFaults Faults::takeDownloadFaults()
{
    DownloadFaults f = std::exchange(download, DownloadFaults{});
    if (disconnectAfterChunks > 0 && f.disconnectAfterChunks == 0)
        f.disconnectAfterChunks = std::exchange(disconnectAfterChunks, 0);
    return f;
}

void ServerState::record(const QByteArray &message)
{
    log.append(logForm(message));
    logged.notify_all();
}

std::optional<QList<QByteArray>> ServerState::takeScriptedReply(const QByteArray &message)
{
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        const ScriptedReply &s = scripts.at(i);
        const bool hit = s.match == Match::Exact ? message == s.request : message.startsWith(s.request);
        if (!hit)
            continue;
        QList<QByteArray> replies = s.replies;
        // A Once script is removed before its replies are returned, so an identical later message
        // falls through to the next match or to normal handling; an Always script stays.
        if (s.times == Times::Once)
            scripts.removeAt(i);
        return replies;
    }
    return std::nullopt;
}

QByteArray logForm(const QByteArray &message)
{
    if (!isUploadChunk(message))
        return message;
    const UploadChunk c = parseUploadChunk(message);
    if (!c.wellFormed)
        return QByteArrayLiteral("JXCSWJ[") + QByteArray::number(message.size()) + QByteArrayLiteral(" bytes, malformed]");
    return QByteArrayLiteral("JXCSWJ[") + QByteArray::number(c.data.size()) + QByteArrayLiteral(" bytes]JXCSWJYZWJSJ")
        + c.digest;
}

} // namespace docserver
