// The end of a submission: registering what the upload queue holds as uploaded, and marking
// what was not registered once the server has answered.
#include "submission/submissionwindow.h"

#include "core/programstate.h"
#include "core/session.h"
#include "submission/gridrules.h"
#include "wire/gbk.h"
#include "wire/records.h"
#include "wire/serverconnection.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

namespace submission {

namespace {
// registerUploads picks only the items whose state column holds exactly this text.
const QString kUploaded = QStringLiteral("上传完成，正在登记……");
// This text is both set and compared below, so that the completion text cannot overwrite it.
const QString kExistsHint = QStringLiteral("已经存在的文件请在‘已提交文件’中删除或修改！");
} // namespace

// Reads back the index that setItemIcon stored. It is 0 when nothing was stored, because an empty
// QVariant converts to 0.
int SubmissionWindow::itemIcon(const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toInt(); }

void SubmissionWindow::setItemIcon(QTreeWidgetItem *item, int index)
{
    QStyle *style = QApplication::style();
    // Index 0 gives the apply icon, 1 the warning icon, and any other value the file icon. The
    // index is also stored so that itemIcon can read it.
    const QStyle::StandardPixmap picture = index == 0 ? QStyle::SP_DialogApplyButton
        : index == 1                                  ? QStyle::SP_MessageBoxWarning
                                                      : QStyle::SP_FileIcon;
    item->setIcon(0, style->standardIcon(picture));
    item->setData(0, Qt::UserRole, index);
}

void SubmissionWindow::setWorkingControlsEnabled(bool enabled)
{
    // All twelve controls are switched together; finishSubmission turns them back on.
    for (QWidget *w : std::initializer_list<QWidget *>{导入按钮, 提交, 清空, 选择夹1, 获取列表, 一级相同, 二级相同,
                                                       三级相同, 删除按钮, 清空按钮, 类型相同, 返回})
        w->setEnabled(enabled);
}

void SubmissionWindow::registerUploads()
{
    QList<wire::RegistrationRecord> records;
    for (int i = 0; i < 下载框->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = 下载框->topLevelItem(i);
        if (item->text(2) != kUploaded)
            continue;
        // A column 5 that is empty after trimSpaces is sent as a single space; otherwise the
        // untrimmed text goes out.
        const QString column3 = trimSpaces(item->text(5)).isEmpty() ? QStringLiteral(" ") : item->text(5);
        // Each record starts with the item's queue position i. The server's answer names items by
        // that position, so i must match the row in 下载框.
        records << wire::RegistrationRecord({QByteArray::number(i), wire::toGbk(item->text(0)),
                                             wire::toGbk(item->text(3)), wire::toGbk(item->text(4)),
                                             wire::toGbk(column3), wire::toGbk(session_.currentUserName()),
                                             wire::toGbk(item->text(6)), wire::toGbk(item->text(7)),
                                             wire::toGbk(item->text(8))});
    }
    // With nothing uploaded, the submission ends at once. Otherwise it ends only when the server
    // answers the registration text.
    if (records.isEmpty())
        finishSubmission();
    else
        slots_.submissionConnection->sendText(wire::registrationText(records));
    // uploadRunning is cleared in both branches.
    slots_.uploadRunning = false;
}

void SubmissionWindow::finishSubmission()
{
    // Items registered, with a file error or with a server write error are left as they are. Every
    // other item gets the warning icon.
    for (int i = 0; i < 下载框->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = 下载框->topLevelItem(i);
        const QString s = item->text(2);
        if (s == QStringLiteral("已上传并登记，OK！") || s == QStringLiteral("文件错误！")
            || s == QStringLiteral("服务器写入错误"))
            continue;
        // An item that already exists keeps its text and sets the hint instead of being relabelled
        // as failed.
        if (s == QStringLiteral("已经存在")) {
            状态->setText(kExistsHint);
        } else {
            item->setText(2, QStringLiteral("上传或登记失败！"));
        }
        setItemIcon(item, 1);
    }
    setWorkingControlsEnabled(true);
    // If any item already existed, its hint stays; otherwise the status reports completion.
    if (状态->text() != kExistsHint)
        状态->setText(QStringLiteral("提交完成！"));
    进度条1->setValue(0);
}

} // namespace submission
