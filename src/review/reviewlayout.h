#pragma once
// What the review window's set-up takes from the review mode and level: the titles and widths of
// the fourteen list columns (one per field of a file record) and the window title.
#include <QList>
#include <QString>
#include <QStringList>

namespace review {

constexpr int kReviewColumns = 14;

// Column 4 is "审核状态" in a system with one review level ("一级审核"), else "一级审核".
QStringList reviewColumnTitles(const QString &reviewMode);

// With one review level the second level's status and reviewer (columns 6 and 7) are hidden.
QList<int> reviewColumnWidths(const QString &reviewMode);

// Only a system with two levels names the level in the title.
QString reviewWindowTitle(const QString &reviewMode, const QString &reviewLevel);

} // namespace review
