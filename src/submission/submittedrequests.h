#pragma once
// What the actions on a submitted file send, built from the cells of its list row, and where
// its local copy lives.
#include <QByteArray>
#include <QString>

namespace submission {

// "SCWJ≌" + number + "≌" + row: delete the file and its record; the server echoes the row.
QByteArray deleteRequest(const QString &fileNumber, int gridRow);

// "DKFB≌" + number: the address of the published page.
QByteArray publishedPageRequest(const QString &fileNumber);

// "CXSH≌" + number + "≌" + row: a rejected file whose change was uploaded goes back into review.
QByteArray backIntoReviewRequest(const QString &fileNumber, int gridRow);

// The nine-field upload announcement of a changed file: size, name, row, three single spaces,
// number, "几级审核", user.
QByteArray modifyAnnouncement(qint64 fileSize, const QString &fileName, int gridRow, const QString &fileNumber,
                              const QString &user);

// column1\column2\column3\name; a third level of exactly one space is left out with its "\".
QString serverPath(const QString &column1, const QString &column2, const QString &column3,
                   const QString &fileName);

// "请求下载≌" + server path + "≌提交者≌" + number + "≌" + user.
QByteArray downloadRequest(const QString &serverPath, const QString &fileNumber, const QString &user);

// tempFolder + "/" + the bare name (wire::bareFileName), or the empty text when the name has
// none, so that no list cell can make the client read or delete a file outside TEMP.
QString localCopyPath(const QString &tempFolder, const QString &name);

} // namespace submission
