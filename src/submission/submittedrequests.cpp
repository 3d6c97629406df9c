/*
 * Builds the command bytes that the tab's actions send, through wire::commandText and
 * wire::uploadAnnouncement. Every text field is converted with wire::toGbk, and row numbers and
 * sizes go as decimal digits. It also composes the server-side path of a file from its list
 * columns and the local path of its copy in the temporary folder.
 */
#include "submission/submittedrequests.h"

#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/transfer.h"

#include <QDir>


namespace submission {

namespace {
QByteArray number(int n) { return QByteArray::number(n); }
} // namespace

QByteArray deleteRequest(const QString &fileNumber, int gridRow)
{
    return wire::commandText(QByteArrayLiteral("SCWJ"), {wire::toGbk(fileNumber), number(gridRow)});
}

QByteArray publishedPageRequest(const QString &fileNumber)
{
    return wire::commandText(QByteArrayLiteral("DKFB"), {wire::toGbk(fileNumber)});
}

QByteArray backIntoReviewRequest(const QString &fileNumber, int gridRow)
{
    return wire::commandText(QByteArrayLiteral("CXSH"), {wire::toGbk(fileNumber), number(gridRow)});
}

QByteArray modifyAnnouncement(qint64 fileSize, const QString &fileName, int gridRow, const QString &fileNumber,
                              const QString &user)
{
    const QByteArray space = QByteArrayLiteral(" ");
    return wire::uploadAnnouncement({QByteArray::number(fileSize), wire::toGbk(fileName), number(gridRow), space,
                                     space, space, wire::toGbk(fileNumber), wire::gbk("几级审核"),
                                     wire::toGbk(user)});
}

QString serverPath(const QString &column1, const QString &column2, const QString &column3, const QString &fileName)
{
    // Backslashes are used whatever the client platform. For example, ("A", "B", " ", "x.doc")
    // gives A\B\x.doc, and ("A", "B", "C", "x.doc") gives A\B\C\x.doc. Only a third level of
    // exactly one space is dropped; an empty one is kept as an empty segment.
    const QString sep = QStringLiteral("\\");
    if (column3 == QStringLiteral(" "))
        return column1 + sep + column2 + sep + fileName;
    return column1 + sep + column2 + sep + column3 + sep + fileName;
}

QByteArray downloadRequest(const QString &serverPath, const QString &fileNumber, const QString &user)
{
    return wire::commandText(wire::gbk("请求下载"), {wire::toGbk(serverPath), wire::gbk("提交者"),
                                                     wire::toGbk(fileNumber), wire::toGbk(user)});
}

QString localCopyPath(const QString &tempFolder, const QString &name)
{
    const QString bare = wire::bareFileName(name);
    // Callers must test the result with isEmpty() before opening or removing anything, because a
    // name without a bare part yields no path at all.
    return bare.isEmpty() ? QString() : QDir(tempFolder).filePath(bare);
}

} // namespace submission
