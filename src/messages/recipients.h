#pragma once
// The recipients' list: one entry "name|group" per user, each with a tick.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace messages {

// The entries in their order, empty ones left out.
QStringList recipientEntries(const QStringList &userGroupEntries);

// Selecting a message ticks the entries of its sender and unticks the others. An entry is the
// sender's when it equals the sender text as it stands, or, for a sender that is a bare name,
// when the entry's name part is that name: the server names senders by their user name alone,
// and comparing that with "name|group" would never tick anyone.
QList<bool> ticksForSender(const QStringList &entries, const QString &sender);

// 全选: the first entry decides. Ticked, everything is unticked; else everything is ticked.
QList<bool> toggledTicks(const QList<bool> &ticks);

// The recipients field of "FSXX": "∝" before each ticked entry, in list order; empty for none.
QByteArray recipientsField(const QStringList &tickedEntries);

} // namespace messages
