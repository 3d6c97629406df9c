/*
 * Builds the review list's column titles and widths and the window title from the review mode and
 * level, as plain lists that the window's set-up applies position by position.
 */
#include "review/reviewlayout.h"

#include "core/reviewwords.h"

namespace review {

QStringList reviewColumnTitles(const QString &reviewMode)
{
    return {QStringLiteral("文件编号"), QStringLiteral("文件名称"), QStringLiteral("提交时间"),
            QStringLiteral("提交人"),
            reviewMode == core::kFirstLevel ? QStringLiteral("审核状态") : QStringLiteral("一级审核"),
            QStringLiteral("审核人"),   QStringLiteral("二级审核"), QStringLiteral("审核人"),
            QStringLiteral("未通过原因"), QStringLiteral("发布状态"), QStringLiteral("发布时间"),
            QStringLiteral("一级栏目"), QStringLiteral("二级栏目"), QStringLiteral("三级栏目")};
}

QList<int> reviewColumnWidths(const QString &reviewMode)
{
    // A width of 0 hides a column, so a first-level mode hides the second level's status and
    // reviewer while the other twelve widths stay fixed.
    const int second = reviewMode == core::kFirstLevel ? 0 : 60;
    return {60, 200, 100, 60, 60, 60, second, second, 100, 60, 100, 100, 100, 150};
}

QString reviewWindowTitle(const QString &reviewMode, const QString &reviewLevel)
{
    if (reviewMode != core::kSecondLevel)
        return QStringLiteral("文件审核管理");
    return reviewLevel == core::kSecondLevel ? QStringLiteral("二级审核管理") : QStringLiteral("一级审核管理");
}

} // namespace review
