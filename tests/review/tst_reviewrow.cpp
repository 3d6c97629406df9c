// Holding on to a file across a wait: finding its row again after the list moved, and telling
// which file an answer that echoes a row is about.
#include "platform/grid.h"
#include "review/reviewrow.h"

#include <QTest>

using namespace review;

namespace {
// One data row per number, in order.
void fill(platform::Grid &grid, const QStringList &numbers)
{
    // One data row per number under a title row 0, so the row count is one more than the list and
    // row r holds numbers[r - 1]; {"7","3","5"} puts 7 in row 1, 3 in row 2 and 5 in row 3.
    // Fourteen columns match the grid that readReviewRow reads below.
    grid.setGridColumnCount(14);
    grid.setGridRowCount(int(numbers.size()) + 1);
    for (int r = 1; r <= numbers.size(); ++r)
        grid.setCellText(r, kFileNumber, numbers.at(r - 1));
}

using Sent = QList<QPair<int, QString>>;

// Asks the table about each echoed row in arrival order and joins the files with commas, with "-"
// where answered gives no file. After sending (2,a) and (3,b), echoes {0,3} give "-,b".
QString answers(EchoedRows &echoes, const QList<int> &rows)
{
    QStringList out;
    for (int row : rows)
        out << echoes.answered(row).value_or(QStringLiteral("-"));
    return out.join(u',');
}
} // namespace

class TestReviewRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowOfFile_data();
    void rowOfFile();
    void echoedRows_data();
    void echoedRows();
    void readsTheCellsOfItsRow();
};

// hint is the row the file was in when the action started; row is where rowOfFile must find it
// now, or -1 when no data row holds it.
void TestReviewRow::rowOfFile_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("row");
    QTest::newRow("still there") << QStringList{u"7"_qs, u"3"_qs, u"5"_qs} << u"3"_qs << 2 << 2;
    // The hint points at 3's row now, so the search goes on and finds 7 in row 3.
    QTest::newRow("moved by a sort") << QStringList{u"3"_qs, u"5"_qs, u"7"_qs} << u"7"_qs << 1 << 3;
    QTest::newRow("left the list") << QStringList{u"3"_qs, u"5"_qs} << u"7"_qs << 1 << -1;
    // A hint past the last row still finds the file in row 1.
    QTest::newRow("list shorter than the hint") << QStringList{u"7"_qs} << u"7"_qs << 4 << 1;
    // Row 0 holds the title text, so asking for that text even with hint 0 gives -1.
    QTest::newRow("title row is no file") << QStringList{u"7"_qs} << u"文件编号"_qs << 0 << -1;
    QTest::newRow("empty list") << QStringList{} << u"7"_qs << 1 << -1;
}

void TestReviewRow::rowOfFile()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, file);
    QFETCH(int, hint);
    QFETCH(int, row);
    platform::Grid grid;
    fill(grid, numbers);
    // Written after fill so that row 0 carries the title, which the "title row" case needs.
    grid.setCellText(0, kFileNumber, u"文件编号"_qs);
    QCOMPARE(review::rowOfFile(grid, file, hint), row);
}

// sent lists (row, file number) pairs in sending order; echoed lists the rows the answers carry,
// in arrival order; files is the joined result and left the count still waiting.
void TestReviewRow::echoedRows_data()
{
    QTest::addColumn<Sent>("sent");
    QTest::addColumn<QList<int>>("echoed");
    QTest::addColumn<QString>("files");
    QTest::addColumn<int>("left");
    QTest::newRow("one request") << Sent{{3, u"12"_qs}} << QList<int>{3} << u"12"_qs << 0;
    QTest::newRow("a batch, in order") << Sent{{2, u"a"_qs}, {3, u"b"_qs}, {4, u"c"_qs}} << QList<int>{2, 3, 4}
                                       << u"a,b,c"_qs << 0;
    // Two requests sent from one row, once a sort brought another file there, are matched oldest
    // first: a, then b.
    QTest::newRow("same row twice, after a sort") << Sent{{2, u"a"_qs}, {2, u"b"_qs}} << QList<int>{2, 2}
                                                  << u"a,b"_qs << 0;
    // The answer for row 5 settles b and with it the older unanswered a, so the later echo of row
    // 2 gets c and none is left.
    QTest::newRow("an unanswered request is passed over") << Sent{{2, u"a"_qs}, {5, u"b"_qs}, {2, u"c"_qs}}
                                                          << QList<int>{5, 2} << u"b,c"_qs << 0;
    // An echo of row 0 names no file but settles the oldest request, (2,a), so row 3 then gives b.
    QTest::newRow("a gone file settles the oldest") << Sent{{2, u"a"_qs}, {3, u"b"_qs}} << QList<int>{0, 3}
                                                    << u"-,b"_qs << 0;
    // Row 6 matches nothing sent: no file, and the request from row 2 stays waiting.
    QTest::newRow("an answer nobody asked for") << Sent{{2, u"a"_qs}} << QList<int>{6} << u"-"_qs << 1;
}

void TestReviewRow::echoedRows()
{
    QFETCH(Sent, sent);
    QFETCH(QList<int>, echoed);
    QFETCH(QString, files);
    QFETCH(int, left);
    EchoedRows echoes;
    for (const auto &[row, number] : sent)
        echoes.sent(row, number);
    QCOMPARE(answers(echoes, echoed), files);
    QCOMPARE(echoes.waiting(), qsizetype(left));
}

// Each cell holds its own column index, so the joined fields show which column each field is read
// from. Row 2 of three is read to show the row argument is used.
void TestReviewRow::readsTheCellsOfItsRow()
{
    platform::Grid grid;
    grid.setGridColumnCount(14);
    grid.setGridRowCount(3);
    for (int c = 0; c < 14; ++c)
        grid.setCellText(2, c, QString::number(c));
    const ReviewRow r = readReviewRow(grid, 2);
    const QStringList cells{r.fileNumber,   r.fileName,    r.firstLevelStatus, r.secondLevelStatus, r.rejectReason,
                            r.publishState, r.publishTime, r.column1,          r.column2,           r.column3};
    // Columns 2, 3, 5 and 7 are not among these fields.
    QCOMPARE(cells.join(u','), u"0,1,4,6,8,9,10,11,12,13"_qs);
}

QTEST_MAIN(TestReviewRow)
#include "tst_reviewrow.moc"
