#pragma once
// Download chunks as the server sends them, built by hand so that tests can put any block
// inside, including ones the client's own builder would never make.
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QByteArray>

namespace downloadchunk {

// A chunk around any block, with a right digest: the block between two "∑∷∷∷∑", then
// "∮∝∞∞∝∮" and the digest of everything before it.
inline QByteArray chunkAround(const QByteArray &block)
{
    const QByteArray delim = wire::gbk("∑∷∷∷∑");
    const QByteArray head = delim + block + delim;
    return head + wire::gbk("∮∝∞∞∝∮") + wire::digestText(head);
}

} // namespace downloadchunk
