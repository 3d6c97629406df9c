#include "wire/refreshrow.h"

#include "wire/protocol.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"

namespace wire {

bool acceptRefreshReply(RowRefreshMailbox &mailbox, const QByteArray &replyText)
{
    const QList<QByteArray> fields = splitReply(replyText);
    if (!wordIs(fields, QByteArrayLiteral("NEWMSG")) || fields.size() != kRefreshReplyFields)
        return false;
    mailbox.store(replyText);
    return true;
}

QByteArray refreshRow(ServerConnection &connection, RowRefreshMailbox &mailbox,
                      const QByteArray &fileNumber)
{
    mailbox.clear();
    connection.sendText(commandText(QByteArrayLiteral("NEWMSG"), {fileNumber}));
    const Timing &t = timing();
    for (int round = 0; mailbox.isEmpty() && round < t.refreshRounds; ++round)
        connection.pumpArrivals(t.refreshPollMs);
    return mailbox.read();
}

} // namespace wire
