/*
 * Appends a sort mark to a grid title and strips it again; stripping relies on the mark being the
 * title's last GBK character.
 */
#include "core/sortmark.h"

#include "wire/gbk.h"

namespace core {

QString withoutSortMark(const QString &title)
{
    if (!title.contains(u'▲') && !title.contains(u'▼'))
        return title;
    QByteArray bytes = wire::toGbk(title);
    bytes.chop(2);
    return wire::fromGbk(bytes);
}

QString withSortMark(const QString &title, Qt::SortOrder order)
{
    return title + (order == Qt::AscendingOrder ? u'▲' : u'▼');
}

} // namespace core
