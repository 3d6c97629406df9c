#pragma once
// The recipients' list: one entry "name|group" per user, each with a tick.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace messages {

// The entries in their order, empty ones left out.
QStringList recipientEntries(const QStringList &userGroupEntries);

// Selecting a message ticks the entries whose text equals the sender's text exactly and unticks
// every other one: only a recipient named exactly as the list shows them is picked for the user,
// so a sender named without the group ticks nobody.
QList<bool> ticksForSender(const QStringList &entries, const QString &sender);

// 全选: the first entry decides. Ticked, everything is unticked; else everything is ticked.
QList<bool> toggledTicks(const QList<bool> &ticks);

// The recipients field of "FSXX": "∝" before each ticked entry, in list order; empty for none.
QByteArray recipientsField(const QStringList &tickedEntries);

} // namespace messages
