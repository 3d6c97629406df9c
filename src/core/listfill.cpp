#include "core/listfill.h"

#include "platform/grid.h"
#include "wire/gbk.h"

#include <algorithm>

namespace core {

quint32 statusColour(const QString &status, StatusPalette palette)
{
    if (status == QStringLiteral("未通过"))
        return kStatusRed;
    if (palette == StatusPalette::RejectedAndApproved && status == QStringLiteral("已通过"))
        return kStatusGreen;
    return kStatusBlack;
}

void colourStatusCells(platform::Grid &grid, int row, const QList<int> &statusColumns, StatusPalette palette)
{
    for (int c : statusColumns)
        grid.setCellTextColor(row, c, statusColour(grid.cellText(row, c), palette));
}

void fillListGrid(platform::Grid &grid, const wire::SplitList &list, const ListFill &how)
{
    grid.setGridRowCount(list.rowCount);
    const int rows = grid.gridRowCount();
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < how.clearedColumns; ++c)
            grid.setCellText(r, c, QString());
    for (const wire::ListRecord &record : list.records) {
        const int fields = std::min(int(record.fields.size()), how.writtenFields);
        for (int c = 0; c < fields; ++c)
            grid.setCellText(record.row, c, wire::fromGbk(record.fields.at(c)));
        colourStatusCells(grid, record.row, how.statusColumns, how.palette);
    }
}

} // namespace core
