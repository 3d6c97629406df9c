// Approve, reject, cancel and the published page as a reviewer works them: what goes to the
// server (the double's log), what the list and the status line show, and which boxes appear.
#include "reviewfixture.h"

#include "wire/gbk.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

using wire::gbk;

namespace {
const QString L1 = QStringLiteral("一级审核");
const QString L2 = QStringLiteral("二级审核");
// Colours as cellTextColor reports them, compared as raw values.
constexpr quint32 kRed = 0x0000FF, kGreen = 0x008000, kBlack = 0;

using FileChange = std::function<void(docserver::FileRecord &)>;

// Changes the stored fields of one file of the double.
void setFile(ReviewFixture &f, const QByteArray &number, const FileChange &change)
{
    // findFile is dereferenced as is, so the number must be one the double holds.
    f.server.edit([&](docserver::DataStore &d) { change(*d.findFile(number)); });
}

// What the window sent after its list requests.
QList<QByteArray> requestsAfterTheList(const ReviewFixture &f)
{
    QList<QByteArray> out = f.received();
    // List requests start with SHLB; every other message is kept in the order sent.
    out.removeIf([](const QByteArray &m) { return m.startsWith("SHLB"); });
    return out;
}

// Runs `then` once, when the widget is first disabled.
class WhenDisabled : public QObject {
public:
    WhenDisabled(QWidget *widget, std::function<void()> then) : then_(std::move(then)) { widget->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // then_ is cleared before it is called, so it runs once even if it disables the widget
        // again; returning false lets the event reach the widget.
        if (then_ && event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled())
            std::exchange(then_, nullptr)();
        return false;
    }

private:
    std::function<void()> then_;
};
} // namespace

// Needed for FileChange to be a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(FileChange)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestReviewActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void approveOneFileAfterARefresh();
    void approveStopsOnTheRefreshedRow_data();
    void approveStopsOnTheRefreshedRow();
    void adminApprovesTheSelectionWithoutRefreshes();
    void adminWithNothingSelectedSendsNothing();
    void approveClickedAgainDuringABatch();
    void otherUsersApproveOnlyTheChosenRow();
    void rejectReason_data();
    void rejectReason();
    void rejectRefusesASeparator();
    void guardsOfRejectAndCancel_data();
    void guardsOfRejectAndCancel();
    void cancelAtTheSecondLevel();
    void answerForAGoneFile();
    void publishedPage_data();
    void publishedPage();
    void titleRowIsNoFile();
};

void TestReviewActions::approveOneFileAfterARefresh()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList()); // files 7 and 1
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.status() == u"文件[古诗教案.pdf ]审核成功！"_s; }));
    // File 1 sits in row 2 below file 7; a non-admin approve first refreshes the file (NEWMSG≌1),
    // then sends SHWJ with file number, row, user and level: SHWJ≌1≌2≌李主任≌≌一级审核.
    QCOMPARE(requestsAfterTheList(f), (QList<QByteArray>{gbk("NEWMSG≌1"), gbk("SHWJ≌1≌2≌李主任≌≌一级审核")}));
    QCOMPARE(f.grid().cellText(2, 4), u"已通过"_s);
    QCOMPARE(f.grid().cellTextColor(2, 4), kGreen);
    QCOMPARE(f.grid().cellText(2, 5), u"李主任"_s);
    QVERIFY(f.buttonsEnabled());
}

void TestReviewActions::approveStopsOnTheRefreshedRow_data()
{
    QTest::addColumn<QString>("level");
    // Each change is made after the list is loaded, so only the refresh on the click can see it.
    QTest::addColumn<FileChange>("meanwhile"); // after the list came, before the click
    QTest::addColumn<QString>("status");
    QTest::newRow("passed meanwhile") << L1 << FileChange([](docserver::FileRecord &r) { r.firstLevelStatus = gbk("已通过"); })
                                      << u"文件[古诗教案.pdf]已经通过！"_s;
    QTest::newRow("published meanwhile") << L1 << FileChange([](docserver::FileRecord &r) { r.publishState = gbk("已发布"); })
                                         << u"文件[古诗教案.pdf]已经发布！"_s;
    QTest::newRow("second level passed meanwhile")
        << L2 << FileChange([](docserver::FileRecord &r) { r.secondLevelStatus = gbk("已通过"); })
        << u"文件[古诗教案.pdf]已经通过！"_s;
}

void TestReviewActions::approveStopsOnTheRefreshedRow()
{
    QFETCH(QString, level);
    QFETCH(FileChange, meanwhile);
    QFETCH(QString, status);
    ReviewFixture f;
    // Two-level review mode, so both 李主任 at the first level and 王校长 at the second can review.
    f.server.setReviewMode(gbk("二级审核"));
    if (level == L2) // file 1 waits at the second level
        setFile(f, "1", [](docserver::FileRecord &r) { r.firstLevelStatus = gbk("已通过"); });
    QVERIFY(f.open(level == L1 ? u"李主任"_s : u"王校长"_s, level));
    QVERIFY(f.loadList());
    setFile(f, "1", meanwhile);
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    // Compared with no wait: the refresh and its check have finished by the time the click
    // returns.
    QCOMPARE(f.status(), status);
    // The pause gives a late approve request time to reach the log before it is read.
    QTest::qWait(50);
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{gbk("NEWMSG≌1")});
    QVERIFY(f.buttonsEnabled());
}

void TestReviewActions::adminApprovesTheSelectionWithoutRefreshes()
{
    ReviewFixture f;
    QVERIFY(f.openAllWaitingAsAdmin("4")); // files 7 … 1 from the top, 4 published
    // Rows 2 to 5 hold files 6, 5, 4 and 3.
    f.grid().selectCells(2, 0, 5, 3); // files 6, 5, 4, 3
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.grid().cellText(5, 4) == u"已通过"_s; }));
    // Admin sends no refresh; file 4 is published and skipped, so only files 6, 5 and 3 go out,
    // each with its row: 2, 3 and 5.
    QCOMPARE(requestsAfterTheList(f), (QList<QByteArray>{gbk("SHWJ≌6≌2≌admin≌≌一级审核"), gbk("SHWJ≌5≌3≌admin≌≌一级审核"),
                                                         gbk("SHWJ≌3≌5≌admin≌≌一级审核")}));
    // Rows 1 to 7 hold files 7 down to 1; only files 6, 5 and 3 changed to 已通过.
    QCOMPARE(f.column(4), (QStringList{u"未审核"_s, u"已通过"_s, u"已通过"_s, u"未审核"_s, u"已通过"_s, u"未审核"_s,
                                       u"未审核"_s}));
    QVERIFY(!f.state->review.batchApproving);
}

void TestReviewActions::adminWithNothingSelectedSendsNothing()
{
    ReviewFixture f;
    QVERIFY(f.open(u"admin"_s, L1));
    QVERIFY(f.loadList());
    // With nothing selected not even a refresh goes out.
    f.grid().clearSelection();
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{});
}

// 通过 clicked again between the rows of a batch (the batch runs the window's events there)
// starts nothing: the batch goes on to its last row, each file approved once.
void TestReviewActions::approveClickedAgainDuringABatch()
{
    ReviewFixture f;
    QVERIFY(f.openAllWaitingAsAdmin()); // files 7 … 1 from the top
    f.grid().selectCells(1, 0, 3, 3); // files 7, 6, 5
    bool clickedAgain = false;
    // The first row's request disables the buttons; in the pause after it, once its answer has
    // enabled them again, the reviewer clicks the row done already and 通过 once more.
    WhenDisabled firstRowSent(f.button("通过"), [&] {
        // Deferred with a zero timer so the work runs in the event loop the batch runs between
        // rows, not inside the event filter.
        QTimer::singleShot(0, f.window.get(), [&] {
            QVERIFY(f.state->review.batchApproving);
            QVERIFY(f.waitFor([&] { return f.buttonsEnabled(); }));
            // Reselects row 1, whose file 7 the batch has already approved.
            f.grid().selectCells(1, 0, 1, 3);
            QTest::mouseClick(f.button("通过"), Qt::LeftButton);
            clickedAgain = true;
        });
    });
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    // Checked right after the first click returns, so the second click happened while the batch
    // was still running.
    QVERIFY(clickedAgain);
    QVERIFY(f.waitFor([&] { return f.grid().cellText(3, 4) == u"已通过"_s; }));
    QTest::qWait(50);
    // Exactly three requests: the second click added no new approve of file 7.
    QCOMPARE(requestsAfterTheList(f), (QList<QByteArray>{gbk("SHWJ≌7≌1≌admin≌≌一级审核"), gbk("SHWJ≌6≌2≌admin≌≌一级审核"),
                                                         gbk("SHWJ≌5≌3≌admin≌≌一级审核")}));
    QVERIFY(!f.state->review.batchApproving);
}

void TestReviewActions::otherUsersApproveOnlyTheChosenRow()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    f.grid().selectCells(1, 0, 2, 3);
    // The selection covers rows 1 and 2 but the cursor is on row 1, so only file 7 is refreshed
    // and approved.
    f.grid().setCursorCell(1, 2);
    QTest::mouseClick(f.button("通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.grid().cellText(1, 4) == u"已通过"_s; }));
    QCOMPARE(requestsAfterTheList(f), (QList<QByteArray>{gbk("NEWMSG≌7"), gbk("SHWJ≌7≌1≌李主任≌≌一级审核")}));
}

void TestReviewActions::rejectReason_data()
{
    QTest::addColumn<std::optional<QString>>("entry");
    QTest::addColumn<QByteArray>("recorded"); // the file's stored reason, fetched by the refresh
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("typed") << std::optional<QString>(u"请补充目录"_s) << QByteArray() << gbk("请补充目录");
    // An empty entry and a cancelled one both send a single space as the reason.
    QTest::newRow("empty") << std::optional<QString>(QString()) << QByteArray() << gbk(" ");
    QTest::newRow("cancelled") << std::optional<QString>() << QByteArray() << gbk(" ");
    // A reason the refresh finds already stored is sent instead of what was typed.
    QTest::newRow("a recorded reason wins") << std::optional<QString>(u"新原因"_s) << gbk("图片不清晰") << gbk("图片不清晰");
}

void TestReviewActions::rejectReason()
{
    QFETCH(std::optional<QString>, entry);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, sent);
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    setFile(f, "1", [&](docserver::FileRecord &r) { r.rejectReason = recorded; });
    // The scripted answer of the one input prompt the reject shows.
    f.prompts.inputAnswers = {entry};
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("不通过"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.status() == u"文件[古诗教案.pdf ]退回提交人！"_s; }));
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.at(0).text, u"请您输入审核不通过原因："_s);
    QCOMPARE(f.prompts.shown.at(0).title, u"审核不通过"_s);
    QCOMPARE(requestsAfterTheList(f),
             (QList<QByteArray>{gbk("NEWMSG≌1"), gbk("BNWJ≌1≌2≌李主任≌") + sent + gbk("≌一级审核")}));
    QCOMPARE(f.grid().cellText(2, 4), u"未通过"_s);
    QCOMPARE(f.grid().cellTextColor(2, 4), kRed);
    // Column 8 shows the reason that was sent, decoded.
    QCOMPARE(f.grid().cellText(2, 8), wire::fromGbk(sent));
}

void TestReviewActions::rejectRefusesASeparator()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    // The reason holds ≌, the separator of the request fields.
    f.prompts.inputAnswers = {u"太长≌重写"_s};
    QVERIFY(f.choose(u"1"_s));
    QTest::mouseClick(f.button("不通过"), Qt::LeftButton);
    // The input prompt is followed by the refusal box, and no reject request is sent.
    QCOMPARE(f.prompts.texts(), (QStringList{u"请您输入审核不通过原因："_s, u"输入的内容中不能含有字符“≌”，请修改后重试！"_s}));
    QTest::qWait(50);
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{gbk("NEWMSG≌1")});
    QVERIFY(f.buttonsEnabled());
}

void TestReviewActions::guardsOfRejectAndCancel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<FileChange>("meanwhile");
    QTest::addColumn<QString>("box");
    const FileChange published = [](docserver::FileRecord &r) { r.publishState = gbk("已发布"); };
    const FileChange secondPassed = [](docserver::FileRecord &r) { r.secondLevelStatus = gbk("已通过"); };
    const FileChange secondRejected = [](docserver::FileRecord &r) { r.secondLevelStatus = gbk("未通过"); };
    QTest::newRow("reject a published file") << L1 << QByteArray("不通过") << published << u"该文件已经发布了！"_s;
    QTest::newRow("cancel a published file") << L2 << QByteArray("取消") << published << u"该文件已经发布了！"_s;
    QTest::newRow("reject under a second-level pass") << L1 << QByteArray("不通过") << secondPassed << u"该文件二级审核已经通过了！"_s;
    QTest::newRow("cancel under a second-level pass") << L1 << QByteArray("取消") << secondPassed << u"该文件二级审核已经通过了！"_s;
    QTest::newRow("cancel under a second-level rejection") << L1 << QByteArray("取消") << secondRejected
                                                           << u"该文件二级已经审核,不能取消！"_s;
}

void TestReviewActions::guardsOfRejectAndCancel()
{
    QFETCH(QString, level);
    QFETCH(QByteArray, action);
    QFETCH(FileChange, meanwhile);
    QFETCH(QString, box);
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    // File 2 passes the second level before the window opens, so it is in the reviewed list at
    // both levels.
    setFile(f, "2", [](docserver::FileRecord &r) { r.secondLevelStatus = gbk("已通过"); });
    QVERIFY(f.open(level == L1 ? u"李主任"_s : u"王校长"_s, level));
    QVERIFY(f.loadList(true)); // file 2 is among the reviewed ones at both levels
    setFile(f, "2", meanwhile);
    QVERIFY(f.choose(u"2"_s));
    QTest::mouseClick(f.button(action.constData()), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), QStringList{box});
    QTest::qWait(50);
    // Only the refresh went out; the guard stopped the action with its box.
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{gbk("NEWMSG≌2")});
}

void TestReviewActions::cancelAtTheSecondLevel()
{
    // At the second level its own pass is no guard.
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"王校长"_s, L2));
    QVERIFY(f.loadList(true)); // files 6, 5, 4
    QVERIFY(f.choose(u"6"_s));
    QTest::mouseClick(f.button("取消"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.status() == u"文件[期中复习资料.pdf ]取消审核成功！"_s; }));
    // QXSH carries file 6 in row 1, with the user and the second level.
    QCOMPARE(requestsAfterTheList(f), (QList<QByteArray>{gbk("NEWMSG≌6"), gbk("QXSH≌6≌1≌王校长≌≌二级审核")}));
    QCOMPARE(f.grid().cellText(1, 6), u"未审核"_s);
    QCOMPARE(f.grid().cellTextColor(1, 6), kBlack);
    // The second level's status goes back to 未审核 in black and column 7 to a single space, while
    // the first level's 已通过 in column 4 stays.
    QCOMPARE(f.grid().cellText(1, 7), u" "_s);
    QCOMPARE(f.grid().cellText(1, 4), u"已通过"_s);
}

void TestReviewActions::answerForAGoneFile()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    // File 7 is removed from the double after the list showed it.
    f.server.edit([](docserver::DataStore &d) { d.files.removeIf([](const auto &r) { return r.fileNumber == "7"; }); });
    QVERIFY(f.choose(u"7"_s));
    QTest::mouseClick(f.button("通过"), Qt::LeftButton); // the refresh goes unanswered for a gone file
    QVERIFY(f.waitForPrompts(1));
    QCOMPARE(f.prompts.texts(), QStringList{u"文件不存在，提交人已删除！"_s});
    QVERIFY(f.buttonsEnabled());
    // The row of the gone file is left as it was.
    QCOMPARE(f.grid().cellText(1, 4), u"未审核"_s);
}

void TestReviewActions::publishedPage_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QList<QByteArray>>("answer"); // scripted; none: the double's own
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("shell");
    QTest::newRow("published") << QByteArray("4") << QList<QByteArray>{} << QStringList{}
                               << QStringList{u"openUrl http://127.0.0.1/fb/4.html"_s};
    QTest::newRow("not published") << QByteArray("2") << QList<QByteArray>{} << QStringList{u"文件还未发布!"_s}
                                   << QStringList{};
    QTest::newRow("answer with a field too many") << QByteArray("4") << QList<QByteArray>{gbk("FBWZ≌http://a/≌x")}
                                                  << QStringList{u"打开失败！"_s} << QStringList{};
    // A file address in the answer is refused too, so the shell is never called.
    QTest::newRow("an address that is no web page") << QByteArray("4")
                                                    << QList<QByteArray>{gbk("FBWZ≌file:///etc/passwd")}
                                                    << QStringList{u"打开失败！"_s} << QStringList{};
}

void TestReviewActions::publishedPage()
{
    QFETCH(QByteArray, number);
    QFETCH(QList<QByteArray>, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, shell);
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    // Rows with no scripted answer use the double's own answer to DKFB.
    if (!answer.isEmpty())
        f.server.script(gbk("DKFB≌") + number, answer);
    QVERIFY(f.choose(wire::fromGbk(number)));
    QTest::mouseClick(f.button("打开发布文件"), Qt::LeftButton);
    // Waits for the first box or shell call, then a further 50 ms so that a second one would also
    // show.
    QVERIFY(f.waitFor([&] { return !f.prompts.shown.isEmpty() || !f.shell.calls.isEmpty(); }));
    QTest::qWait(50);
    QCOMPARE(f.prompts.texts(), boxes);
    QCOMPARE(f.shell.calls, shell);
    QVERIFY(f.buttonsEnabled()); // the page request disables nothing
}

void TestReviewActions::titleRowIsNoFile()
{
    // A click on a title puts the cursor in the title row; no action takes the titles for a file.
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList());
    // Row 0 is the title row; the cursor is put there as a click on a title would.
    f.grid().setCursorCell(0, 1);
    // Each of the six file actions is clicked in turn; none may send a request or show a box.
    for (const char *action : {"通过", "不通过", "取消", "打开发布文件", "打开选中文件", "修改"})
        QTest::mouseClick(f.button(action), Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{});
    QCOMPARE(f.prompts.texts(), QStringList{});
}

QTEST_MAIN(TestReviewActions)
#include "tst_reviewactions.moc"
