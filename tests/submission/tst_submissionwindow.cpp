// The submission window driven as a user drives it, against the server double: what it shows,
// what it sends, what it writes. The rules behind it have their own tables (tst_*rules).
#include "platform/grid.h"
#include "submission/submissionwindow.h"
#include "submission/submittedtab.h"
#include "submission/uploadqueue.h"
#include "support/submissioncontrols.h"
#include "support/windowfixture.h"
#include "support/gridtext.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

using submission::SubmissionWindow;
using testsupport::WindowFixture;
using wire::gbk;

namespace {

using listreply::listReply;

// Uses the same twelve fields as the rule tables' records, with field 6 left empty;
// listreply::listRecord adds the record framing.
QByteArray listRecord(const char *number, const char *name, const char *first, const char *second)
{
    const QList<QByteArray> f{number, gbk(name), "2024-03-01 08:30:00", gbk("张老师"), gbk(first), gbk(second),
                              "", gbk("未发布"), "", gbk("教学资源"), gbk("语文"), " "};
    return listreply::listRecord(f);
}

// The editor that a drop-down cell opens is taken as the first visible QComboBox child of the
// grid. nullptr means no cell is being edited, which is how the helpers below tell that an edit
// has ended.
QComboBox *openCombo(platform::Grid *grid)
{
    for (QComboBox *c : grid->findChildren<QComboBox *>())
        if (c->isVisible())
            return c;
    return nullptr;
}

QStringList comboItems(QComboBox *combo)
{
    QStringList items;
    // A null combo gives an empty list, so entering a cell that opens no editor reads as offering
    // nothing.
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Enters a drop-down cell as the user does (F2 on the cell) and returns what it offers.
QStringList enterCell(platform::Grid *grid, int row, int column)
{
    // The grid needs focus so that F2 opens the editor on the cursor cell.
    grid->setFocus();
    grid->setCursorCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    return comboItems(openCombo(grid));
}

// Enters the cell, types or picks `text` and commits it.
bool commitCell(platform::Grid *grid, int row, int column, const QString &text)
{
    enterCell(grid, row, column);
    QComboBox *combo = openCombo(grid);
    if (!combo)
        return false;
    // An offered item is picked through activated, as a click would pick it. Text not on the list
    // is typed and committed with Return; this is the path by which the refusal checks see names
    // from outside the list.
    const int index = combo->findText(text);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    } else {
        combo->setEditText(text);
        QTest::keyClick(combo, Qt::Key_Return);
    }
    // The commit counts only once the editor has closed. The result is false when the editor is
    // still open after waitFor's wait.
    return WindowFixture::waitFor([&] { return !openCombo(grid); });
}

// Returns the column's texts from row 1 down, leaving out the title row.
QStringList column(const platform::Grid *grid, int c) { return gridtext::columnTexts(*grid, c, 1); }

// What open() hands back: the window, the test's view of its controls, and whether the column tree
// arrived.
struct Opened {
    std::unique_ptr<SubmissionWindow> window;
    // Emplaced only after the window exists, since the controls are looked up inside it.
    std::optional<testsupport::SubmissionControls> ui;
    bool ready = false;
};
} // namespace

class TestSubmissionWindow : public QObject {
    Q_OBJECT

    // Opens the window as the user and waits until the column tree has come.
    static Opened open(WindowFixture &f)
    {
        Opened o;
        // The window shares the fixture's submission state, so tests read and set its flags and
        // stores directly.
        o.window = std::make_unique<SubmissionWindow>(f.session(), f.services, f.state->submission, nullptr);
        o.ui.emplace(*o.window);
        // 选择夹1 is enabled only once the column tree has been taken, so this is the sign that the
        // window is ready. A timeout leaves ready false, and the caller's QVERIFY then fails.
        o.ready = WindowFixture::waitFor([&] { return o.ui->选择夹1->isEnabled(); });
        return o;
    }

    // What the window's download request does, for a file that no grid row names.
    static wire::DownloadRequestResult askForDownload(WindowFixture &f, const QString &localName,
                                                      const QByteArray &request)
    {
        core::SubmissionState &s = f.state->submission;
        // The request goes through the window's own download state and connection, so the window's
        // handlers deal with the answers.
        return wire::requestDownload(s.submissionDownload, *s.submissionConnection, f.services.tempFolder(), localName,
                                     request);
    }

private Q_SLOTS:
    void opensDisabledThenTakesTheColumnTree()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        SubmissionWindow w(f.session(), f.services, f.state->submission, nullptr);
        const testsupport::SubmissionControls ui(w);
        QCOMPARE(w.windowTitle(), u"文件导入管理"_s);
        QVERIFY(!ui.选择夹1->isEnabled());
        // The status is set in the constructor, before any reply arrives.
        QCOMPARE(ui.状态->text(), u"连接服务器成功，正在更新栏目信息……"_s);
        // The tree is asked for with a single "HQLM", and nothing else goes out before it is
        // answered.
        QVERIFY(f.waitForReceived(QByteArrayLiteral("HQLM")));
        QTRY_VERIFY(ui.选择夹1->isEnabled());
        QCOMPARE(ui.状态->text(), u"更新栏目成功！"_s);
        QCOMPARE(f.received(), QList<QByteArray>{QByteArrayLiteral("HQLM")});
        // Entries 12 and 14 come from the double's tree, which shows that the fill reached the
        // session table.
        QCOMPARE(f.session().columnTable().at(12).columnName, u"丂啊罩園地"_s);
        QCOMPARE(f.session().columnTable().at(14).parentName, u"億乗啊侣"_s);

        // The import grid as the window sets it up.
        platform::Grid *g = ui.高级表格1;
        // At first the import grid holds only its title row.
        QCOMPARE(g->gridRowCount(), 1);
        const QStringList titles{u"文件标题"_s, u"一级栏目"_s, u"二级栏目"_s, u"三级栏目"_s,
                                 u"发布类型"_s, u"指定审核"_s, u"参考权限"_s, u"文件地址"_s};
        const QList<int> widths{300, 100, 150, 150, 100, 100, 100, 500};
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(g->cellText(0, c), titles.at(c));
            QCOMPARE(g->gridColumnWidth(c), widths.at(c));
        }
        // Columns 4 to 6 offer the type list, the session's reviewers and the two permission
        // values.
        QCOMPARE(g->dropDownItems(4), (QStringList{u".swf"_s, u".pdf"_s, u".jpg"_s, u".jpeg"_s, u".flv"_s,
                                                   u".xls"_s, u".xlsx"_s, u".wma"_s, u".mp3"_s}));
        QCOMPARE(g->dropDownItems(5), (QStringList{u"admin"_s, u"李主任"_s, u"赵老师"_s}));
        QCOMPARE(g->dropDownItems(6), (QStringList{u"公开"_s, u"专家"_s}));
        QVERIFY(!ui.相同覆盖->isVisible());
        QVERIFY(!ui.进度条2->isVisible());

        // The double runs two review levels: both status columns show.
        for (platform::Grid *list : {ui.显示表格, ui.显示表格1}) {
            QCOMPARE(list->cellText(0, 4), u"一级审核"_s);
            QCOMPARE(list->cellText(0, 5), u"二级审核"_s);
            QCOMPARE(list->gridColumnWidth(5), 60);
            QCOMPARE(list->cellText(0, 11), u"三级栏目"_s);
        }
        // The queue has nine columns. Columns 3 and 8 are among those hidden, while status column
        // 2 shows.
        QCOMPARE(ui.下载框->columnCount(), 9);
        QCOMPARE(ui.下载框->headerItem()->text(2), u"状态"_s);
        QVERIFY(ui.下载框->isColumnHidden(3) && ui.下载框->isColumnHidden(8) && !ui.下载框->isColumnHidden(2));

        // The tab switch shows and hides the list; the cover is left alone.
        QVERIFY(!ui.显示表格->isVisible());
        // Only 显示表格 follows the tab; 显示表格1 stays hidden either way.
        ui.选择夹1->setCurrentIndex(1);
        QVERIFY(ui.显示表格->isVisible());
        QVERIFY(!ui.显示表格1->isVisible());
        ui.选择夹1->setCurrentIndex(0);
        QVERIFY(!ui.显示表格->isVisible());

        // The offscreen screen is narrower than 1280 pixels.
        QCOMPARE(ui.高级表格1->width(), 850);
        QCOMPARE(ui.下载框->width(), 850);
        QCOMPARE(ui.外形框1->x(), 880);
        QCOMPARE(ui.外形框2->x(), 880);
    }

    void oneReviewLevelHidesTheSecondStatus()
    {
        WindowFixture f;
        // With a single level, the first status header changes and column 5 is hidden by a width
        // of 0.
        f.server.setReviewMode(gbk("一级审核"));
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        for (platform::Grid *list : {o.ui->显示表格, o.ui->显示表格1}) {
            QCOMPARE(list->cellText(0, 4), u"审核状态"_s);
            QCOMPARE(list->gridColumnWidth(5), 0);
        }
    }

    void noReviewersGiveAnEmptyReviewerList()
    {
        WindowFixture f;
        // There is no login here. An empty reviewer list leaves column 5's drop-down empty.
        f.session().setFirstLevelReviewers({});
        Opened o = open(f);
        QVERIFY(o.ready);
        QVERIFY(o.ui->高级表格1->dropDownItems(5).isEmpty());
    }

    void failedConnectionLeavesTheTabsDisabled()
    {
        WindowFixture f;
        // Listening and then closing yields a local port that nothing listens on, so the window's
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        f.session().setServerPort(port);
        SubmissionWindow w(f.session(), f.services, f.state->submission, nullptr);
        const testsupport::SubmissionControls ui(w);
        // The failure message is already up when the constructor returns.
        QCOMPARE(ui.状态->text(), u"连接服务器失败，请与管理员联系！"_s);
        // Leaves time for any late enabling to show before the check.
        QTest::qWait(100);
        QVERIFY(!ui.选择夹1->isEnabled());
        // The frame still closes it.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        // Nothing reached the server, not even "HQLM".
        QVERIFY(f.received().isEmpty());
    }

    void badColumnTreesAreAskedForAgain()
    {
        WindowFixture f;
        // Two replies carry a wrong digest and one carries a field too many, the first reply
        // having both faults. The first two trees are therefore refused and the third is taken,
        // hence three "HQLM".
        f.server.failListDigest(2);
        f.server.failListFieldCount(1); // the same first reply: a wrong digest and one field too many
        Opened o = open(f);
        QVERIFY(o.ready);
        QCOMPARE(f.received(), (QList<QByteArray>{"HQLM", "HQLM", "HQLM"}));
        QCOMPARE(o.ui->状态->text(), u"更新栏目成功！"_s);
    }

    void treeOf501RecordsKeepsFiveHundred()
    {
        WindowFixture f;
        QByteArray payload;
        // 501 records go out through the double. The window keeps 500 and still reports success.
        for (int i = 1; i <= 501; ++i)
            payload += gbk("⊙") + QByteArray::number(i) + gbk("÷1÷");
        f.server.script(QByteArrayLiteral("HQLM"), {listReply("LMLB", payload)});
        Opened o = open(f);
        QVERIFY(o.ready);
        const QVector<core::ColumnEntry> &table = f.session().columnTable();
        QCOMPARE(table.size(), 500);
        QCOMPARE(table.at(499).columnName, u"500"_s);
        QCOMPARE(o.ui->状态->text(), u"更新栏目成功！"_s);
    }

    void importsFilesThroughTheDialog()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        // sys1.ini holds the saved reviewer 李主任, which new rows take.
        QVERIFY(f.writeGbk(u"sys1.ini"_s, u"[服务器]\r\n服务器IP=127.0.0.1\r\n指定审核=李主任\r\n"_s));
        // "a.flv" is dropped with a prompt because a video title needs at least five characters.
        // "公开课实录.flv" has exactly five and is kept, as are the other files.
        const QStringList names{u"报告.PDF"_s, u"a.flv"_s, u"公开课实录.flv"_s, u"大文件.doc"_s, u"整好.jpg"_s};
        QStringList paths;
        for (const QString &n : names) {
            QFile file(f.path(n));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sizes are written sparse: only the one and the other side of the red mark.
            QVERIFY(file.resize(n == u"大文件.doc"_s ? 50000001 : n == u"整好.jpg"_s ? 50000000 : 10));
            paths << f.path(n);
        }
        Opened o = open(f);
        QVERIFY(o.ready);
        const testsupport::SubmissionControls &ui = *o.ui;
        f.prompts.openFilesAnswers = {paths};
        QTest::mouseClick(ui.导入按钮, Qt::LeftButton);

        // One prompt is for the file dialog and one is for the dropped video.
        QCOMPARE(f.prompts.shown.size(), 2);
        QCOMPARE(f.prompts.shown.at(0).kind, u"openFiles"_s);
        QCOMPARE(f.prompts.shown.at(0).title, u"请选择文件（可以多选）："_s);
        QCOMPARE(f.prompts.shown.at(0).filter, u"Jpg-Pdf-Flv-Swf-Wma-mp3-Office文件 (*.jpg *.jpeg *.pdf *.flv *.swf "
                                                 "*.wma *.mp3 *.doc *.docx *.xls *.xlsx *.ppt *.pptx)"_s);
        QCOMPARE(f.prompts.shown.at(1).kind, u"selfClosing"_s);
        QCOMPARE(f.prompts.shown.at(1).text, u"视频的标题不能少于5个字！"_s);
        QCOMPARE(f.prompts.shown.at(1).title, u"提示！"_s);

        platform::Grid *g = ui.高级表格1;
        QCOMPARE(column(g, 0), (QStringList{u"报告.PDF"_s, u"公开课实录.flv"_s, u"大文件.doc"_s, u"整好.jpg"_s}));
        // Types follow the extension: .PDF and .doc become .swf, while .flv and .jpg keep their
        // own.
        QCOMPARE(column(g, 4), (QStringList{u".swf"_s, u".flv"_s, u".swf"_s, u".jpg"_s}));
        QCOMPARE(column(g, 5), QStringList(4, u"李主任"_s));
        QCOMPARE(column(g, 6), QStringList(4, u"公开"_s));
        // Column 7 holds the full path.
        QCOMPARE(g->cellText(1, 7), paths.at(0));
        // The file over 50000000 bytes, in row 3, is blue (0x0000FF) across all eight columns. The
        // file at exactly 50000000, in row 4, stays black.
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(g->cellTextColor(3, c), quint32(0x0000FF));
            QCOMPARE(g->cellTextColor(4, c), quint32(0));
        }
        // The count is four rows, not five, because the video was dropped.
        QCOMPARE(ui.状态->text(), u"共有文件:4个"_s);

        // A saved reviewer who no longer reviews is not filled in; the count includes earlier rows.
        QVERIFY(f.writeGbk(u"sys1.ini"_s, u"[服务器]\r\n指定审核=王校长\r\n"_s));
        f.prompts.openFilesAnswers = {{paths.at(0)}};
        QTest::mouseClick(ui.导入按钮, Qt::LeftButton);
        // Row 5 is the new row. 王校长 is not in the reviewer list, so its column 5 stays empty.
        QCOMPARE(g->cellText(5, 5), QString());
        QCOMPARE(ui.状态->text(), u"共有文件:5个"_s);

        // Cancelling the dialog changes nothing.
        QTest::mouseClick(ui.导入按钮, Qt::LeftButton);
        // The title row plus five files.
        QCOMPARE(g->gridRowCount(), 6);
    }

    void columnPickersFollowTheRow()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        platform::Grid *g = o.ui->高级表格1;
        // Row 1 is filled by hand, so no import is needed.
        g->setGridRowCount(2);
        g->setCellText(1, 0, u"报告.pdf"_s);

        // Column 1 offers the first-level names from the tree.
        QCOMPARE(enterCell(g, 1, 1),
                 (QStringList{u"教学资源"_s, u"学校新闻"_s, u"教研活动"_s, u"丂啊罩園地"_s}));
        // Escape closes the editor without committing.
        QTest::keyClick(openCombo(g), Qt::Key_Escape);
        QVERIFY(WindowFixture::waitFor([&] { return !openCombo(g); }));
        QCOMPARE(enterCell(g, 1, 2), QStringList{}); // no first level yet
        QTest::keyClick(openCombo(g), Qt::Key_Escape);
        QVERIFY(WindowFixture::waitFor([&] { return !openCombo(g); }));

        QVERIFY(commitCell(g, 1, 1, u"丂啊罩園地"_s));
        // Column 2 offers only the children of the committed first level, and column 3 (below)
        // only those of the committed second level.
        QCOMPARE(enterCell(g, 1, 2), QStringList{u"億乗啊侣"_s});
        QTest::keyClick(openCombo(g), Qt::Key_Escape);
        QVERIFY(WindowFixture::waitFor([&] { return !openCombo(g); }));
        QVERIFY(commitCell(g, 1, 2, u"億乗啊侣"_s));
        QCOMPARE(enterCell(g, 1, 3), (QStringList{u"齄啊压亊"_s, u"啊亓亐〓"_s}));
        QTest::keyClick(openCombo(g), Qt::Key_Escape);
        QVERIFY(WindowFixture::waitFor([&] { return !openCombo(g); }));
        QVERIFY(commitCell(g, 1, 3, u"啊亓亐〓"_s));
        QCOMPARE(g->cellText(1, 3), u"啊亓亐〓"_s);
        QVERIFY(f.prompts.shown.isEmpty());

        // Committing the same first level again empties the levels below it.
        QVERIFY(commitCell(g, 1, 1, u"丂啊罩園地"_s));
        QCOMPARE(g->cellText(1, 2), QString());
        QCOMPARE(g->cellText(1, 3), QString());

        // A typed name that is not in the tree under its parent is refused.
        QVERIFY(commitCell(g, 1, 2, u"语文"_s));
        // The refusal empties the cell the name was typed in but leaves the first level as it was.
        QCOMPARE(f.prompts.texts(), QStringList{u"栏目名称必需从列表中选取"_s});
        QCOMPARE(g->cellText(1, 2), QString());
        QCOMPARE(g->cellText(1, 1), u"丂啊罩園地"_s);
    }

    void typeAndReviewerChecks()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        platform::Grid *g = o.ui->高级表格1;
        g->setGridRowCount(4);
        g->setCellText(1, 0, u"歌.wma"_s);
        g->setCellText(2, 0, u"a.doc"_s);
        g->setCellText(3, 0, u"clip.flv"_s);

        // Row 1's .wma cannot become .swf and falls back to .wma. Row 2's .doc cannot become .xls
        // and is emptied. Row 3's .flv keeps .flv with no message.
        QVERIFY(commitCell(g, 1, 4, u".swf"_s));
        QVERIFY(commitCell(g, 2, 4, u".xls"_s));
        QVERIFY(commitCell(g, 3, 4, u".pdf"_s));
        QCOMPARE(f.prompts.texts(), (QStringList{u"WMA文件不能转SWF"_s, u"此文件不能转XLS"_s}));
        QCOMPARE(column(g, 4), (QStringList{u".wma"_s, QString(), u".flv"_s}));

        // A reviewer set in row 1 goes to every row; elsewhere to its own row only. Both are saved.
        QVERIFY(commitCell(g, 1, 5, u"李主任"_s));
        QCOMPARE(column(g, 5), QStringList(3, u"李主任"_s));
        // The choice is written to sys1.ini at once.
        QCOMPARE(f.read(u"sys1.ini"_s), gbk("[服务器]\r\n服务器IP=127.0.0.1\r\n指定审核=李主任\r\n"));
        // A group name is accepted while reviewers exist, and only row 3 changes.
        QVERIFY(commitCell(g, 3, 5, u"3组"_s));
        QCOMPARE(column(g, 5), (QStringList{u"李主任"_s, u"李主任"_s, u"3组"_s}));
        QVERIFY(f.read(u"sys1.ini"_s).contains(gbk("指定审核=3组")));
        // A name not on the list is refused and the cell is emptied.
        QVERIFY(commitCell(g, 2, 5, u"王校长"_s));
        QCOMPARE(f.prompts.texts().last(), u"指定审核必需从列表中选取"_s);
        QCOMPARE(g->cellText(2, 5), QString());
    }

    void groupNamesNeedReviewers()
    {
        WindowFixture f;
        // With no reviewers even a group name is refused, unlike in typeAndReviewerChecks.
        f.session().setFirstLevelReviewers({});
        Opened o = open(f);
        QVERIFY(o.ready);
        platform::Grid *g = o.ui->高级表格1;
        g->setGridRowCount(2);
        QVERIFY(commitCell(g, 1, 5, u"3组"_s));
        QCOMPARE(f.prompts.texts(), QStringList{u"指定审核必需从列表中选取"_s});
        QCOMPARE(g->cellText(1, 5), QString());
    }

    void fillDownDeleteAndClear()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        const testsupport::SubmissionControls &ui = *o.ui;
        platform::Grid *g = ui.高级表格1;
        g->setGridRowCount(6);
        const QStringList values{u"A"_s, {}, u" "_s, u"B"_s, {}};
        const QStringList types{u".pdf"_s, u" .jpg"_s, {}, {}, u".mp3"_s};
        for (int r = 1; r <= 5; ++r) {
            g->setCellText(r, 1, values.at(r - 1));
            g->setCellText(r, 4, types.at(r - 1));
        }
        // 一级相同 fills only empty or blank cells from the row above, so A, empty, blank, B, empty
        // becomes A, A, A, B, B.
        QTest::mouseClick(ui.一级相同, Qt::LeftButton);
        QCOMPARE(column(g, 1), (QStringList{u"A"_s, u"A"_s, u"A"_s, u"B"_s, u"B"_s}));
        // 类型相同 copies row 1's type to every row, replacing " .jpg" and ".mp3" as well, and no
        // prompt follows.
        QTest::mouseClick(ui.类型相同, Qt::LeftButton);
        QCOMPARE(column(g, 4), QStringList(5, u".pdf"_s));
        QVERIFY(f.prompts.shown.isEmpty());

        // The grid is shrunk to a title and three rows so the deletion count is easy to read.
        g->setGridRowCount(4);
        g->setCellText(2, 0, u"第二"_s);
        g->setCursorCell(2, 0);
        // The cursor row is removed, and the status then counts the two rows left.
        QTest::mouseClick(ui.删除按钮, Qt::LeftButton);
        QCOMPARE(g->gridRowCount(), 3);
        QVERIFY(!column(g, 0).contains(u"第二"_s));
        QCOMPARE(ui.状态->text(), u"共有文件:2个"_s);
        // 清空按钮 leaves only the title row, and the status line keeps its last text.
        QTest::mouseClick(ui.清空按钮, Qt::LeftButton);
        QCOMPARE(g->gridRowCount(), 1);
        QCOMPARE(ui.状态->text(), u"共有文件:2个"_s);

        // A queue item and a count of 3 pending uploads give 清空 something to clear. It resets both
        // and sets the status to "……".
        new QTreeWidgetItem(ui.下载框, QStringList{u"a.pdf"_s});
        f.state->submission.pendingUploads = 3;
        QTest::mouseClick(ui.清空, Qt::LeftButton);
        QCOMPARE(ui.下载框->topLevelItemCount(), 0);
        QCOMPARE(f.state->submission.pendingUploads.load(), 0);
        QCOMPARE(ui.状态->text(), u"……"_s);
    }

    void submittedListFillsLastRecordFirst()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        const testsupport::SubmissionControls &ui = *o.ui;
        // 显示表格1 is shown and both buttons are disabled, so the fill can be seen to hide the one
        // and enable the others.
        ui.显示表格1->show();
        ui.获取列表->setEnabled(false);
        ui.删除文件->setEnabled(false);
        const QByteArray abc = listRecord("1", "A.pdf", "未通过", "未审核") + listRecord("2", "B.pdf", "已通过", "未通过")
            + listRecord("3", "C.pdf", "未审核", "未审核");
        // Records arrive as 1, 2, 3 and are shown last first.
        f.server.pushToClients(listReply("YJLB", abc));
        QTRY_COMPARE(ui.显示表格->gridRowCount(), 4);
        QCOMPARE(column(ui.显示表格, 1), (QStringList{u"C.pdf"_s, u"B.pdf"_s, u"A.pdf"_s}));
        // A "未通过" status is shown blue and the others black. Row 3 (A) is therefore blue in column
        // 4 only, and row 2 (B) is blue in column 5.
        QCOMPARE(ui.显示表格->cellTextColor(3, 4), quint32(0x0000FF));
        QCOMPARE(ui.显示表格->cellTextColor(3, 5), quint32(0));
        QCOMPARE(ui.显示表格->cellTextColor(2, 5), quint32(0x0000FF));
        QCOMPARE(ui.状态1->text(), u"共3条记录。单击表头可排序。"_s);
        QVERIFY(!ui.显示表格1->isVisible());
        QVERIFY(ui.获取列表->isEnabled() && ui.删除文件->isEnabled());

        // A bad list is asked for again and changes nothing; a later fill recolours.
        f.server.clearReceived();
        // The list request that a refused list triggers is left unanswered, so the next push
        // decides what the grid shows.
        f.server.silence(gbk("YJ≌张老师"));
        QByteArray bad = listReply("YJLB", abc);
        // The name changes after the digest was computed, so the digest no longer matches and the
        // list is refused.
        bad.replace(gbk("A.pdf"), gbk("X.pdf"));
        f.server.pushToClients(bad);
        QVERIFY(f.waitForReceived(gbk("YJ≌张老师")));
        // The refused list changed no row.
        QCOMPARE(ui.显示表格->cellText(3, 1), u"A.pdf"_s);
        // A good list with A now "未审核" turns row 3's column 4 black.
        f.server.pushToClients(listReply("YJLB", listRecord("1", "A.pdf", "未审核", "未审核") + listRecord("2", "B", "", "")
                                                     + listRecord("3", "C", "", "")));
        QTRY_COMPARE(ui.显示表格->cellTextColor(3, 4), quint32(0));

        // The exact empty form.
        f.server.pushToClients(listReply("YJLB", {}));
        // Only the title row remains, and the count reads zero.
        QTRY_COMPARE(ui.显示表格->gridRowCount(), 1);
        QCOMPARE(ui.状态1->text(), u"共0条记录。单击表头可排序。"_s);
    }

    void deletionRemovesTheFileThatWasAsked()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        SubmissionWindow &w = *o.window;
        const testsupport::SubmissionControls &ui = *o.ui;
        // The deletion is asked as 删除文件 asks it, without the question before it.
        auto *tab = w.findChild<submission::SubmittedFilesTab *>();
        QVERIFY(tab);
        // The records are sent as 7, 2, 1 and shown reversed.
        const QByteArray list = listRecord("7", "G.pdf", "", "") + listRecord("2", "B.pdf", "", "")
            + listRecord("1", "A.pdf", "", "");
        f.server.pushToClients(listReply("YJLB", list));
        QTRY_COMPARE(ui.显示表格->gridRowCount(), 4); // rows: 1 A, 2 B, 3 G

        // Answered at once: the row asked for goes.
        tab->requestDeletion(1);
        QVERIFY(f.waitForReceived(gbk("SCWJ≌1≌1")));
        QTRY_COMPARE(ui.显示表格->gridRowCount(), 3);
        QCOMPARE(f.prompts.texts(), QStringList{u"文件名为：A.pdf 的文件和记录都已删除！"_s});
        // The status counts the rows that are left.
        QCOMPARE(ui.状态1->text(), u"共2条记录"_s);
        QCOMPARE(column(ui.显示表格, 0), (QStringList{u"2"_s, u"7"_s}));

        // Sorted meanwhile: the answer names row 1, which now holds another file.
        f.server.silence(gbk("SCWJ≌2≌1"));
        tab->requestDeletion(1);
        QVERIFY(f.waitForReceived(gbk("SCWJ≌2≌1")));
        // Rows 1 and 2 are swapped by hand, as a sort on the header would leave them.
        ui.显示表格->setCellText(1, 0, u"7"_s);
        ui.显示表格->setCellText(1, 1, u"G.pdf"_s);
        ui.显示表格->setCellText(2, 0, u"2"_s);
        ui.显示表格->setCellText(2, 1, u"B.pdf"_s);
        // The answer names row 1, which now holds file 7. File 2 is found at row 2, and that row
        // is the one removed.
        f.server.pushToClients(gbk("SCCG≌1"));
        QVERIFY(f.waitForPrompts(2));
        QCOMPARE(f.prompts.texts().last(), u"文件名为：B.pdf 的文件和记录都已删除！"_s);
        QCOMPARE(column(ui.显示表格, 0), QStringList{u"7"_s});

        // Answers for rows nobody asked about, or for a file no longer listed, delete nothing.
        f.server.silence(gbk("SCWJ≌7≌1"));
        tab->requestDeletion(1);
        QVERIFY(f.waitForReceived(gbk("SCWJ≌7≌1")));
        // A new list drops file 7, so the file the window asked about is no longer listed.
        f.server.pushToClients(listReply("YJLB", listRecord("2", "B.pdf", "", "")));
        QTRY_COMPARE(ui.显示表格->cellText(1, 0), u"2"_s);
        // The answers name row 1 (now file 2), row 3 (past the end), no row, and the title row.
        // None of them deletes anything or shows a prompt.
        f.server.pushToClients(gbk("SCCG≌1"));
        f.server.pushToClients(gbk("SCCG≌3"));
        f.server.pushToClients(gbk("SCCG"));
        f.server.pushToClients(gbk("SCCG≌0"));
        // Gives the four pushes time to be handled.
        QTest::qWait(200);
        QCOMPARE(ui.显示表格->gridRowCount(), 2);
        QCOMPARE(f.prompts.shown.size(), 2);
    }

    void downloadOpensTheFileFromTemp()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        const testsupport::SubmissionControls &ui = *o.ui;
        // The second chunk arrives corrupt, so the window asks for it again exactly once with
        // "下载重新≌1".
        f.server.corruptDownloadChunk(2);
        ui.进度条2->show();
        QCOMPARE(askForDownload(f, u"教学计划汇编.pdf"_s, gbk("请求下载≌教学资源\\数学\\教学计划汇编.pdf≌提交者≌7≌张老师")),
                 wire::DownloadRequestResult::Sent);
        QTRY_COMPARE(f.shell.calls.size(), 1);
        const QString local = f.tempPath(u"教学计划汇编.pdf"_s);
        // The finished file is opened from TEMP through the shell.
        QCOMPARE(f.shell.calls.first(), u"openFile "_s + local);
        QVERIFY(!ui.进度条2->isVisible());
        QCOMPARE(ui.进度条2->value(), 100);
        QVERIFY(!f.state->submission.submissionDownload.active);
        // The path in the request maps into the double's files folder, so the two copies can be
        // compared byte for byte.
        QFile server(f.server.dataDir() + u"/files/教学资源/数学/教学计划汇编.pdf"_s);
        QVERIFY(server.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(u"TEMP/教学计划汇编.pdf"_s), server.readAll());
        // The saved file carries no execute bit for owner, group or others.
        QVERIFY(!(QFile::permissions(local) & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
        QCOMPARE(f.server.received().count(gbk("下载重新≌1")), 1);
        QCOMPARE(f.server.received().count(gbk("下载完成≌1")), 1);
    }

    void headerNameStaysInsideTemp()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        // The header names a file two levels up, written with backslashes, and it is the only
        // answer this request gets.
        f.server.script(gbk("请求下载≌逃出"), {gbk("QQXZWJ⊙..\\..\\逃出.txt⊙5")});
        QCOMPARE(askForDownload(f, u"逃出.txt"_s, gbk("请求下载≌逃出")), wire::DownloadRequestResult::Sent);
        QVERIFY(f.waitForReceived(gbk("下载开始≌1")));
        // Written inside TEMP, under a name of its own until its last byte is in.
        const QString part = f.state->submission.submissionDownload.partPath;
        QVERIFY(QFile::exists(part));
        // The part file's folder is TEMP's, and no copy appears in the folder above under either
        // name.
        QCOMPARE(QFileInfo(part).absolutePath(), QFileInfo(f.tempPath(u"逃出.txt"_s)).absolutePath());
        QVERIFY(!QFile::exists(f.path(u"逃出.txt"_s)));
        QVERIFY(!QFile::exists(f.path(wire::partFileName(u"逃出.txt"_s))));
        // The bar has not moved yet.
        QCOMPARE(o.ui->进度条2->value(), 0);
    }

    // A header that the window did not ask for leaves the file of that name in TEMP (an edited
    // copy, say) as it was, moves no bar and asks for nothing.
    void unaskedHeaderLeavesTheLocalCopy()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        const QByteArray edited = gbk("用户改过的教案");
        QVERIFY(f.writeFile(u"TEMP/教案.doc"_s, edited));
        o.ui->进度条2->setValue(40);
        f.server.pushToClients(gbk("QQXZWJ⊙教案.doc⊙999"));
        // A later push shows that the header was handled before it.
        f.server.pushToClients(gbk("FBWZ≌http://127.0.0.1/fb/4.html"));
        // Pushes are handled in order, so the page opening shows the header was dealt with first.
        // The wait is longer than the default.
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.calls, QStringList{u"openUrl http://127.0.0.1/fb/4.html"_s}, 10000);
        QCOMPARE(f.read(u"TEMP/教案.doc"_s), edited);
        QVERIFY(!f.server.received().contains(gbk("下载开始≌1")));
        // The bar is untouched at 40.
        QCOMPARE(o.ui->进度条2->value(), 40);
    }

    void longHeaderNameIsReported()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        o.ui->进度条2->setValue(40);
        // 100 Chinese characters: 200 bytes in GBK, 300 in UTF-8, more than a file name may hold.
        f.server.script(gbk("请求下载≌长名"), {gbk("QQXZWJ⊙") + wire::toGbk(QString(100, QChar(0x6587))) + gbk(".pdf⊙5")});
        QCOMPARE(askForDownload(f, u"长名.pdf"_s, gbk("请求下载≌长名")), wire::DownloadRequestResult::Sent);
        QVERIFY(f.waitForPrompts(1));
        QCOMPARE(f.prompts.texts(), QStringList{u"文件名太长，不能保存到本地！"_s});
        // The bar is reset to 0 and the download never starts.
        QCOMPARE(o.ui->进度条2->value(), 0);
        QVERIFY(!f.server.received().contains(gbk("下载开始≌1")));
    }

    void localReadFailureIsNoServerAbort()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        core::SubmissionState &s = f.state->submission;
        QVERIFY(f.writeFile(u"变短.pdf"_s, QByteArray(1300000, 'x')));
        // Announces a 1300000-byte upload of the file, after which the server asks for chunks.
        QVERIFY(wire::announceUpload(s.submissionUpload, *s.submissionConnection, f.path(u"变短.pdf"_s),
                                     wire::uploadAnnouncement({"1300000", gbk("变短.pdf"), "0", gbk("教学资源"),
                                                               gbk("语文"), gbk("一年级"), gbk("张老师")})));
        // The file shrinks before the server asks for its first chunk.
        QVERIFY(QFile::resize(f.path(u"变短.pdf"_s), 100));
        QVERIFY(f.waitForPrompts(1));
        QCOMPARE(f.prompts.texts(), QStringList{u"本地文件读取失败，上传已停止！"_s});
        // The read failure ends the upload with its own flag rather than the server-error flag,
        // and hides 进度条1.
        QVERIFY(s.submissionUpload.doneFlag);
        QVERIFY(s.submissionUpload.readFailedFlag);
        QVERIFY(!s.uploadServerError);
        QVERIFY(!o.ui->进度条1->isVisible());
    }

    void uploadStepsMoveTheBars()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        const testsupport::SubmissionControls &ui = *o.ui;
        core::SubmissionState &s = f.state->submission;
        QVERIFY(f.writeFile(u"大.pdf"_s, QByteArray(1300000, 'x')));
        // secondBarMode drives 进度条2 as well as 进度条1.
        s.secondBarMode = true;
        QVERIFY(wire::announceUpload(s.submissionUpload, *s.submissionConnection, f.path(u"大.pdf"_s),
                                     wire::uploadAnnouncement({"1300000", gbk("大.pdf"), "0", gbk("教学资源"),
                                                               gbk("语文"), gbk("一年级"), gbk("张老师")})));
        QTRY_VERIFY(s.submissionUpload.doneFlag);
        // Both bars reach 100, 进度条2 is hidden at the end, and no prompt or server error appears.
        QCOMPARE(ui.进度条1->value(), 100);
        QCOMPARE(ui.进度条2->value(), 100);
        QVERIFY(!ui.进度条2->isVisible());
        QVERIFY(!s.uploadServerError);
        QVERIFY(f.prompts.shown.isEmpty());
    }

    void abortWordsShowTheirMessages_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("message");
        // flagsBeforeBox says whether the done and server-error flags are already set when the
        // message shows.
        QTest::addColumn<bool>("flagsBeforeBox");
        QTest::addColumn<bool>("underReview");
        QTest::newRow("信息不全") << gbk("信息不全") << u"信息不全"_s << true << false;
        QTest::newRow("文件不存在") << gbk("文件不存在") << u"服务器此文件不存在或者读取错误"_s << true << false;
        QTest::newRow("写文件错") << gbk("写文件错") << u"写文件错"_s << true << false;
        QTest::newRow("写入失败") << gbk("写入失败") << u"写入失败"_s << true << false;
        QTest::newRow("服务器忙") << gbk("服务器忙") << u"服务器忙，请稍后再试……"_s << true << false;
        QTest::newRow("文件正在审核") << gbk("文件正在审核") << u"此文件正在审核，不能修改！"_s << true << true;
        QTest::newRow("文件正在修改") << gbk("文件正在修改") << u"此文件有人正在提交，请稍后再试……"_s << false << false;
    }
    void abortWordsShowTheirMessages()
    {
        QFETCH(QByteArray, word);
        QFETCH(QString, message);
        QFETCH(bool, flagsBeforeBox);
        QFETCH(bool, underReview);
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        core::SubmissionState &s = f.state->submission;
        QVERIFY(f.writeFile(u"a.pdf"_s, QByteArray(1000, 'a')));
        // The double answers the upload with the row's word.
        f.server.abortUpload(word);
        bool doneAtBox = false;
        bool errorAtBox = false;
        // onShown captures both flags at the moment the message appears.
        f.prompts.onShown = [&](const auto &) {
            doneAtBox = s.submissionUpload.doneFlag;
            errorAtBox = s.uploadServerError;
        };
        QVERIFY(wire::announceUpload(s.submissionUpload, *s.submissionConnection, f.path(u"a.pdf"_s),
                                     wire::uploadAnnouncement({"1000", gbk("a.pdf"), "0", gbk("教学资源"), gbk("语文"),
                                                               gbk("一年级"), gbk("张老师")})));
        QVERIFY(f.waitForPrompts(1));
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(doneAtBox, flagsBeforeBox);
        QCOMPARE(errorAtBox, flagsBeforeBox);
        // Whatever the order, both flags end up set, the bar is hidden, and the file is closed or
        // gone.
        QVERIFY(s.submissionUpload.doneFlag);
        QVERIFY(s.uploadServerError);
        QCOMPARE(bool(s.submissionUpload.underReviewFlag), underReview);
        QVERIFY(!o.ui->进度条1->isVisible());
        QVERIFY(!s.submissionUpload.fileHandle || !s.submissionUpload.fileHandle->isOpen());
    }

    void registrationResultsMarkTheQueue()
    {
        WindowFixture f;
        QVERIFY(f.loginAs(u"张老师"_s));
        Opened o = open(f);
        QVERIFY(o.ready);
        SubmissionWindow &w = *o.window;
        const testsupport::SubmissionControls &ui = *o.ui;
        // The status text of an uploaded item that is waiting to be registered.
        const QString uploaded = u"上传完成，正在登记……"_s;
        for (const char *name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}) {
            // Nine columns: name, path, status, then the values the registration sends.
            auto *item = new QTreeWidgetItem(ui.下载框, QStringList{QString::fromUtf8(name), u"/x/"_s + QString::fromUtf8(name), uploaded, u"教学资源"_s,
                                                                   u"语文"_s, u" "_s, u".swf"_s, u"李主任"_s, u"公开"_s});
            submission::setQueueIcon(*item, submission::QueueIcon::Queued);
        }
        // Item 3's "已经存在" status keeps it out of registration.
        ui.下载框->topLevelItem(3)->setText(2, u"已经存在"_s);
        // 提交 is disabled so that its re-enabling after the answer can be seen.
        ui.提交->setEnabled(false);

        // The items waiting are registered in one "DJ", and asked to register again, the same
        // items go out once more (both left unanswered here, so that the answer below is the one
        // the window acts on).
        f.server.silence(gbk("DJ≌∝≌"), docserver::Match::Prefix, docserver::Times::Always);
        w.registerUploads();
        QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith(gbk("DJ≌∝≌")); }));
        // The message count before the repeat, so the wait below looks only at later messages.
        const qsizetype firstSent = f.server.receivedCount();
        // A stored exists answer that "DJCF" must clear.
        f.state->submission.existsReply.store(u"k"_s, u"是"_s);
        // "DJCF" makes the window clear the exists answer and send the same registration again.
        f.server.pushToClients(QByteArrayLiteral("DJCF"));
        QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith(gbk("DJ≌∝≌")); }, 10000,
                                         firstSent));
        QCOMPARE(f.state->submission.existsReply.read().key, QString());
        const QByteArray dj = f.server.received().last();
        QCOMPARE(f.receivedStartingWith(gbk("DJ≌∝≌")), (QList<QByteArray>{dj, dj}));
        // Item 0 goes out with its index, name, column names, a blank third level, the login name,
        // type, reviewer and permission. Item 2 goes out with index 2, and item 3 not at all.
        QVERIFY(dj.contains(gbk("⊙∝⊙0∝∝a.pdf∝∝教学资源∝∝语文∝∝ ∝∝张老师∝∝.swf∝∝李主任∝∝公开")));
        QVERIFY(dj.contains(gbk("⊙∝⊙2∝∝c.pdf")));
        QVERIFY(!dj.contains(gbk("d.pdf")));

        // Items 0 and 2 are registered. Item 1 is not named and is marked failed, 9 matches no
        // item, and item 3 keeps its status.
        f.server.pushToClients(gbk("DJCG≌0≌2≌9"));
        QTRY_COMPARE(ui.下载框->topLevelItem(0)->text(2), u"已上传并登记，OK！"_s);
        QCOMPARE(submission::queueIcon(*ui.下载框->topLevelItem(0)), submission::QueueIcon::Registered);
        QCOMPARE(ui.下载框->topLevelItem(2)->text(2), u"已上传并登记，OK！"_s);
        QCOMPARE(ui.下载框->topLevelItem(1)->text(2), u"上传或登记失败！"_s);
        QCOMPARE(submission::queueIcon(*ui.下载框->topLevelItem(1)), submission::QueueIcon::Ended);
        QCOMPARE(ui.下载框->topLevelItem(3)->text(2), u"已经存在"_s);
        // One item already existed, so the status points the user there.
        QCOMPARE(ui.状态->text(), u"已经存在的文件请在‘已提交文件’中删除或修改！"_s);
        QVERIFY(ui.提交->isEnabled());
    }

    void existsAnswerRowRefreshAndPage()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        core::SubmissionState &s = f.state->submission;
        // The key keeps its "≌" separators and its blank field.
        f.server.pushToClients(gbk("WJSFCZ≌是≌a≌b≌ ≌x.pdf"));
        QTRY_COMPARE(s.existsReply.read().key, u"a≌b≌ ≌x.pdf"_s);
        QCOMPARE(s.existsReply.read().flag, u"是"_s);

        // A NEWMSG line of 14 fields; the first push sends only the first 13.
        QList<QByteArray> refresh(14, "x");
        refresh[0] = "NEWMSG";
        f.server.pushToClients(refresh.mid(0, 13).join(gbk("≌")));
        // The page push is handled after the 13-field one, so by the time the page opens, the
        // short line has been handled and has stored nothing.
        f.server.pushToClients(gbk("FBWZ≌http://127.0.0.1/fb/4.html"));
        QTRY_COMPARE(f.shell.calls, QStringList{u"openUrl http://127.0.0.1/fb/4.html"_s});
        QVERIFY(s.rowRefreshReply.isEmpty()); // 13 fields are no row
        // All 14 fields are stored whole.
        f.server.pushToClients(refresh.join(gbk("≌")));
        QTRY_COMPARE(s.rowRefreshReply.read(), refresh.join(gbk("≌")));
        // A file address and a missing address each give "打开失败！" and no shell call.
        f.server.pushToClients(gbk("FBWZ≌file:///etc/passwd"));
        f.server.pushToClients(gbk("FBWZ"));
        QVERIFY(f.waitForPrompts(2));
        QCOMPARE(f.prompts.texts(), (QStringList{u"打开失败！"_s, u"打开失败！"_s}));
        QCOMPARE(f.shell.calls.size(), 1);
    }

    void watchdogClearsTheDownloadFlag()
    {
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        // The flag is set with no download running, and the window's watchdog clears it within the
        // QTRY wait.
        f.state->submission.submissionDownload.active = true;
        QTRY_VERIFY(!f.state->submission.submissionDownload.active);
    }

    void bothBackButtonsCloseAndDisconnect_data()
    {
        QTest::addColumn<int>("tab");
        // 返回 sits on tab 0 and 按钮1 on tab 1, so each is clicked with its own tab showing.
        QTest::newRow("返回") << 0;
        QTest::newRow("按钮1") << 1;
    }
    void bothBackButtonsCloseAndDisconnect()
    {
        QFETCH(int, tab);
        WindowFixture f;
        Opened o = open(f);
        QVERIFY(o.ready);
        SubmissionWindow &w = *o.window;
        const testsupport::SubmissionControls &ui = *o.ui;
        // The window's connection must be up first, so that the drop to 0 clients comes from the
        // close.
        QVERIFY(f.server.waitForClients(1));
        ui.选择夹1->setCurrentIndex(tab);
        QTest::mouseClick(tab == 0 ? ui.返回 : ui.按钮1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(f.server.waitForClients(0));
    }
};

QTEST_MAIN(TestSubmissionWindow)
#include "tst_submissionwindow.moc"
