#include "wire/refreshrow.h"

#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/serverconnection.h"

#include <QDeadlineTimer>

namespace wire {

bool acceptRefreshReply(RowRefreshMailbox &mailbox, const QByteArray &replyText)
{
    const QList<QByteArray> fields = splitReply(replyText);
    if (!wordIs(fields, QByteArrayLiteral("NEWMSG")) || fields.size() != kRefreshReplyFields)
        return false;
    mailbox.store(replyText);
    return true;
}

bool refreshAnswersFile(const QByteArray &replyText, const RefreshedFile &file)
{
    const QList<QByteArray> fields = splitReply(replyText);
    if (!wordIs(fields, QByteArrayLiteral("NEWMSG")) || fields.size() != kRefreshReplyFields)
        return false;
    const auto is = [&fields](int field, const QString &cell) { return fromGbk(replyField(fields, field)) == cell; };
    return is(2, file.fileName) && is(12, file.column1) && is(13, file.column2) && is(14, file.column3);
}

QByteArray refreshRow(ServerConnection &connection, RowRefreshMailbox &mailbox,
                      const QByteArray &fileNumber, const Timing &t)
{
    mailbox.clear();
    connection.sendText(commandText(QByteArrayLiteral("NEWMSG"), {fileNumber}));
    // Each round is one whole delay: other messages that arrive meanwhile (download chunks, a
    // reply cut into many packets) are served without using rounds up. A connection that is
    // not there has nothing to wait for.
    for (int round = 0; mailbox.isEmpty() && round < t.refreshRounds && connection.isConnected(); ++round) {
        const QDeadlineTimer delay(t.refreshPollMs);
        do
            connection.pumpArrivals(int(delay.remainingTime()));
        while (mailbox.isEmpty() && !delay.hasExpired() && connection.isConnected());
    }
    return mailbox.read();
}

} // namespace wire
