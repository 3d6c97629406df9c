// The list fill both list windows share, the status colours and the sort marks, as a user sees
// them in the grid.
#include "core/listfill.h"
#include "core/sortmark.h"
#include "platform/grid.h"
#include "support/gridtext.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using platform::Grid;
using wire::gbk;

namespace {

// A review-list payload: one "⊙" piece per record, fields joined by "∝".
QByteArray payload(const QList<QList<const char *>> &records)
{
    // The leading piece comes before the first record mark, so it is not a record. The records
    // follow it, each built by listreply::listRecord from its GBK fields.
    QByteArray out = gbk("前导");
    for (const auto &record : records) {
        QList<QByteArray> fields;
        for (const char *f : record)
            fields.append(gbk(f));
        out += listreply::listRecord(fields);
    }
    return out;
}

// Builds 14 fields with the statuses at columns 4 and 6, which are reviewFill's statusColumns, and
// `tail` in columns 10 to 13. Example: record("A", "已通过", "未通过") gives the row
// "A|名|时|人|已通过|审|未通过|审|因|态|栏|栏|栏|栏".
QList<const char *> record(const char *number, const char *first, const char *second, const char *tail = "栏")
{
    return {number, "名", "时", "人", first, "审", second, "审", "因", "态", tail, tail, tail, tail};
}

// minFields and maxFields are both 14, so a 13-field record is skipped. clearedColumns 10 means a
// skipped record's row has columns 0 to 9 emptied and keeps columns 10 to 13.
const core::ListFill reviewFill{.kind = wire::ListKind::ReviewFiles,
                                .minFields = 14,
                                .maxFields = 14,
                                .clearedColumns = 10,
                                .writtenFields = 14,
                                .statusColumns = {4, 6},
                                .palette = core::StatusPalette::RejectedAndApproved};

// The submitter's list: records of at least 12 fields, of which 12 are shown.
const core::ListFill submittedFill{.kind = wire::ListKind::SubmittedFiles,
                                   .minFields = 12,
                                   .clearedColumns = 9,
                                   .writtenFields = 12,
                                   .statusColumns = {4, 5},
                                   .palette = core::StatusPalette::RejectedOnly};

// What the fill must show for a payload: the records as wire::splitRecords splits them, each
// field as wire::fromGbk reads it, in the rows splitRecords names.
QStringList splitAsTheWireSplits(const QByteArray &payload, wire::ListKind kind, int columns)
{
    const wire::SplitList list = wire::splitRecords(payload, kind);
    // Row 0 is the title row, so it is left out of the expected rows and a record's grid row r
    // lands at index r - 1. Rows no record names stay all empty. For 12 columns, such a row is
    // eleven bars and nothing else.
    QStringList rows(list.rowCount - 1, QStringList(columns, QString()).join(u'|'));
    for (const wire::ListRecord &record : list.records) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << (c < record.fields.size() ? wire::fromGbk(record.fields.at(c)) : QString());
        rows[record.row - 1] = cells.join(u'|');
    }
    return rows;
}

} // namespace

class TestListFill : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusColour_data();
    void statusColour();
    void recordsLandLastFirstWithTheirColours();
    void skippedRecordKeepsOnlyItsUnclearedColumns();
    void emptyPayloadLeavesTheTitleRow();
    void recordsAsTheWireSplitsThem_data();
    void recordsAsTheWireSplitsThem();
    void sortMarks_data();
    void sortMarks();
};

void TestListFill::statusColour_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("reviewList");
    QTest::addColumn<quint32>("colour");
    // Only exact status texts are coloured, so a trailing space loses the colour. The submitter's
    // palette colours the rejected status only.
    QTest::newRow("rejected, review list") << u"未通过"_s << true << quint32(0x0000FF);
    QTest::newRow("approved, review list") << u"已通过"_s << true << quint32(0x008000);
    QTest::newRow("not reviewed") << u"未审核"_s << true << quint32(0);
    QTest::newRow("back in review") << u"重审核"_s << true << quint32(0);
    QTest::newRow("approved with a space") << u"已通过 "_s << true << quint32(0);
    QTest::newRow("rejected, submitter's list") << u"未通过"_s << false << quint32(0x0000FF);
    QTest::newRow("approved, submitter's list") << u"已通过"_s << false << quint32(0);
}

void TestListFill::statusColour()
{
    QFETCH(QString, status);
    QFETCH(bool, reviewList);
    QFETCH(quint32, colour);
    QCOMPARE(core::statusColour(status, reviewList ? core::StatusPalette::RejectedAndApproved
                                                   : core::StatusPalette::RejectedOnly),
             colour);
}

void TestListFill::recordsLandLastFirstWithTheirColours()
{
    Grid grid;
    grid.setGridColumnCount(14);
    // A marked title is set before the fill to show that row 0 is left alone.
    grid.setCellText(0, 4, u"一级审核▲"_s);
    // Records land in reverse order: A, first in the payload, ends in row 3 and C in row 1. That
    // makes 4 rows with the title.
    core::fillListGrid(
        grid, payload({record("A", "已通过", "未通过"), record("B", "未通过", "已通过"), record("C", "未审核", "重审核")}),
        reviewFill);

    QCOMPARE(grid.gridRowCount(), 4);
    QCOMPARE(grid.cellText(0, 4), u"一级审核▲"_s); // titles and their marks stay
    QCOMPARE(grid.cellText(1, 0), u"C"_s);
    QCOMPARE(grid.cellText(2, 0), u"B"_s);
    QCOMPARE(grid.cellText(3, 0), u"A"_s);
    QCOMPARE(gridtext::rowText(grid, 3), u"A|名|时|人|已通过|审|未通过|审|因|态|栏|栏|栏|栏"_s);
    QCOMPARE(grid.cellTextColor(3, 4), core::kStatusGreen);
    QCOMPARE(grid.cellTextColor(3, 6), core::kStatusRed);
    QCOMPARE(grid.cellTextColor(2, 4), core::kStatusRed);
    QCOMPARE(grid.cellTextColor(2, 6), core::kStatusGreen);
    QCOMPARE(grid.cellTextColor(1, 4), core::kStatusBlack);
    QCOMPARE(grid.cellTextColor(1, 6), core::kStatusBlack);
}

void TestListFill::skippedRecordKeepsOnlyItsUnclearedColumns()
{
    // A second fill over an earlier one: the record with 13 fields is skipped, its row keeps
    // the earlier file's columns 10 to 13 and empties 0 to 9; it still counts as a row.
    Grid grid;
    grid.setGridColumnCount(14);
    core::fillListGrid(grid, payload({record("X", "未通过", "未通过", "旧"), record("Y", "未审核", "未审核", "旧")}),
                       reviewFill);
    QList<const char *> shortRecord = record("Z", "已通过", "已通过");
    // Dropping one tail field leaves 13 fields, one below reviewFill's minimum.
    shortRecord.removeLast();
    // Reversed again: N goes to row 1 and the skipped Z to row 2. Row 2 held X from the first
    // fill, which is why it keeps "旧" in columns 10 to 13.
    core::fillListGrid(grid, payload({shortRecord, record("N", "已通过", "未审核", "新")}), reviewFill);

    QCOMPARE(grid.gridRowCount(), 3);
    QCOMPARE(gridtext::rowText(grid, 1), u"N|名|时|人|已通过|审|未审核|审|因|态|新|新|新|新"_s);
    QCOMPARE(gridtext::rowText(grid, 2), u"||||||||||旧|旧|旧|旧"_s);
    QCOMPARE(grid.cellTextColor(1, 4), core::kStatusGreen);
}

void TestListFill::emptyPayloadLeavesTheTitleRow()
{
    Grid grid;
    grid.setGridColumnCount(14);
    grid.setGridRowCount(5);
    // The grid is set to 5 rows beforehand, so this checks that the fill shrinks it back down to
    // the title row alone.
    core::fillListGrid(grid, QByteArray(), reviewFill);
    QCOMPARE(grid.gridRowCount(), 1);
}

void TestListFill::recordsAsTheWireSplitsThem_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("review");

    // Each field gets its index appended, e.g. fields(2, "x") gives "x0" and "x1", so a field out
    // of place shows in the comparison.
    const auto fields = [](int count, const char *text) {
        QList<QByteArray> out;
        for (int i = 0; i < count; ++i)
            out << gbk(text) + QByteArray::number(i);
        return out;
    };
    const QByteArray mark = gbk("⊙");
    const QByteArray sep = gbk("∝");
    const QByteArray twelve = fields(12, "字段").join(sep);
    const QByteArray fourteen = fields(14, "列").join(sep);

    QTest::newRow("no records") << QByteArray() << false;
    QTest::newRow("only the piece before the first mark") << gbk("前导") << false;
    QTest::newRow("one record") << mark + twelve << false;
    QTest::newRow("more fields than shown") << mark + fields(15, "多").join(sep) << false;
    QTest::newRow("too few fields, then enough") << mark + fields(11, "少").join(sep) + mark + twelve << false;
    QTest::newRow("empty record at the end") << mark + twelve + mark << false;
    // Twenty-two zero bytes are replaced pair by pair with the separator, giving 11 separators and
    // nothing else, that is 12 empty fields.
    QTest::newRow("empty fields") << mark + QByteArray(11 * 2, '\0').replace(QByteArray(2, '\0'), sep) << false;
    // Bytes 1 to 127 make one field, followed by 11 more fields, for 12 in all.
    QTest::newRow("every ascii byte") << [&] {
        QByteArray ascii;
        for (int b = 1; b < 128; ++b)
            ascii += char(b);
        return mark + ascii + sep + fields(11, "x").join(sep);
    }() << false;
    // A trail byte followed by a lead byte can look like a separator; it must not split.
    const QByteArray falseSeparator = QByteArrayLiteral("\xB0\xA1\xD8\xB0"); // "啊" then "∝"'s bytes shifted
    QTest::newRow("separator bytes across two characters") << mark + falseSeparator + sep + fields(11, "y").join(sep)
                                                           << false;
    QTest::newRow("mark bytes across two characters")
        << mark + QByteArrayLiteral("\xB0\xA1\xD1\xB0") + sep + fields(11, "z").join(sep) << false;
    QTest::newRow("bytes GBK does not hold") << mark + QByteArrayLiteral("\x80\xFF\x81") + sep + fields(11, "w").join(sep)
                                             << false;
    // The payload ends on a single byte with nothing after it, inside the last field.
    QTest::newRow("a lead byte at the end") << mark + twelve + QByteArrayLiteral("\x81") << false;
    // The statuses vary with i, so both status columns mix coloured and uncoloured texts. For
    // example, i = 0 gives "已通过" and "未通过", and i = 1 gives "未通过" and "未审核".
    QTest::newRow("repeated statuses")
        << [&] {
               QByteArray out;
               for (int i = 0; i < 40; ++i) {
                   QList<QByteArray> f = fields(12, "值");
                   f[4] = gbk(i % 3 ? "未通过" : "已通过");
                   f[5] = gbk(i % 5 ? "未审核" : "未通过");
                   f[9] = gbk(i % 2 ? "教学资源" : "校园新闻");
                   out += mark + f.join(sep);
               }
               return out;
           }()
        << false;
    // A 13-field and a 15-field record sit between two 14-field ones, so both sides of
    // reviewFill's exact bound are split in one payload.
    QTest::newRow("review records, exactly 14 fields")
        << mark + fourteen + mark + fields(13, "短").join(sep) + mark + fields(15, "长").join(sep) + mark + fourteen
        << true;
}

void TestListFill::recordsAsTheWireSplitsThem()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, review);
    const core::ListFill &how = review ? reviewFill : submittedFill;
    const int columns = how.writtenFields;
    Grid grid;
    grid.setGridColumnCount(columns);
    core::fillListGrid(grid, payload, how);
    // The expected rows come from the wire split itself, so every payload above is checked without
    // a hand-written answer.
    QCOMPARE(gridtext::rowTexts(grid, 1), splitAsTheWireSplits(payload, how.kind, columns));
    // Each status cell's colour must match statusColour for the text the fill wrote, so colours
    // follow the text in every row.
    for (int r = 1; r < grid.gridRowCount(); ++r)
        for (int c : how.statusColumns)
            QCOMPARE(grid.cellTextColor(r, c), core::statusColour(grid.cellText(r, c), how.palette));
}

void TestListFill::sortMarks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("ascending mark") << u"文件名称▲"_s << u"文件名称"_s;
    QTest::newRow("descending mark") << u"提交人▼"_s << u"提交人"_s;
    QTest::newRow("no mark") << u"审核人"_s << u"审核人"_s;
    QTest::newRow("latin title") << u"ID▲"_s << u"ID"_s;
    // An empty title stays empty rather than failing.
    QTest::newRow("empty") << QString() << QString();
    // The last two bytes go, whatever they are: a mark inside the title costs its last character.
    QTest::newRow("mark inside") << u"▲未通过原因"_s << u"▲未通过原"_s;
}

void TestListFill::sortMarks()
{
    QFETCH(QString, title);
    QFETCH(QString, stripped);
    QCOMPARE(core::withoutSortMark(title), stripped);
    // Adding the ascending mark and then stripping it must give the stripped title back.
    QCOMPARE(core::withoutSortMark(core::withSortMark(stripped, Qt::AscendingOrder)), stripped);
    // The ascending mark and the descending mark are each appended after the title.
    QCOMPARE(core::withSortMark(u"提交时间"_s, Qt::AscendingOrder), u"提交时间▲"_s);
    QCOMPARE(core::withSortMark(u"提交时间"_s, Qt::DescendingOrder), u"提交时间▼"_s);
}

QTEST_MAIN(TestListFill)
#include "tst_listfill.moc"
