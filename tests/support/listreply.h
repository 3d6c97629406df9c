#pragma once
// List replies as the server sends them: the command word, the digest of the payload, then the
// payload, whose records each start with "⊙" and join their fields with "∝".
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QByteArray>
#include <QList>

namespace listreply {

// A reply whose digest holds, so that its records reach the parsing behind it.
inline QByteArray listReply(const QByteArray &head, const QByteArray &payload)
{
    const QByteArray sep = wire::gbk("≌");
    return head + sep + wire::digestText(payload) + sep + payload;
}

// One record of a list payload.
inline QByteArray listRecord(const QList<QByteArray> &fields)
{
    return wire::gbk("⊙") + fields.join(wire::gbk("∝"));
}

// The payload of these records, in this order.
inline QByteArray listPayload(const QList<QList<QByteArray>> &records)
{
    QByteArray payload;
    for (const QList<QByteArray> &r : records)
        payload += listRecord(r);
    return payload;
}

} // namespace listreply
