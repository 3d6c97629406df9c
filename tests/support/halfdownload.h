#pragma once
// A download the double holds halfway: the file is announced whole, its first 600000 bytes go
// out, and the client's request for the next chunk is never answered. What a user can do with
// the file meanwhile is what the tests look at.
#include "docserver/testserver.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>

namespace halfdownload {

constexpr qsizetype kFirstChunk = 600000;

// For the next download the double serves (content: the file it holds for it).
inline void holdNextDownload(docserver::TestServer &server, const QByteArray &content)
{
    server.script(wire::gbk("下载开始≌1"), {wire::buildDownloadChunk(content.left(kFirstChunk))});
    server.silence(wire::gbk("下载开始≌1"));
}

// The client has written the first chunk: it asked for the next one.
inline bool firstChunkTaken(docserver::TestServer &server, qsizetype from = 0)
{
    const QByteArray next = wire::gbk("下载开始≌1");
    return server.waitForReceived(
        [next, seen = 0](const QByteArray &m) mutable { return m == next && ++seen == 2; }, 10000,
        from);
}

// Everything in a folder, hidden files included.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace halfdownload
