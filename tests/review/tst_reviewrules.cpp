// The review window's rules without the window: layout by mode and level, the guards, the
// rejection reason, the request texts (bytes on the wire) and what the answers write.
#include "review/reviewlayout.h"
#include "review/reviewrules.h"
#include "wire/gbk.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace review;
using wire::gbk;

namespace {

// Builds file 12 with a fixed name, publish time and three column levels; only the two statuses,
// the publish state and the reason vary. The time and the columns reappear in the approve, cancel
// and download bytes below.
ReviewRow rowOf(const char *first, const char *second, const char *publish, const char *reason = "")
{
    ReviewRow r;
    r.fileNumber = u"12"_s;
    r.fileName = u"古诗教案.pdf"_s;
    r.firstLevelStatus = QString::fromUtf8(first);
    r.secondLevelStatus = QString::fromUtf8(second);
    r.rejectReason = QString::fromUtf8(reason);
    r.publishState = QString::fromUtf8(publish);
    r.publishTime = u"2024-02-26 10:00:00"_s;
    r.column1 = u"教学资源"_s;
    r.column2 = u"语文"_s;
    r.column3 = u"一年级"_s;
    return r;
}

// Turns a refusal into its message, or "-" when there is none and the action may go ahead, so the
// data rows can write "-" for allowed.
QString text(const std::optional<QString> &refusal) { return refusal.value_or(u"-"_s); }

using Writes = QList<CellWrite>;
} // namespace

// Needed so that QTest::addColumn and QFETCH can carry these types.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(ReviewRow)
Q_DECLARE_METATYPE(Writes)

class TestReviewRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void guards_data();
    void guards();
    void reason_data();
    void reason();
    void requests_data();
    void requests();
    void answers_data();
    void answers();
};

// mode is the server's review mode, level the reviewer's. title4 is column 4's title and width67
// the width of columns 6 and 7. In one-level mode column 4 reads 审核状态 and columns 6 and 7 get
// width 0; otherwise they get 60. The window title follows the level only in two-level mode.
void TestReviewRules::layout_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("title4");
    QTest::addColumn<int>("width67");
    QTest::addColumn<QString>("windowTitle");
    QTest::newRow("one level, first") << u"一级审核"_s << u"一级审核"_s << u"审核状态"_s << 0 << u"文件审核管理"_s;
    QTest::newRow("one level, second") << u"一级审核"_s << u"二级审核"_s << u"审核状态"_s << 0 << u"文件审核管理"_s;
    QTest::newRow("two levels, second") << u"二级审核"_s << u"二级审核"_s << u"一级审核"_s << 60 << u"二级审核管理"_s;
    QTest::newRow("two levels, first") << u"二级审核"_s << u"一级审核"_s << u"一级审核"_s << 60 << u"一级审核管理"_s;
    // Any other mode: both levels' columns show, and the form's own title stays.
    QTest::newRow("mode not yet known") << QString() << u"一级审核"_s << u"一级审核"_s << 60 << u"文件审核管理"_s;
}

void TestReviewRules::layout()
{
    QFETCH(QString, mode);
    QFETCH(QString, level);
    QFETCH(QString, title4);
    QFETCH(int, width67);
    QFETCH(QString, windowTitle);
    const QStringList titles = reviewColumnTitles(mode);
    QCOMPARE(titles.size(), kReviewColumns);
    QCOMPARE(titles.at(4), title4);
    // Only column 4's title changes with the mode; the other thirteen are fixed.
    QCOMPARE(titles.join(u','), u"文件编号,文件名称,提交时间,提交人,%1,审核人,二级审核,审核人,未通过原因,发布状态,"
                                  "发布时间,一级栏目,二级栏目,三级栏目"_s
                                    .arg(title4));
    const QList<int> widths = reviewColumnWidths(mode);
    QCOMPARE(widths.size(), kReviewColumns);
    QCOMPARE(widths.at(6), width67);
    QCOMPARE(widths.at(7), width67);
    QCOMPARE(reviewWindowTitle(mode, level), windowTitle);
}

// Each action column holds the message that refuses it for this level and row, or "-" when it is
// allowed; page is the refusal to open the published page.
void TestReviewRules::guards_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<ReviewRow>("row");
    QTest::addColumn<QString>("approve");
    QTest::addColumn<QString>("reject");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("modify");
    QTest::addColumn<QString>("page");

    const QString L1 = u"一级审核"_s, L2 = u"二级审核"_s;
    const QString none = u"-"_s;
    const QString notPublished = u"文件还未发布!"_s;
    // A file nobody has reviewed: every action is allowed, and only the published page is refused,
    // since nothing is published.
    QTest::newRow("waiting, first level") << L1 << rowOf("未审核", "未审核", "未发布") << none << none << none << none
                                          << notPublished;
    // A published file refuses every action at either level, and its page opens.
    QTest::newRow("published") << L1 << rowOf("已通过", "已通过", "已发布") << u"文件[古诗教案.pdf]已经发布！"_s
                               << u"该文件已经发布了！"_s << u"该文件已经发布了！"_s << u"该文件已经发布，不能修改了。"_s
                               << none;
    QTest::newRow("published, second level") << L2 << rowOf("已通过", "未审核", "已发布")
                                             << u"文件[古诗教案.pdf]已经发布！"_s << u"该文件已经发布了！"_s
                                             << u"该文件已经发布了！"_s << u"该文件已经发布，不能修改了。"_s << none;
    // Once the first level has passed it, a first-level reviewer may not approve again, while a
    // second-level reviewer may do everything.
    QTest::newRow("passed at the first level, first level")
        << L1 << rowOf("已通过", "未审核", "未发布") << u"文件[古诗教案.pdf]已经通过！"_s << none << none << none
        << notPublished;
    QTest::newRow("passed at the first level, second level")
        << L2 << rowOf("已通过", "未审核", "未发布") << none << none << none << none << notPublished;
    // The second level passed it while the first still shows 未审核: the first-level reviewer may
    // still approve, but may not reject, cancel or modify.
    QTest::newRow("second level passed it, first level")
        << L1 << rowOf("未审核", "已通过", "未发布") << none << u"该文件二级审核已经通过了！"_s
        << u"该文件二级审核已经通过了！"_s << u"该文件二级审核已通过了，不能再修改。"_s << notPublished;
    QTest::newRow("second level passed it, second level")
        << L2 << rowOf("已通过", "已通过", "未发布") << u"文件[古诗教案.pdf]已经通过！"_s << none << none << none
        << notPublished;
    // After a second-level rejection the first level may not cancel; the second level may do
    // everything.
    QTest::newRow("second level rejected it, first level")
        << L1 << rowOf("未通过", "未通过", "未发布") << none << none << u"该文件二级已经审核,不能取消！"_s << none
        << notPublished;
    QTest::newRow("second level rejected it, second level")
        << L2 << rowOf("未通过", "未通过", "未发布") << none << none << none << none << notPublished;
    // 重审核 at the second level does not undo the first-level approval, so approving again is still
    // refused.
    QTest::newRow("back in review") << L1 << rowOf("已通过", "重审核", "未发布") << u"文件[古诗教案.pdf]已经通过！"_s
                                    << none << none << none << notPublished;
}

void TestReviewRules::guards()
{
    QFETCH(QString, level);
    QFETCH(ReviewRow, row);
    QFETCH(QString, approve);
    QFETCH(QString, reject);
    QFETCH(QString, cancel);
    QFETCH(QString, modify);
    QFETCH(QString, page);
    QCOMPARE(text(approveRefusal(level, row)), approve);
    QCOMPARE(text(rejectRefusal(level, row)), reject);
    QCOMPARE(text(cancelRefusal(level, row)), cancel);
    QCOMPARE(text(modifyRefusal(level, row)), modify);
    QCOMPARE(text(publishedPageRefusal(row)), page);
}

// entry is what the reviewer typed, empty when the input was cancelled; recorded is the reason the
// row already holds; reason is what gets sent, and refusal is reasonRefusal's check on it.
void TestReviewRules::reason_data()
{
    QTest::addColumn<std::optional<QString>>("entry");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("refusal");
    const std::optional<QString> cancelled;
    const QString sendable = u"-"_s;
    QTest::newRow("typed") << std::optional<QString>(u"格式不对"_s) << QString() << u"格式不对"_s << sendable;
    // A recorded reason of only spaces counts as none, so the typed text is sent with its spaces
    // kept.
    QTest::newRow("typed with spaces kept") << std::optional<QString>(u" 缺 目录 "_s) << u"  "_s << u" 缺 目录 "_s
                                            << sendable;
    // An empty entry, spaces only, or a cancel all send a single space.
    QTest::newRow("empty entry") << std::optional<QString>(QString()) << QString() << u" "_s << sendable;
    QTest::newRow("spaces only") << std::optional<QString>(u"   "_s) << QString() << u" "_s << sendable;
    QTest::newRow("cancelled") << cancelled << QString() << u" "_s << sendable;
    // A non-blank recorded reason is sent as it stands, leading space included, whatever was
    // typed.
    QTest::newRow("recorded reason wins") << std::optional<QString>(u"新原因"_s) << u" 图片不清晰"_s
                                          << u" 图片不清晰"_s << sendable;
    QTest::newRow("recorded reason wins over a cancel") << cancelled << u"视频太长"_s << u"视频太长"_s << sendable;
    const QString separator = u"输入的内容中不能含有字符“≌”，请修改后重试！"_s;
    QTest::newRow("separator typed") << std::optional<QString>(u"太长≌不行"_s) << QString() << u"太长≌不行"_s
                                     << separator;
    // The recorded reason replaces the typed one before the check, so the separator in the entry
    // is never refused.
    QTest::newRow("separator typed, recorded reason sent instead")
        << std::optional<QString>(u"太长≌不行"_s) << u"旧原因"_s << u"旧原因"_s << sendable;
    // Text with no GBK encoding is refused with its own message.
    QTest::newRow("not in GBK") << std::optional<QString>(u"한글"_s) << QString() << u"한글"_s
                                << u"输入的内容中含有不能使用的字符，请修改后重试！"_s;
}

void TestReviewRules::reason()
{
    QFETCH(std::optional<QString>, entry);
    QFETCH(QString, recorded);
    QFETCH(QString, reason);
    QFETCH(QString, refusal);
    QCOMPARE(rejectReason(entry, recorded), reason);
    QCOMPARE(text(reasonRefusal(reason)), refusal);
}

// Each builder's bytes are compared with the GBK of ≌-joined fields. The number after the file
// number is the grid row, which the server's answer echoes back, as SHCG≌3 does in the answers
// below.
void TestReviewRules::requests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("bytes");
    const QString L1 = u"一级审核"_s, L2 = u"二级审核"_s;
    const ReviewRow row = rowOf("未审核", "未审核", "未发布");
    ReviewRow secondLevelOnly = row;
    secondLevelOnly.column3 = u" "_s;
    // false asks for WS and true for YS, followed by the level and the user.
    QTest::newRow("unreviewed list") << listRequest(false, L2, u"王校长"_s) << gbk("SHLB≌WS≌二级审核≌王校长");
    QTest::newRow("reviewed list") << listRequest(true, L1, u"李主任"_s) << gbk("SHLB≌YS≌一级审核≌李主任");
    // Approve and cancel carry the row's publish time as their fifth field; reject carries the
    // reason there.
    QTest::newRow("approve") << approveRequest(row, 3, u"李主任"_s, L1)
                             << gbk("SHWJ≌12≌3≌李主任≌2024-02-26 10:00:00≌一级审核");
    QTest::newRow("reject") << rejectRequest(row, 4, u"王校长"_s, u" "_s, L2) << gbk("BNWJ≌12≌4≌王校长≌ ≌二级审核");
    QTest::newRow("cancel") << cancelRequest(row, 1, u"admin"_s, L2)
                            << gbk("QXSH≌12≌1≌admin≌2024-02-26 10:00:00≌二级审核");
    QTest::newRow("published page") << publishedPageRequest(row) << gbk("DKFB≌12");
    QTest::newRow("back into review") << backIntoReviewRequest(u"12"_s, L1) << gbk("CXSH≌12≌一级审核");
    // The path joins the three column levels and the name with backslashes; a third level of a
    // single space drops out of the path.
    QTest::newRow("download, third level")
        << downloadRequest(row, L1, u"李主任"_s) << gbk("请求下载≌教学资源\\语文\\一年级\\古诗教案.pdf≌一级审核≌12≌李主任");
    QTest::newRow("download, no third level")
        << downloadRequest(secondLevelOnly, L2, u"王校长"_s) << gbk("请求下载≌教学资源\\语文\\古诗教案.pdf≌二级审核≌12≌王校长");
    // Fields are joined by QQCSWJ instead of ≌: the leading number, the name, the row, three
    // single-space fields, then the file number, level and user.
    QTest::newRow("modify announcement")
        << modifyAnnouncement(1300000, row, 5, L1, u"李主任"_s)
        << gbk("QQCSWJ1300000QQCSWJ古诗教案.pdfQQCSWJ5QQCSWJ QQCSWJ QQCSWJ QQCSWJ12QQCSWJ一级审核QQCSWJ李主任");
}

void TestReviewRules::requests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, bytes);
    QCOMPARE(request, bytes);
}

// handled says whether actionResult accepts the reply; row is the echoed row and gone marks a
// reply with no usable row; writes lists column, text and colour, with {} where no colour is
// given.
void TestReviewRules::answers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Writes>("writes");
    const quint32 red = 0x0000FF, green = 0x008000, black = 0;
    const QString me = u"王校长"_s;
    QTest::newRow("approved, first level")
        << gbk("SHCG≌3≌一级审核") << true << 3 << false << u"审核成功！"_s
        << Writes{{4, u"已通过"_s, green}, {5, me, {}}};
    // A second-level approval writes columns 6 and 7 and blanks the reason in column 8.
    QTest::newRow("approved, second level")
        << gbk("SHCG≌2≌二级审核") << true << 2 << false << u"审核成功！"_s
        << Writes{{6, u"已通过"_s, green}, {7, me, {}}, {8, u" "_s, {}}};
    QTest::newRow("rejected, first level")
        << gbk("BNWJ≌1≌一级审核≌格式不对") << true << 1 << false << u"退回提交人！"_s
        << Writes{{4, u"未通过"_s, red}, {5, me, {}}, {8, u"格式不对"_s, {}}};
    // A second-level rejection marks both levels, second first, then writes the reason.
    QTest::newRow("rejected, second level: both levels")
        << gbk("BNWJ≌4≌二级审核≌视频太长") << true << 4 << false << u"退回提交人！"_s
        << Writes{{6, u"未通过"_s, red}, {7, me, {}}, {4, u"未通过"_s, red}, {5, me, {}}, {8, u"视频太长"_s, {}}};
    QTest::newRow("cancelled, first level")
        << gbk("QXCG≌2≌一级审核") << true << 2 << false << u"取消审核成功！"_s
        << Writes{{4, u"未审核"_s, black}, {5, u" "_s, {}}};
    // Any level other than 一级审核, even an empty one, cancels in the second-level columns.
    QTest::newRow("cancelled, any other level")
        << gbk("QXCG≌2≌") << true << 2 << false << u"取消审核成功！"_s
        << Writes{{6, u"未审核"_s, black}, {7, u" "_s, {}}};
    // Row 0, a negative row or text that is no number all give row 0 with gone set, yet the writes
    // are still worked out.
    QTest::newRow("row 0: gone") << gbk("SHCG≌0≌一级审核") << true << 0 << true << u"审核成功！"_s
                                 << Writes{{4, u"已通过"_s, green}, {5, me, {}}};
    QTest::newRow("negative row: gone") << gbk("QXCG≌-3≌一级审核") << true << 0 << true << u"取消审核成功！"_s
                                        << Writes{{4, u"未审核"_s, black}, {5, u" "_s, {}}};
    QTest::newRow("no number: gone") << gbk("SHCG≌x≌一级审核") << true << 0 << true << u"审核成功！"_s
                                     << Writes{{4, u"已通过"_s, green}, {5, me, {}}};
    // The integer part is kept: 2.9 gives row 2, and 1e30 is held at 2147483647.
    QTest::newRow("integer part") << gbk("SHCG≌2.9≌一级审核") << true << 2 << false << u"审核成功！"_s
                                  << Writes{{4, u"已通过"_s, green}, {5, me, {}}};
    QTest::newRow("huge row") << gbk("SHCG≌1e30≌一级审核") << true << 2147483647 << false << u"审核成功！"_s
                              << Writes{{4, u"已通过"_s, green}, {5, me, {}}};
    // A field count other than the ones accepted above, or an unknown first word, is not handled
    // and yields nothing.
    QTest::newRow("approved with 2 fields") << gbk("SHCG≌3") << false << 0 << false << QString() << Writes{};
    QTest::newRow("rejected with 3 fields") << gbk("BNWJ≌3≌一级审核") << false << 0 << false << QString() << Writes{};
    QTest::newRow("cancelled with 4 fields") << gbk("QXCG≌3≌一级审核≌x") << false << 0 << false << QString()
                                             << Writes{};
    QTest::newRow("another word") << gbk("SCCG≌3≌一级审核") << false << 0 << false << QString() << Writes{};
}

void TestReviewRules::answers()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, handled);
    QFETCH(int, row);
    QFETCH(bool, gone);
    QFETCH(QString, suffix);
    QFETCH(Writes, writes);
    // The reply is split on the GBK separator; the name passed in is what lands in the reviewer
    // columns.
    const auto result = actionResult(wire::gbkSplit(reply, gbk("≌")), u"王校长"_s);
    QCOMPARE(result.has_value(), handled);
    if (!result)
        return;
    QCOMPARE(result->row, row);
    QCOMPARE(result->gone, gone);
    QCOMPARE(result->statusSuffix, suffix);
    QCOMPARE(result->writes, writes);
    // The file name goes inside 文件[ ] with a space before the closing bracket, followed by the
    // suffix.
    QCOMPARE(actionStatusText(u"教案.pdf"_s, suffix), u"文件[教案.pdf ]"_s + suffix);
}

QTEST_GUILESS_MAIN(TestReviewRules)
#include "tst_reviewrules.moc"
