#pragma once
// The upload queue 下载框: one item per submitted file, its nine columns, its icons and the
// states an item passes through. Items are only ever appended (清空 empties the list), so an
// item's position is its itemIndex for the whole life of the window.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTreeWidgetItem;

namespace submission {

enum QueueColumn {
    kQueueName = 0,       // "文件名": the title with its extension in lower case
    kQueuePath = 1,       // "位置": the local file
    kQueueState = 2,      // "状态"
    kQueueColumn1 = 3,    // the hidden publishing data, as the grid held it
    kQueueColumn2 = 4,
    kQueueColumn3 = 5,
    kQueueType = 6,
    kQueueReviewer = 7,
    kQueuePermission = 8,
    kQueueColumns = 9,
};

// The picture of a queue item; the values are indexes into the form's image list.
enum class QueueIcon {
    Registered = 0,
    Ended = 1, // existing, or marked at the end of a submission
    Queued = 3,
};
// An item's picture as 下载框 holds it, and a new one for it.
QueueIcon queueIcon(const QTreeWidgetItem &item);
void setQueueIcon(QTreeWidgetItem &item, QueueIcon icon);
// What an item's report changes of its picture: nothing when nullopt.
using QueueIconChange = std::optional<QueueIcon>;

// The state texts of column 2.
inline const QString kStateWaiting = QStringLiteral("等待上传");
inline const QString kStateUploading = QStringLiteral("正在上传");
inline const QString kStateTimedOut = QStringLiteral("超时");
inline const QString kStateExists = QStringLiteral("已经存在");
inline const QString kStateTooLarge = QStringLiteral("超500M");
inline const QString kStateFileError = QStringLiteral("文件错误！");
inline const QString kStateServerError = QStringLiteral("服务器写入错误");
inline const QString kStateUploaded = QStringLiteral("上传完成，正在登记……");
inline const QString kStateRegistered = QStringLiteral("已上传并登记，OK！");
inline const QString kStateFailed = QStringLiteral("上传或登记失败！");

// The 状态 texts of a submission.
inline const QString kStatusSubmitting = QStringLiteral("正在提交文件，请稍后……");
inline const QString kStatusRegistering = QStringLiteral("上传完成，正在服务器登记，请稍等……");
inline const QString kStatusExistsHint = QStringLiteral("已经存在的文件请在‘已提交文件’中删除或修改！");
inline const QString kStatusDone = QStringLiteral("提交完成！");

// A blank third-level column (nothing but spaces) travels as one space.
QString column3OnWire(const QString &column3);

struct QueueItem {
    QString fileName;
    QString path;
    QString state = kStateWaiting;
    QString column1;
    QString column2;
    QString column3;
    QString publishType;
    QString reviewer;
    QString viewPermission;
    QueueIcon icon = QueueIcon::Queued;

    bool operator==(const QueueItem &) const = default;

    // The nine column texts in order, and back.
    QStringList columns() const;
    static QueueItem fromColumns(const QStringList &columns, QueueIcon icon);
};

// The end of a submission (finishSubmission): every item not registered, refused for good or
// existing is marked failed. What changes, and the 状态 text it ends with.
struct ItemChange {
    int item = 0;
    QString state;
    QueueIcon icon = QueueIcon::Ended;
    bool operator==(const ItemChange &) const = default;
};
struct SubmissionEnd {
    QList<ItemChange> changes;
    QString status; // kStatusExistsHint while any item shows "已经存在", else kStatusDone
};
SubmissionEnd submissionEnd(const QStringList &states);

} // namespace submission
