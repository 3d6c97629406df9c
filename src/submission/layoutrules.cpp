/*
 * Derives the submission window's layout from the session's review mode and the screen width. The
 * title list and the width list run index for index over the same twelve columns.
 */
#include "submission/layoutrules.h"

#include "core/reviewwords.h"

namespace submission {

namespace {
bool oneLevel(const QString &reviewMode) { return reviewMode == core::kFirstLevel; }
} // namespace

QStringList submittedListTitles(const QString &reviewMode)
{
    return {QStringLiteral("文件编号"), QStringLiteral("文件名称"), QStringLiteral("提交时间"),
            QStringLiteral("提交人"),
            oneLevel(reviewMode) ? QStringLiteral("审核状态") : QStringLiteral("一级审核"),
            QStringLiteral("二级审核"), QStringLiteral("审核未通过原因"), QStringLiteral("发布状态"),
            QStringLiteral("发布时间"), QStringLiteral("一级栏目"), QStringLiteral("二级栏目"),
            QStringLiteral("三级栏目")};
}

QList<int> submittedListWidths(const QString &reviewMode)
{
    // Under one-level review, column 5 is given width 0. This hides the second status, so column 4
    // is the only one shown.
    return {60, 200, 100, 60, 60, oneLevel(reviewMode) ? 0 : 60, 100, 60, 100, 100, 120, 150};
}

// The test is strict, so a width of exactly 1280 counts as wide.
bool isNarrowScreen(int screenWidth) { return screenWidth < 1280; }

} // namespace submission
