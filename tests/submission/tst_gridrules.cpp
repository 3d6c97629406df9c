// The import grid's pickers and checks: what a drop-down offers, and what committing a value
// does to the row (the box shown, the cells written, the reviewer saved).
#include "submission/gridrules.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace submission;

namespace {

// Builds a core::ColumnEntry from UTF-8 literals in the order name, mark, parent. The mark is the
// level as text ("1" to "3"), and the parent is empty for first-level entries.
core::ColumnEntry entry(const char *name, const char *mark, const char *parent)
{
    return {QString::fromUtf8(name), QString::fromUtf8(mark), QString::fromUtf8(parent)};
}

// A tree with a name at two places (一年级 under 语文 and under 数学), a second-level name that
// is also a first-level one elsewhere, and empty entries between the records.
ColumnTable tree()
{
    // The table has core::kColumnTableSize slots and is filled from index 0. The slots after the
    // twelve entries keep a default ColumnEntry, so the functions under test have to pass over
    // them.
    ColumnTable t(core::kColumnTableSize);
    const core::ColumnEntry entries[] = {
        entry("教学资源", "1", ""),     entry("语文", "2", "教学资源"), entry("数学", "2", "教学资源"),
        entry("一年级", "3", "语文"),   entry("二年级", "3", "语文"),   entry("一年级", "3", "数学"),
        entry("学校新闻", "1", ""),     entry("通知公告", "2", "学校新闻"), entry("数学", "1", ""),
        entry("丂啊罩園地", "1", ""),   entry("億乗啊侣", "2", "丂啊罩園地"), entry("齄啊压亊", "3", "億乗啊侣"),
    };
    // i steps through the twelve entries, which requires core::kColumnTableSize to be at least 12
    // for t[i++] to stay in range.
    int i = 0;
    for (const core::ColumnEntry &e : entries)
        t[i++] = e;
    return t;
}

// Builds the eight cells of one import-grid row: title at 0, the three column levels at 1 to 3,
// type at 4, reviewer at 5, permission fixed to 公开 at 6, and a path at 7 made of /home/a/ plus the
// title. The column argument in the validation cases uses these indices; for example, 5 checks the
// reviewer.
QStringList row(const char *title, const char *c1, const char *c2, const char *c3, const char *type,
                const char *reviewer)
{
    return {QString::fromUtf8(title), QString::fromUtf8(c1), QString::fromUtf8(c2), QString::fromUtf8(c3), QString::fromUtf8(type), QString::fromUtf8(reviewer), u"公开"_s, u"/home/a/"_s + QString::fromUtf8(title)};
}

using Writes = QList<std::pair<int, QString>>;
} // namespace

// Registers ColumnTable and CellCheck as metatypes so that QTest::addColumn and QFETCH can carry
// them through the data tables.
Q_DECLARE_METATYPE(ColumnTable)
Q_DECLARE_METATYPE(CellCheck)

class TestGridRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // column is the level being picked and left is the cell to its left. Level 1 ignores left and
    // lists every entry marked 1 in table order, so 数学 is offered once as a first level even
    // though it is also a second level. Levels 2 and 3 list the entries whose parent equals left
    // exactly. That is why " 教学资源" and a blank cell give nothing, and why 一年级 under 数学 is not
    // offered under 语文.
    void columnChoicesFollowTheRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("first level: marked 1, in table order")
            << 1 << QString() << QStringList{u"教学资源"_s, u"学校新闻"_s, u"数学"_s, u"丂啊罩園地"_s};
        QTest::newRow("first level ignores the title") << 1 << u"x.pdf"_s
                                                       << QStringList{u"教学资源"_s, u"学校新闻"_s, u"数学"_s,
                                                                      u"丂啊罩園地"_s};
        QTest::newRow("second level under its parent") << 2 << u"教学资源"_s << QStringList{u"语文"_s, u"数学"_s};
        QTest::newRow("third level under its parent") << 3 << u"语文"_s << QStringList{u"一年级"_s, u"二年级"_s};
        QTest::newRow("full GBK range names") << 3 << u"億乗啊侣"_s << QStringList{u"齄啊压亊"_s};
        QTest::newRow("blank parent: empty list") << 2 << u"   "_s << QStringList{};
        QTest::newRow("parent compared exactly") << 2 << u" 教学资源"_s << QStringList{};
        QTest::newRow("unknown parent") << 3 << u"英语"_s << QStringList{};
        QTest::newRow("type column has none here") << 4 << u"x"_s << QStringList{};
    }
    // QCOMPARE on QStringList checks order as well as content, so the expected lists also fix the
    // table order of the choices.
    void columnChoicesFollowTheRow()
    {
        QFETCH(int, column);
        QFETCH(QString, left);
        QFETCH(QStringList, items);
        QCOMPARE(columnChoices(tree(), column, left), items);
    }

    // With only default entries, nothing is offered. Committing 教学资源 in column 1 of grid row 1 is
    // refused with the column message and a write that blanks column 1. The empty reviewer list
    // plays no part for a column cell.
    void emptyTableOffersAndAcceptsNothing()
    {
        const ColumnTable empty(core::kColumnTableSize);
        QVERIFY(columnChoices(empty, 1, {}).isEmpty());
        const CellCheck c = submission::validateEditedCell(row("a.pdf", "教学资源", "", "", "", ""), 1, 1, empty, {});
        QCOMPARE(c.message, u"栏目名称必需从列表中选取"_s);
        QCOMPARE(c.writes, (Writes{{1, QString()}}));
    }

    // gridRow 0 is the title row and 1 is the first data row. The expected CellCheck is written as
    // {message, writes, saveReviewer, reviewerToEveryRow}, and each write is a (column, text)
    // pair.
    void validateEditedCell_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("reviewers");
        QTest::addColumn<CellCheck>("expected");

        const QStringList reviewers{u"李主任"_s, u"赵老师"_s};
        const QString refusedColumn = u"栏目名称必需从列表中选取"_s;
        const QString refusedReviewer = u"指定审核必需从列表中选取"_s;

        // Even valid lower levels are blanked once a first level is committed; 语文 and 一年级 are both
        // cleared here.
        QTest::newRow("first level accepted clears the levels below")
            << row("a.pdf", "教学资源", "语文", "一年级", ".swf", "") << 1 << 1 << reviewers
            << CellCheck{{}, {{2, QString()}, {3, QString()}}};
        // 语文 is marked 2, so it is refused as a first level and only column 1 is blanked.
        QTest::newRow("second-level name is no first level")
            << row("a.pdf", "语文", "", "", "", "") << 2 << 1 << reviewers << CellCheck{refusedColumn, {{1, QString()}}};
        // A whitespace-only value passes with no writes, which leaves 语文 in column 2 untouched.
        QTest::newRow("blank value accepted as it is")
            << row("a.pdf", "  ", "语文", "", "", "") << 1 << 1 << reviewers << CellCheck{};
        QTest::newRow("second level under its first")
            << row("a.pdf", "教学资源", "数学", "一年级", "", "") << 1 << 2 << reviewers
            << CellCheck{{}, {{3, QString()}}};
        // 语文 exists as a second level but only under 教学资源, so under 学校新闻 it is refused and column
        // 2 is blanked. Column 3 is left alone.
        QTest::newRow("second level under another first")
            << row("a.pdf", "学校新闻", "语文", "", "", "") << 1 << 2 << reviewers
            << CellCheck{refusedColumn, {{2, QString()}}};
        // Column 3 is checked only against column 2. 一年级 lies under 数学, so it passes even though
        // 数学 is not a second level under 学校新闻.
        QTest::newRow("third level checked against the second only")
            << row("a.pdf", "学校新闻", "数学", "一年级", "", "") << 3 << 3 << reviewers << CellCheck{};
        QTest::newRow("third level not under the second")
            << row("a.pdf", "教学资源", "数学", "二年级", "", "") << 1 << 3 << reviewers
            << CellCheck{refusedColumn, {{3, QString()}}};
        QTest::newRow("full GBK range levels")
            << row("a.pdf", "丂啊罩園地", "億乗啊侣", "齄啊压亊", "", "") << 1 << 3 << reviewers << CellCheck{};
        // The type cases use the messages and corrections of checkPublishType. A refused type
        // blanks column 4, and a corrected one writes the title's extension; the message box
        // appears only in the wma case.
        QTest::newRow("type refused") << row("a.doc", "", "", "", ".xls", "") << 1 << 4 << reviewers
                                      << CellCheck{u"此文件不能转XLS"_s, {{4, QString()}}};
        QTest::newRow("type corrected silently") << row("clip.flv", "", "", "", ".pdf", "") << 1 << 4 << reviewers
                                                 << CellCheck{{}, {{4, u".flv"_s}}};
        QTest::newRow("type corrected with a box") << row("song.wma", "", "", "", ".swf", "") << 1 << 4 << reviewers
                                                   << CellCheck{u"WMA文件不能转SWF"_s, {{4, u".wma"_s}}};
        QTest::newRow("type accepted") << row("photo.jpg", "", "", "", ".swf", "") << 1 << 4 << reviewers
                                       << CellCheck{};
        // saveReviewer is set for every accepted reviewer, while reviewerToEveryRow is set only
        // when the edit is in grid row 1.
        QTest::newRow("reviewer in row 1 goes to every row")
            << row("a.pdf", "", "", "", "", "赵老师") << 1 << 5 << reviewers << CellCheck{{}, {}, true, true};
        QTest::newRow("reviewer in row 3 stays in its row")
            << row("a.pdf", "", "", "", "", "李主任") << 3 << 5 << reviewers << CellCheck{{}, {}, true, false};
        // A name of the form N组 is accepted only when the reviewer list is non-empty. Together
        // with the 1组, 15组, 0组 and 16组 rows, this pins the accepted numbers to 1 through 15.
        QTest::newRow("group name beside reviewers")
            << row("a.pdf", "", "", "", "", "3组") << 2 << 5 << reviewers << CellCheck{{}, {}, true, false};
        QTest::newRow("group name without reviewers")
            << row("a.pdf", "", "", "", "", "3组") << 2 << 5 << QStringList{}
            << CellCheck{refusedReviewer, {{5, QString()}}};
        QTest::newRow("1组, the first group")
            << row("a.pdf", "", "", "", "", "1组") << 2 << 5 << reviewers << CellCheck{{}, {}, true, false};
        QTest::newRow("15组, the last group")
            << row("a.pdf", "", "", "", "", "15组") << 2 << 5 << reviewers << CellCheck{{}, {}, true, false};
        QTest::newRow("0组 is no group") << row("a.pdf", "", "", "", "", "0组") << 1 << 5 << reviewers
                                        << CellCheck{refusedReviewer, {{5, QString()}}};
        QTest::newRow("16组 is no group") << row("a.pdf", "", "", "", "", "16组") << 1 << 5 << reviewers
                                         << CellCheck{refusedReviewer, {{5, QString()}}};
        QTest::newRow("unknown reviewer") << row("a.pdf", "", "", "", "", "王校长") << 1 << 5 << reviewers
                                          << CellCheck{refusedReviewer, {{5, QString()}}};
        // Column 0, column 6 and grid row 0 are never checked, whatever the cells hold, so these
        // cases expect a default CellCheck.
        QTest::newRow("title never checked") << row("a.pdf", "", "", "", "", "") << 1 << 0 << reviewers << CellCheck{};
        QTest::newRow("permission never checked")
            << QStringList{u"a.pdf"_s, {}, {}, {}, {}, {}, u"随便"_s, {}} << 1 << 6 << reviewers << CellCheck{};
        QTest::newRow("title row never checked")
            << row("a.pdf", "语文", "", "", "", "") << 0 << 1 << reviewers << CellCheck{};
    }
    void validateEditedCell()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, gridRow);
        QFETCH(int, column);
        QFETCH(QStringList, reviewers);
        QFETCH(CellCheck, expected);
        const CellCheck got = submission::validateEditedCell(cells, gridRow, column, tree(), reviewers);
        QCOMPARE(got.message, expected.message);
        QCOMPARE(got.writes, expected.writes);
        QCOMPARE(got.saveReviewer, expected.saveReviewer);
        QCOMPARE(got.reviewerToEveryRow, expected.reviewerToEveryRow);
    }

    // A cell that is blank after trimming takes the last non-blank value above it, and values
    // copied downward lose their inner spaces. For example, "教学 资源" followed by "  " yields "教学
    // 资源" and then "教学资源". Blank cells above the first value keep their text, " " included.
    void fillDown_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("filled");
        QTest::newRow("A, blank, blank, B, blank")
            << QStringList{u"A"_s, {}, {}, u"B"_s, {}} << QStringList{u"A"_s, u"A"_s, u"A"_s, u"B"_s, u"B"_s};
        QTest::newRow("inner space reaches below without it")
            << QStringList{u"教学 资源"_s, u"  "_s} << QStringList{u"教学 资源"_s, u"教学资源"_s};
        QTest::newRow("blank cells above the first value stay")
            << QStringList{{}, u" "_s, u"语文"_s, {}} << QStringList{{}, u" "_s, u"语文"_s, u"语文"_s};
        QTest::newRow("one row") << QStringList{u"A"_s} << QStringList{u"A"_s};
        QTest::newRow("no rows") << QStringList{} << QStringList{};
    }
    void fillDown()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, filled);
        QCOMPARE(submission::fillDown(cells), filled);
    }

    // copyFirstToAll gives every row the value of row 0. Row 0 keeps its own spaces but the copies
    // are trimmed, so " .pdf " becomes ".pdf" below it. An empty row 0 empties all the rows.
    void copyType_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("row 1 to every row") << QStringList{u".pdf"_s, u" .jpg"_s, {}}
                                            << QStringList{u".pdf"_s, u".pdf"_s, u".pdf"_s};
        QTest::newRow("row 1 keeps its spaces") << QStringList{u" .pdf "_s, u".jpg"_s}
                                                << QStringList{u" .pdf "_s, u".pdf"_s};
        QTest::newRow("empty row 1 empties the rest") << QStringList{{}, u".jpg"_s, u".mp3"_s}
                                                      << QStringList{{}, {}, {}};
    }
    void copyType()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, copied);
        QCOMPARE(copyFirstToAll(cells), copied);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since these rules need no widgets.
QTEST_GUILESS_MAIN(TestGridRules)
#include "tst_gridrules.moc"
