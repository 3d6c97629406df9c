/*
 * Generates a "YJLB" submitted-files reply from a generator with a fixed seed, so the same record
 * count always gives the same bytes, and reproduces the window's list grid: its title row and its
 * fill from a reply. Each record is a ⊙ followed by twelve GBK fields joined by ∝, and the
 * payload's digest travels in the command. Parsing and filling both verify the reply first and get
 * records from the same split; the parse only counts records with a file number, while the fill
 * writes every record into its own row and colours its two status cells.
 */
#include "listfill.h"

#include "platform/grid.h"
#include "submission/submittedlist.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/records.h"

#include <QRandomGenerator>
#include <QStringList>

namespace bench {

namespace {
const char *const kStatuses[] = {"未审核", "已通过", "未通过"};
const char *const kColumn1[] = {"教学资源", "校园新闻", "教研活动", "德育天地"};
const char *const kColumn2[] = {"语文", "数学", "英语", "物理", "化学", "通知公告"};
const char *const kColumn3[] = {"七年级", "八年级", "九年级", " "};

template <std::size_t N>
QByteArray pick(const char *const (&items)[N], QRandomGenerator &gen)
{
    // Uniform choice among the table's entries, encoded as GBK.
    return wire::gbk(items[gen.bounded(quint32(N))]);
}
} // namespace

QByteArray submittedListReply(int records)
{
    QRandomGenerator gen(20261214);
    const QByteArray sep = wire::gbk("∝");
    QByteArray payload;
    // About 160 bytes per record, so the payload rarely reallocates while growing.
    payload.reserve(qsizetype(records) * 160);
    for (int i = 0; i < records; ++i) {
        const quint32 n = gen.bounded(1000000u);
        QList<QByteArray> f;
        // Fields in column order: number, file name, date without zero padding (e.g. 2026-3-7),
        // submitter, two statuses, a blank reason, publish state, a blank time and three column
        // names.
        f << QByteArray::number(n) << wire::gbk("教学资料") + QByteArray::number(gen.bounded(100000u)) + ".pdf"
          << QByteArrayLiteral("2026-") + QByteArray::number(1 + gen.bounded(12u)) + '-'
                 + QByteArray::number(1 + gen.bounded(28u))
          << wire::gbk("张老师") << pick(kStatuses, gen) << pick(kStatuses, gen) << QByteArrayLiteral(" ")
          << wire::gbk(gen.bounded(2u) ? "已发布" : "未发布") << QByteArrayLiteral(" ") << pick(kColumn1, gen)
          << pick(kColumn2, gen) << pick(kColumn3, gen);
        payload += wire::gbk("⊙") + f.join(sep);
    }
    return wire::commandText(QByteArrayLiteral("YJLB"), {wire::digestText(payload), payload});
}

void setUpListGrid(platform::Grid &grid)
{
    static const char *const titles[] = {"文件编号", "文件名称", "提交时间", "提交人", "审核状态", "二级审核",
                                         "审核未通过原因", "发布状态", "发布时间", "一级栏目", "二级栏目", "三级栏目"};
    // Column 5's width of 0 hides it; column 12 gets no title.
    static const int widths[] = {60, 200, 100, 60, 60, 0, 100, 60, 100, 100, 120, 150};
    grid.setGridColumnCount(13);
    for (int c = 0; c < 12; ++c) {
        grid.setGridColumnWidth(c, widths[c]);
        grid.setCellText(0, c, QString::fromUtf8(titles[c]));
    }
}

int parseSubmittedList(const QByteArray &reply)
{
    // Any reply that is not valid gives 0 without splitting.
    if (wire::verifyListReply(reply, wire::ListKind::SubmittedFiles) != wire::ListCheck::Valid)
        return 0;
    const wire::SplitList list = wire::splitRecords(wire::listPayload(reply), wire::ListKind::SubmittedFiles);
    int kept = 0;
    for (const wire::ListRecord &r : list.records)
        kept += wire::SubmittedFileRow(r.fields).fileNumber.isEmpty() ? 0 : 1;
    return kept;
}

int fillSubmittedList(platform::Grid &grid, const QByteArray &reply)
{
    if (wire::verifyListReply(reply, wire::ListKind::SubmittedFiles) != wire::ListCheck::Valid)
        return 0;
    const wire::SplitList list = wire::splitRecords(wire::listPayload(reply), wire::ListKind::SubmittedFiles);
    // The split's row count includes the title row, so a full reply of n records gives n + 1 rows.
    grid.setGridRowCount(list.rowCount);
    // Columns 0 to 8 of every data row are cleared first, since records are written at their own
    // row.
    for (int r = 1; r < list.rowCount; ++r)
        for (int c = 0; c <= 8; ++c)
            grid.setCellText(r, c, QString());
    for (const wire::ListRecord &rec : list.records) {
        for (int c = 0; c <= 8; ++c)
            grid.setCellText(rec.row, c, wire::fromGbk(rec.fields.at(c)));
        // The status colours are chosen from the text just written to the cell.
        grid.setCellTextColor(rec.row, 4, submission::reviewStatusColour(grid.cellText(rec.row, 4)));
        grid.setCellTextColor(rec.row, 5, submission::reviewStatusColour(grid.cellText(rec.row, 5)));
        for (int c = 9; c <= 11; ++c)
            grid.setCellText(rec.row, c, wire::fromGbk(rec.fields.at(c)));
    }
    // One repaint after all cells are written.
    grid.redraw();
    // Returns the records written, not the grid's row count.
    return int(list.records.size());
}

} // namespace bench
