/*
 * Appends each sendText and sendBytes call to one list in call order, tagged as text or binary;
 * texts() and chunks() filter that list back into each kind, keeping order, and clear() empties
 * it.
 */
#pragma once
// A MessageSink that records what the transfer steps send, in order.
#include "wire/serverconnection.h"

#include <QByteArray>
#include <QList>

struct RecordingSink : wire::MessageSink {
    struct Sent {
        bool isText;
        QByteArray bytes;
    };
    // One list for both kinds keeps how text and chunks interleave.
    QList<Sent> sent;

    void sendText(const QByteArray &text) override { sent.append({true, text}); }
    void sendBytes(const QByteArray &bytes) override { sent.append({false, bytes}); }

    QList<QByteArray> texts() const
    {
        QList<QByteArray> out;
        for (const Sent &s : sent)
            if (s.isText)
                out.append(s.bytes);
        return out;
    }
    QList<QByteArray> chunks() const
    {
        QList<QByteArray> out;
        for (const Sent &s : sent)
            if (!s.isText)
                out.append(s.bytes);
        return out;
    }
    void clear() { sent.clear(); }
};
