#pragma once
// The submission window's controls as a test reaches them: by their objectNames, the names the
// form gives them, as any tool that drives the window finds them; never through the window's
// members. Found once, when made: every control exists from the window's constructor on.
//
//     submission::SubmissionWindow w(...);
//     const testsupport::SubmissionControls ui(w);
//     QTest::mouseClick(ui.获取列表, Qt::LeftButton);
#include "platform/grid.h"
#include "support/controls.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtGlobal>

namespace testsupport {

struct SubmissionControls {
    explicit SubmissionControls(const QObject &window)
        : 选择夹1(control<QTabWidget>(window, "选择夹1"))
        , 状态2(control<QLabel>(window, "状态2"))
        , 高级表格1(control<platform::Grid>(window, "高级表格1"))
        , 状态(control<QLabel>(window, "状态"))
        , 标签1(control<QLabel>(window, "标签1"))
        , 进度条1(control<QProgressBar>(window, "进度条1"))
        , 下载框(control<QTreeWidget>(window, "下载框"))
        , 外形框1(control<QFrame>(window, "外形框1"))
        , 相同覆盖(control<QCheckBox>(window, "相同覆盖"))
        , 导入按钮(control<QPushButton>(window, "导入按钮"))
        , 清空按钮(control<QPushButton>(window, "清空按钮"))
        , 删除按钮(control<QPushButton>(window, "删除按钮"))
        , 一级相同(control<QPushButton>(window, "一级相同"))
        , 二级相同(control<QPushButton>(window, "二级相同"))
        , 三级相同(control<QPushButton>(window, "三级相同"))
        , 类型相同(control<QPushButton>(window, "类型相同"))
        , 提交(control<QPushButton>(window, "提交"))
        , 清空(control<QPushButton>(window, "清空"))
        , 返回(control<QPushButton>(window, "返回"))
        , 状态1(control<QLabel>(window, "状态1"))
        , 外形框2(control<QFrame>(window, "外形框2"))
        , 获取列表(control<QPushButton>(window, "获取列表"))
        , 打开文件(control<QPushButton>(window, "打开文件"))
        , 修改(control<QPushButton>(window, "修改"))
        , 打开网页(control<QPushButton>(window, "打开网页"))
        , 删除文件(control<QPushButton>(window, "删除文件"))
        , 按钮1(control<QPushButton>(window, "按钮1"))
        , 时钟1(control<QTimer>(window, "时钟1"))
        , 显示表格(control<platform::Grid>(window, "显示表格"))
        , 显示表格1(control<platform::Grid>(window, "显示表格1"))
        , 进度条2(control<QProgressBar>(window, "进度条2"))
    {
    }

    QTabWidget *选择夹1;
    // Tab 0, "导入新文件".
    QLabel *状态2;
    platform::Grid *高级表格1;
    QLabel *状态;
    QLabel *标签1;
    QProgressBar *进度条1;
    QTreeWidget *下载框;
    QFrame *外形框1;
    QCheckBox *相同覆盖;
    QPushButton *导入按钮;
    QPushButton *清空按钮;
    QPushButton *删除按钮;
    QPushButton *一级相同;
    QPushButton *二级相同;
    QPushButton *三级相同;
    QPushButton *类型相同;
    QPushButton *提交;
    QPushButton *清空;
    QPushButton *返回;
    // Tab 1, "已提交文件".
    QLabel *状态1;
    QFrame *外形框2;
    QPushButton *获取列表;
    QPushButton *打开文件;
    QPushButton *修改;
    QPushButton *打开网页;
    QPushButton *删除文件;
    QPushButton *按钮1;
    // Over both tabs.
    QTimer *时钟1;
    platform::Grid *显示表格;
    platform::Grid *显示表格1;
    QProgressBar *进度条2;
};

} // namespace testsupport
