#pragma once
// The submission window's layout choices that depend on the session and the screen.
#include <QList>
#include <QString>
#include <QStringList>

namespace submission {

// The twelve titles of the submitted-files list and its cover: with one review level column 4
// is the only status ("审核状态") and column 5 is hidden; any other mode shows both levels.
QStringList submittedListTitles(const QString &reviewMode);
QList<int> submittedListWidths(const QString &reviewMode);

// Below 1280 pixels the grids shrink to 850 and the button frames move to 880.
bool isNarrowScreen(int screenWidth);

} // namespace submission
