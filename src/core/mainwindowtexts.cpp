/*
 * Builds the main window's texts from the date, the permission text and the build number, and
 * reads single rights out of the permission text.
 */
#include "core/mainwindowtexts.h"

#include "core/programstate.h"

namespace core {

bool hasRight(const QString &permissionText, Right right)
{
    // For the permission text "101", Submit reads index 0 and is granted, FirstLevelReview reads
    // '0' and is not. A text shorter than the right's position grants nothing.
    const qsizetype at = static_cast<qsizetype>(right) - 1;
    return at < permissionText.size() && permissionText.at(at) == u'1';
}

QString welcomeLine(const QDate &today)
{
    static const char16_t numerals[] = u"一二三四五六";
    const int day = today.dayOfWeek(); // 1 Monday … 7 Sunday
    // Sunday, day 7, is handled apart because the table holds only six numerals. Monday, day 1,
    // gives "星期一".
    const QString weekday = day == 7 ? QStringLiteral("  星期日")
                                     : QStringLiteral("  星期") + QChar(numerals[day - 1]);
    return QStringLiteral("        欢迎使用Pellaro软件！ 今天是")
        + QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()) + weekday;
}

QString loginNoticeText(const QString &permissionText)
{
    QString rights;
    if (hasRight(permissionText, Right::Submit))
        rights += QStringLiteral(" 文件提交 ");
    if (hasRight(permissionText, Right::FirstLevelReview))
        rights += QStringLiteral(" 文件审核 ");
    return QStringLiteral("您已成功登录，权限有：") + rights;
}

QString withoutSpaces(QString text)
{
    text.remove(u' ');
    // Only the ASCII space and U+3000 are removed; other whitespace stays.
    text.remove(QChar(0x3000));
    return text;
}

QString mainWindowTitle()
{
    // The build number follows the title directly, with nothing between them.
    return QStringLiteral("Tarnvik资料管理发布系统客户端") + QString::fromLatin1(kBuildNumber)
        + QStringLiteral("    Pellaro软件 技术支持：support@pellaro.example");
}

} // namespace core
