/*
 * Helpers without state for the recipient list: which group entries become rows, the ticks for a
 * chosen sender or for 全选, and the recipients field of a send.
 */
#include "messages/recipients.h"

#include "wire/gbk.h"
#include "wire/protocol.h"

namespace messages {

QStringList recipientEntries(const QStringList &userGroupEntries)
{
    QStringList out;
    for (const QString &entry : userGroupEntries)
        if (!entry.isEmpty())
            out << entry;
    return out;
}

QList<bool> ticksForSender(const QStringList &entries, const QString &sender)
{
    QList<bool> ticks;
    for (const QString &entry : entries)
        ticks << (entry == sender);
    return ticks;
}

QList<bool> toggledTicks(const QList<bool> &ticks)
{
    if (ticks.isEmpty())
        return ticks;
    // The first tick decides for all: [true, false] gives [false, false].
    return QList<bool>(ticks.size(), !ticks.first());
}

QByteArray recipientsField(const QStringList &tickedEntries)
{
    QByteArray out;
    // Each entry follows its own separator, so no entries give an empty field.
    for (const QString &entry : tickedEntries)
        out += wire::kRecordFieldSeparator + wire::toGbk(entry);
    return out;
}

} // namespace messages
