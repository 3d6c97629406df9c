#pragma once
// What 提交 checks before anything is queued, and how a grid row becomes a queue item. Pure
// functions over the import grid's row texts (eight cells: title, columns 1 to 3, type,
// reviewer, permission, path), so that the window only reads cells and shows what they say.
#include "submission/uploadqueue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace submission {

inline const QString kNoFilesText = QStringLiteral("没有文件，请您先导入文件！");
inline const QString kColumnsIncompleteText = QStringLiteral("请把一、二级栏目都选择完整再提交！");
inline const QString kNoTypeText = QStringLiteral("请选择发布类型再提交！");
inline const QString kNoReviewerText = QStringLiteral("请选择指定审核再提交！");
inline const QString kNoPermissionText = QStringLiteral("请选择浏览权限再提交！");
inline const QString kTypeNotListedText = QStringLiteral("发布类型只能从列表中选择！");
inline const QString kThirdLevelNoticeText = QStringLiteral("部分文件三级栏目没有选择，将发布在二级栏目下！");
inline const QString kSubmitQuestionText = QStringLiteral("您确定要提交这些文件吗?");

// The title becomes the file's name on the server, inside the folder of its columns: a title
// that names no file there (blank, "." or "..", an extension alone such as ".pdf") or that
// names a path ("\" separates the server's levels, "/" too) is refused.
bool titleNamesFile(const QString &title);
// "第" + row + "行文件标题不能作为文件名，请修改后再提交！"
QString titleNamesNoFileText(int row);

// The box that refuses a typed or picked text on its way into a record, or an empty text when
// it may be sent.
using TextRefusal = std::function<QString(const QString &)>;

struct SubmitVerdict {
    QString message;               // stops the submission; empty when every check passed
    int row = 0;                   // the data row (from 1) that failed
    bool refusal = false;          // the message is the refusal of a text that may not be sent
    bool thirdLevelNotice = false; // shown once before the question
    bool operator==(const SubmitVerdict &) const = default;
};

// The checks in their order, each over every row before the next one starts: no rows, column
// 1, column 2, type, reviewer, permission blank (blank: nothing left once the spaces are
// removed), a type not in the list, a title or a cell of columns 1 to 6 that `refusal`
// refuses, then a title that names no file. rows[0] is data row 1.
SubmitVerdict checkSubmission(const QList<QStringList> &rows, const TextRefusal &refusal);

// The queue's file name: the title with the part after its last "." in lower case. A title
// without a "." is kept as it stands.
QString queueFileName(const QString &title);

// The queue item of one grid row, waiting, with icon 3; the cells go in as they stand.
QueueItem queueItem(const QStringList &row);

} // namespace submission
