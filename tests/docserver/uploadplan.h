#pragma once
// What an upload announcement asks for: "QQCSWJ" before each field, in three forms.
//   document   (7): size, name, itemIndex, column1, column2, column3, user
//   attachment (8): size, name, "0", "1", "2", "3", "4", user
//   modify     (9): size, name, gridRow, " ", " ", " ", fileNumber, level, user
#include "docserver/datastore.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace docserver {

struct UploadPlan {
    QByteArray refusal;       // the abort word when the announcement cannot be served
    QString path;             // the file it writes
    qint64 size = 0;
    QByteArray finishedReply; // "传送完成", for an attachment "传送完成≌name≌storedName"
    std::optional<UploadedDocument> document; // recorded once the file is complete
};

UploadPlan planUpload(const QByteArray &announcement, DataStore &store);

} // namespace docserver
