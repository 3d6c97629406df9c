#pragma once
// The main window's fixed texts and the small rules behind its labels, apart from any widget.
#include <QDate>
#include <QString>

namespace core {

// Rights are characters of the permission text, counted from 1; "1" grants.
enum class Right { Submit = 1, FirstLevelReview = 2, SecondLevelReview = 3 };
bool hasRight(const QString &permissionText, Right right);

// "        欢迎使用Pellaro软件！ 今天是2026年12月14日  星期一"
QString welcomeLine(const QDate &today);

// "您已成功登录，权限有：" followed by the rights a login granted.
QString loginNoticeText(const QString &permissionText);

// The text less every space, the full-width one (U+3000) included.
QString withoutSpaces(QString text);

QString mainWindowTitle();

} // namespace core
