// 提交 in the submission window against the server double, driven as a user drives it: the
// checks and the question, the queue, the controls, the worker's states on screen, the
// registration with its repeats, the uploaded files on the server and a close mid-upload.
#include "core/connectionloss.h"
#include "platform/grid.h"
#include "submission/submissionwindow.h"
#include "submission/uploadqueue.h"
#include "support/submissioncontrols.h"
#include "support/testfiles.h"
#include "support/windowfixture.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <mutex>
#include <optional>

using namespace Qt::Literals::StringLiterals;

using submission::QueueIcon;
using submission::SubmissionWindow;
using enum submission::QueueIcon;
using testsupport::WindowFixture;
using wire::gbk;

namespace {

QList<QWidget *> workingControls(const testsupport::SubmissionControls &ui)
{
    return {ui.导入按钮, ui.提交, ui.清空, ui.选择夹1, ui.获取列表, ui.一级相同,
            ui.二级相同, ui.三级相同, ui.删除按钮, ui.清空按钮, ui.类型相同, ui.返回};
}

QStringList queueColumn(const QTreeWidget *queue, int c)
{
    QStringList out;
    for (int i = 0; i < queue->topLevelItemCount(); ++i)
        out << queue->topLevelItem(i)->text(c);
    return out;
}

QList<submission::QueueIcon> queueIcons(const QTreeWidget *queue)
{
    QList<submission::QueueIcon> out;
    for (int i = 0; i < queue->topLevelItemCount(); ++i)
        out << submission::queueIcon(*queue->topLevelItem(i));
    return out;
}

// The boxes shown, without the file dialogs.
QStringList boxes(const testsupport::ScriptedPrompts &prompts)
{
    QStringList out;
    for (const testsupport::ScriptedPrompts::Shown &s : prompts.shown)
        if (!s.kind.startsWith(u"open"))
            out << s.text;
    return out;
}

// An empty submitted-files list: harmless anywhere, and once 状态1 shows its count every
// reply the server sent before it has been handled.
QByteArray emptyList() { return listreply::listReply("YJLB", {}); }
const QString kEmptyListStatus = QString::fromUtf8("共0条记录。单击表头可排序。");

QList<QByteArray> startingWith(const QList<QByteArray> &log, const QByteArray &prefix)
{
    QList<QByteArray> out;
    for (const QByteArray &m : log)
        if (m.startsWith(prefix))
            out << m;
    return out;
}
} // namespace

class TestSubmitWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f_;
    std::unique_ptr<SubmissionWindow> w_;
    std::optional<testsupport::SubmissionControls> ui_;

    // Opens the window as 张老师 and waits for the column tree.
    bool open()
    {
        f_ = std::make_unique<WindowFixture>();
        if (!f_->loginAs(u"张老师"_s))
            return false;
        w_ = std::make_unique<SubmissionWindow>(f_->session(), f_->services, f_->state->submission, nullptr);
        ui_.emplace(*w_);
        return WindowFixture::waitFor([&] { return ui_->选择夹1->isEnabled(); });
    }

    // Imports the files through 导入 and gives every new row the place 教学资源 / 语文 /
    // `column3`, the type .pdf and the reviewer 李主任.
    void import(const QStringList &paths, const QString &column3 = u"一年级"_s)
    {
        platform::Grid *g = ui_->高级表格1;
        const int first = g->gridRowCount();
        f_->prompts.openFilesAnswers << paths;
        QTest::mouseClick(ui_->导入按钮, Qt::LeftButton);
        for (int r = first; r < g->gridRowCount(); ++r) {
            g->setCellText(r, 1, u"教学资源"_s);
            g->setCellText(r, 2, u"语文"_s);
            g->setCellText(r, 3, column3);
            g->setCellText(r, 4, u".pdf"_s);
            g->setCellText(r, 5, u"李主任"_s);
        }
    }

    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = f_->path(name);
        testfiles::writeFile(path, content);
        return path;
    }

    void submit(bool yes = true)
    {
        f_->prompts.questionAnswers = {yes};
        QTest::mouseClick(ui_->提交, Qt::LeftButton);
    }

    bool finished(int ms = 30000)
    {
        return WindowFixture::waitFor([&] { return ui_->提交->isEnabled(); }, ms);
    }

    bool reopen()
    {
        w_ = std::make_unique<SubmissionWindow>(f_->session(), f_->services, f_->state->submission, nullptr);
        ui_.emplace(*w_);
        return WindowFixture::waitFor([&] { return ui_->选择夹1->isEnabled(); });
    }

    // Every reply the server sent so far has been handled.
    bool repliesHandled()
    {
        f_->server.pushToClients(emptyList());
        return WindowFixture::waitFor([&] { return ui_->状态1->text() == kEmptyListStatus; });
    }

private Q_SLOTS:
    void cleanup()
    {
        ui_.reset();
        w_.reset();
        f_.reset();
    }

    void checksStopBeforeAnythingIsQueued()
    {
        QVERIFY(open());
        submit();
        QCOMPARE(boxes(f_->prompts), QStringList{u"没有文件，请您先导入文件！"_s});

        import({file(u"甲.PDF"_s, "12345")});
        ui_->高级表格1->setCellText(1, 2, u"   "_s);
        f_->prompts.shown.clear();
        submit();
        QCOMPARE(boxes(f_->prompts), QStringList{u"请把一、二级栏目都选择完整再提交！"_s});

        // A title that would split the request is refused with the typed-text box.
        ui_->高级表格1->setCellText(1, 2, u"语文"_s);
        ui_->高级表格1->setCellText(1, 0, u"甲∝乙.pdf"_s);
        f_->prompts.shown.clear();
        submit();
        QCOMPARE(f_->prompts.shown.size(), 1);
        QCOMPARE(f_->prompts.shown[0].title, u"提示"_s);

        // No to the question: nothing changes.
        ui_->高级表格1->setCellText(1, 0, u"甲.PDF"_s);
        ui_->高级表格1->setCellText(1, 3, QString());
        f_->prompts.shown.clear();
        submit(false);
        QCOMPARE(boxes(f_->prompts), (QStringList{u"部分文件三级栏目没有选择，将发布在二级栏目下！"_s,
                                                   u"您确定要提交这些文件吗?"_s}));
        QCOMPARE(f_->prompts.shown[1].kind, u"question"_s);
        QCOMPARE(ui_->下载框->topLevelItemCount(), 0);
        for (QWidget *c : workingControls(*ui_))
            QVERIFY(c->isEnabled());
        QCOMPARE(startingWith(f_->received(), gbk("WJCZ")).size(), 0);
    }

    // The server refuses the first file while its box is open, the worker goes on to the next
    // file meanwhile, and the user's OK must not stop that next upload.
    void nextUploadSurvivesTheBoxOfTheLast()
    {
        QVERIFY(open());
        const QByteArray second = testfiles::noise(1300000, 5);
        import({file(u"甲.pdf"_s, "first"), file(u"乙.pdf"_s, second)});
        f_->server.abortUpload(gbk("文件正在审核"));
        f_->prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &s) {
            if (s.text == u"此文件正在审核，不能修改！"_s) // the user reads it while the next file goes
                QVERIFY(f_->server.waitForReceived(
                    [](const QByteArray &m) { return m.contains(gbk("乙.pdf")) && m.startsWith("QQCSWJ"); }));
        };
        submit();
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"服务器写入错误"_s, u"已上传并登记，OK！"_s}));
        const docserver::DataStore data = f_->server.data();
        QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("乙.pdf"))),
                 second);
    }

    // Three files, one already on the server: the queue, the controls while it runs, the final
    // states, the registration and the files that arrived.
    void submitsRegistersAndEnds()
    {
        QVERIFY(open());
        docserver::FileRecord existing;
        existing.fileNumber = "90";
        existing.fileName = gbk("旧.pdf");
        existing.submitter = gbk("张老师");
        existing.column1 = gbk("教学资源");
        existing.column2 = gbk("语文");
        existing.column3 = gbk("一年级");
        QVERIFY(f_->server.addDocument(existing, "old"));
        const QByteArray big = testfiles::noise(1300000, 11);
        import({file(u"教案.PDF"_s, big), file(u"旧.pdf"_s, "new"), file(u"Notes.Final.JPG"_s, "jpg!")});

        submit();
        QCOMPARE(boxes(f_->prompts), QStringList{u"您确定要提交这些文件吗?"_s});
        for (QWidget *c : workingControls(*ui_))
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(queueColumn(ui_->下载框, 0), (QStringList{u"教案.pdf"_s, u"旧.pdf"_s, u"Notes.Final.jpg"_s}));
        QCOMPARE(queueColumn(ui_->下载框, 1), (QStringList{f_->path(u"教案.PDF"_s), f_->path(u"旧.pdf"_s),
                                                          f_->path(u"Notes.Final.JPG"_s)}));
        QCOMPARE(queueColumn(ui_->下载框, 6), (QStringList{u".pdf"_s, u".pdf"_s, u".pdf"_s}));
        QCOMPARE(queueIcons(ui_->下载框), (QList<QueueIcon>{Queued, Queued, Queued}));
        QCOMPARE(ui_->状态->text(), u"正在提交文件，请稍后……"_s);

        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2),
                 (QStringList{u"已上传并登记，OK！"_s, u"已经存在"_s, u"已上传并登记，OK！"_s}));
        QCOMPARE(queueIcons(ui_->下载框), (QList<QueueIcon>{Registered, Ended, Registered}));
        QCOMPARE(ui_->状态->text(), u"已经存在的文件请在‘已提交文件’中删除或修改！"_s);
        QCOMPARE(ui_->进度条1->value(), 0);
        for (QWidget *c : workingControls(*ui_))
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(!f_->state->submission.uploadRunning);

        const QList<QByteArray> dj = startingWith(f_->received(), gbk("DJ≌"));
        QCOMPARE(dj.size(), 1);
        QVERIFY(dj[0].endsWith(gbk("⊙∝⊙0∝∝教案.pdf∝∝教学资源∝∝语文∝∝一年级∝∝张老师∝∝.pdf∝∝李主任∝∝公开"
                                   "⊙∝⊙2∝∝Notes.Final.jpg∝∝教学资源∝∝语文∝∝一年级∝∝张老师∝∝.pdf∝∝李主任∝∝公开")));
        const docserver::DataStore data = f_->server.data();
        QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("教案.pdf"))), big);
        QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("旧.pdf"))),
                 QByteArray("old"));
        QCOMPARE(testfiles::readAll(
                     data.documentPath(gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("Notes.Final.jpg"))),
                 QByteArray("jpg!"));
    }

    void registrationRepeatedOnDJCF()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa")}, QString());
        f_->server.script(gbk("DJ≌"), {QByteArrayLiteral("DJCF")}, docserver::Match::Prefix);
        f_->server.script(gbk("DJ≌"), {QByteArrayLiteral("DJCF")}, docserver::Match::Prefix);
        submit();
        QVERIFY(finished());
        const QList<QByteArray> dj = startingWith(f_->received(), gbk("DJ≌"));
        QCOMPARE(dj.size(), 3);
        QCOMPARE(dj[1], dj[0]);
        QCOMPARE(dj[2], dj[0]);
        // A blank third level travels as one space.
        QVERIFY(dj[0].endsWith(gbk("⊙∝⊙0∝∝a.pdf∝∝教学资源∝∝语文∝∝ ∝∝张老师∝∝.pdf∝∝李主任∝∝公开")));
        QCOMPARE(queueColumn(ui_->下载框, 2), QStringList{u"已上传并登记，OK！"_s});
        QCOMPARE(ui_->状态->text(), u"提交完成！"_s);
    }

    void secondSubmissionNumbersAfterTheFirst()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa")});
        submit();
        QVERIFY(finished());
        ui_->清空按钮->click();
        QCOMPARE(ui_->高级表格1->gridRowCount(), 1);
        import({file(u"b.pdf"_s, "bbbb"), file(u"c.pdf"_s, "cccc")});
        f_->server.clearReceived();
        submit();
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2),
                 (QStringList{u"已上传并登记，OK！"_s, u"已上传并登记，OK！"_s, u"已上传并登记，OK！"_s}));
        const QList<QByteArray> log = f_->received();
        QCOMPARE(startingWith(log, gbk("WJCZ")).size(), 2);
        const QList<QByteArray> announced = startingWith(log, "QQCSWJ");
        QCOMPARE(announced.size(), 2);
        QVERIFY(announced[0].startsWith(gbk("QQCSWJ4QQCSWJb.pdfQQCSWJ1QQCSWJ")));
        QVERIFY(announced[1].startsWith(gbk("QQCSWJ4QQCSWJc.pdfQQCSWJ2QQCSWJ")));
        QCOMPARE(startingWith(log, gbk("DJ≌")).size(), 1);
        QVERIFY(startingWith(log, gbk("DJ≌"))[0].contains(gbk("⊙∝⊙1∝∝b.pdf")));
        QVERIFY(!startingWith(log, gbk("DJ≌"))[0].contains(gbk("⊙∝⊙0∝∝")));
    }

    void closingMidUploadStopsTheWorker()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "abcdef"), file(u"b.pdf"_s, "ghijkl")});
        // The server takes the announcement and then says nothing more.
        f_->server.silence(QByteArrayLiteral("QQCSWJ6QQCSWJa.pdf"), docserver::Match::Prefix);
        f_->timing.uploadPollMs = 20; // the upload wait would last ten minutes
        submit();
        QVERIFY(WindowFixture::waitFor([&] { return queueColumn(ui_->下载框, 2).value(0) == u"正在上传"_s; }));
        // The worker shows "正在上传" before it announces: the upload is under way once the
        // server has the announcement. The worker opened the file under the steps' lock, so
        // the file is looked at under that lock too.
        QVERIFY(f_->server.waitForReceived(
            [](const QByteArray &m) { return m.startsWith(QByteArrayLiteral("QQCSWJ6QQCSWJa.pdf")); }));
        {
            wire::UploadState &upload = f_->state->submission.submissionUpload;
            const std::lock_guard<std::mutex> lock(upload.steps);
            QVERIFY(upload.fileHandle && upload.fileHandle->isOpen());
        }

        QElapsedTimer t;
        t.start();
        w_->close();
        // Not the ten minutes of the wait: a busy machine may take its time, far below that.
        QVERIFY2(t.elapsed() < 60000, qPrintable(QString::number(t.elapsed())));
        // Stopped and waited for: what it shared is read without its lock from here on.
        QVERIFY(!f_->state->submission.uploadThread->isRunning());
        const std::unique_ptr<QFile> &file = f_->state->submission.submissionUpload.fileHandle;
        QVERIFY(!file || !file->isOpen());
        w_.reset();
        QTest::qWait(50);
        const QList<QByteArray> log = f_->received();
        QCOMPARE(startingWith(log, gbk("WJCZ")).size(), 1);
        QCOMPARE(startingWith(log, gbk("DJ≌")).size(), 0);
        // As the window leaves it: the next opening clears it.
        QVERIFY(f_->state->submission.uploadRunning);
    }

    // The server answers the first chunk with "DJCF" and then goes quiet. No registration went
    // out, so there is none to repeat: the upload goes on, and the window says so. Closed, the
    // window stops its worker and lets the file go; opened again on the same connection, it
    // hears the server finish the old upload, and nothing of the old worker reaches any window.
    void registrationRepeatDuringTheUploadThenClose()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "abcdef")});
        f_->server.script(QByteArrayLiteral("JXCSWJ"), {QByteArrayLiteral("DJCF"), emptyList()},
                          docserver::Match::Prefix);
        submit();
        QVERIFY(WindowFixture::waitFor([&] { return ui_->状态1->text() == kEmptyListStatus; }));
        QCOMPARE(queueColumn(ui_->下载框, 2), QStringList{u"正在上传"_s});
        QCOMPARE(ui_->状态->text(), u"正在提交文件，请稍后……"_s);
        QVERIFY(!ui_->提交->isEnabled());
        QVERIFY(f_->receivedStartingWith(gbk("DJ≌")).isEmpty());

        w_->close();
        const core::SubmissionState &state = f_->state->submission;
        QVERIFY(!state.uploadThread->isRunning());
        QVERIFY(!state.submissionUpload.fileHandle);
        w_.reset();

        QVERIFY(reopen());
        f_->server.pushToClients(gbk("传送完成"));
        QVERIFY(repliesHandled());
        // A worker still running would now report its file uploaded, to the window it was
        // started from, and end; the one stopped at the close has ended already.
        QVERIFY(WindowFixture::waitFor([&] { return !state.uploadThread->isRunning(); }));
        QCOMPARE(ui_->下载框->topLevelItemCount(), 0);
        QVERIFY(f_->receivedStartingWith(gbk("DJ≌")).isEmpty());
    }

    // The server refused the first file and took the second; its "DJCG" names both. Only the
    // item the registration carried is registered.
    void registrationConfirmsOnlyWhatItCarried()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa"), file(u"b.pdf"_s, "bbbb")});
        f_->server.abortUpload(gbk("服务器忙"));
        f_->server.script(gbk("DJ≌"), {gbk("DJCG≌0≌1")}, docserver::Match::Prefix);
        submit();
        QVERIFY(finished());
        const QList<QByteArray> dj = f_->receivedStartingWith(gbk("DJ≌"));
        QCOMPARE(dj.size(), 1);
        QVERIFY(dj[0].contains(gbk("⊙∝⊙1∝∝b.pdf")));
        QVERIFY(!dj[0].contains(gbk("⊙∝⊙0∝∝")));
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"服务器写入错误"_s, u"已上传并登记，OK！"_s}));
        QCOMPARE(queueIcons(ui_->下载框), (QList<QueueIcon>{Queued, Registered}));
    }

    // A click on 提交 that gets through while the worker uploads starts nothing: no second
    // question, no second queue, one announcement on the wire.
    void submitAgainDuringTheUploadDoesNothing()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "abcdef")});
        f_->server.silence(QByteArrayLiteral("QQCSWJ6QQCSWJa.pdf"), docserver::Match::Prefix);
        submit();
        QVERIFY(WindowFixture::waitFor([&] { return queueColumn(ui_->下载框, 2).value(0) == u"正在上传"_s; }));
        // The worker shows "正在上传" before it announces: the second click comes once the
        // announcement is out, so that it really meets an upload under way.
        QVERIFY(WindowFixture::waitFor([&] { return startingWith(f_->received(), "QQCSWJ").size() == 1; }));
        f_->prompts.questionAnswers = {true};
        Q_EMIT ui_->提交->clicked(); // as a click that reaches the handler
        QCOMPARE(boxes(f_->prompts), QStringList{u"您确定要提交这些文件吗?"_s});
        QCOMPARE(ui_->下载框->topLevelItemCount(), 1);
        w_->close();
        QCOMPARE(startingWith(f_->received(), "QQCSWJ").size(), 1);
        QCOMPARE(startingWith(f_->received(), gbk("WJCZ")).size(), 1);
    }

    // The connection drops after the first chunk: the item fails at once rather than at the end
    // of the upload wait, nothing is registered, and both status lines say what happened.
    void lostConnectionEndsTheSubmission()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, testfiles::noise(1300000, 3)), file(u"b.pdf"_s, "bbbb")});
        f_->server.disconnectAfterChunks(1);
        submit();
        QVERIFY(finished(5000));
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"上传或登记失败！"_s, u"上传或登记失败！"_s}));
        QCOMPARE(ui_->状态->text(), core::connectionLostText());
        QCOMPARE(ui_->状态1->text(), core::connectionLostText());
        for (QWidget *c : workingControls(*ui_))
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(f_->receivedStartingWith(gbk("DJ≌")).isEmpty());
        QVERIFY(!f_->state->submission.uploadThread->isRunning());
        QVERIFY(!f_->state->submission.submissionUpload.fileHandle);

        // 提交 again queues nothing that could only wait: the window has to be opened again.
        f_->prompts.shown.clear();
        submit();
        QVERIFY(f_->prompts.shown.isEmpty());
        QCOMPARE(ui_->下载框->topLevelItemCount(), 2);
        QVERIFY(ui_->提交->isEnabled());
    }

    // A title that names no file in the column's folder, or names a path out of it, is refused
    // with a box naming its row before anything is queued or sent.
    void titleThatNamesNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("climbs out") << u"..\\..\\evil.pdf"_s;
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("an extension alone") << u".pdf"_s;
    }
    void titleThatNamesNoFileIsRefused()
    {
        QFETCH(QString, title);
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa"), file(u"b.pdf"_s, "bbbb")});
        ui_->高级表格1->setCellText(2, 0, title);
        submit();
        QCOMPARE(boxes(f_->prompts), QStringList{u"第2行文件标题不能作为文件名，请修改后再提交！"_s});
        QCOMPARE(f_->prompts.shown.last().title, QString());
        QCOMPARE(ui_->下载框->topLevelItemCount(), 0);
        QVERIFY(repliesHandled());
        QVERIFY(startingWith(f_->received(), gbk("WJCZ")).isEmpty());
        QVERIFY(startingWith(f_->received(), "QQCSWJ").isEmpty());
    }

    // An abort word hides 进度条1; the next upload shows it again.
    void progressBarBackForTheNextUpload()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa")});
        f_->server.abortUpload(gbk("服务器忙"));
        submit();
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2), QStringList{u"服务器写入错误"_s});
        QVERIFY(!ui_->进度条1->isVisible());

        ui_->清空按钮->click();
        import({file(u"b.pdf"_s, "bbbb")});
        submit();
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"服务器写入错误"_s, u"已上传并登记，OK！"_s}));
        QVERIFY(ui_->进度条1->isVisible());
    }

    // Escape closes nothing: not with a grid imported, not while a submission runs.
    void escapeLeavesTheWindowOpen()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "abcdef")});
        QTest::keyClick(w_.get(), Qt::Key_Escape);
        QTest::keyClick(ui_->高级表格1, Qt::Key_Escape);
        QVERIFY(w_->isVisible());
        QCOMPARE(ui_->高级表格1->gridRowCount(), 2);

        f_->server.silence(QByteArrayLiteral("QQCSWJ6QQCSWJa.pdf"), docserver::Match::Prefix);
        submit();
        QVERIFY(WindowFixture::waitFor([&] { return queueColumn(ui_->下载框, 2).value(0) == u"正在上传"_s; }));
        QTest::keyClick(ui_->下载框, Qt::Key_Escape);
        QVERIFY(w_->isVisible());
        QVERIFY(f_->state->submission.uploadThread->isRunning());
    }

    // The first file times out; while the worker asks about the second, the server's late
    // "文件正在修改" for the first arrives, and its box stays open until the second file has
    // been announced. The word belongs to no upload under way: the second upload goes on, ends
    // and is registered.
    void lateAbortWordOfATimedOutItem()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa"), file(u"b.pdf"_s, "bbbb")});
        f_->timing.uploadRounds = 50; // the first upload times out after 50 polls
        f_->server.silence(QByteArrayLiteral("QQCSWJ4QQCSWJa.pdf"), docserver::Match::Prefix);
        f_->server.script(gbk("WJCZ≌教学资源≌语文≌一年级≌b.pdf"),
                          {gbk("文件正在修改"), gbk("WJSFCZ≌否≌教学资源≌语文≌一年级≌b.pdf")});
        const QByteArray secondAnnounced = gbk("QQCSWJ4QQCSWJb.pdfQQCSWJ1QQCSWJ");
        f_->server.silence(secondAnnounced, docserver::Match::Prefix);
        f_->server.script(gbk("DJ≌"), {gbk("DJCG≌1")}, docserver::Match::Prefix);
        f_->prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &s) {
            if (s.text != u"此文件有人正在提交，请稍后再试……"_s)
                return;
            // Written before the existence answer is handled, which the worker waits for.
            f_->timing.uploadRounds = 30000;
            QVERIFY(f_->server.waitForReceived([&](const QByteArray &m) { return m.startsWith(secondAnnounced); }));
        };
        submit();
        QVERIFY(WindowFixture::waitFor([&] { return boxes(f_->prompts).size() == 2; }));
        QCOMPARE(queueColumn(ui_->下载框, 2).value(0), u"超时"_s);
        // The server asks for the second file and then says it has it.
        f_->server.pushToClients(gbk("开始传送"));
        QVERIFY(f_->server.waitForReceived([](const QByteArray &m) { return m.startsWith("JXCSWJ"); }));
        f_->server.pushToClients(gbk("传送完成"));
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"上传或登记失败！"_s, u"已上传并登记，OK！"_s}));
        const QList<QByteArray> dj = f_->receivedStartingWith(gbk("DJ≌"));
        QCOMPARE(dj.size(), 1);
        QVERIFY(dj[0].contains(gbk("⊙∝⊙1∝∝b.pdf")));
    }

    // The first file times out. A server that works one request at a time finishes it only when
    // it reads the second file's announcement, and says "传送完成" before it asks for anything of
    // the second. That end is the first file's: not one byte of the second went out, and the
    // second is not taken for uploaded nor registered.
    void lateEndOfATimedOutItemIsNotTheNext()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa"), file(u"b.pdf"_s, "bbbb")});
        f_->timing.uploadRounds = 50;
        f_->server.silence(QByteArrayLiteral("QQCSWJ4QQCSWJa.pdf"), docserver::Match::Prefix);
        f_->server.script(gbk("QQCSWJ4QQCSWJb.pdf"), {gbk("传送完成")}, docserver::Match::Prefix);
        submit();
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"上传或登记失败！"_s, u"上传或登记失败！"_s}));
        QCOMPARE(startingWith(f_->received(), QByteArrayLiteral("JXCSWJ")).size(), 0);
        for (const QByteArray &dj : f_->receivedStartingWith(gbk("DJ≌")))
            QVERIFY(!dj.contains("b.pdf"));
    }

    // The server is slow: a.pdf's existence check runs out unanswered, and the worker asks
    // about 旧.pdf, which the server has (相同文件覆盖 is not ticked). a.pdf's late "否" comes
    // first, then 旧.pdf's own "是". The late answer says nothing of 旧.pdf: the wait goes on
    // for its own, the file is not sent, the server's copy stays, and the queue says it exists.
    void lateExistenceAnswerOfAnEarlierItem()
    {
        QVERIFY(open());
        docserver::FileRecord existing;
        existing.fileNumber = "90";
        existing.fileName = gbk("旧.pdf");
        existing.submitter = gbk("张老师");
        existing.column1 = gbk("教学资源");
        existing.column2 = gbk("语文");
        existing.column3 = gbk("一年级");
        QVERIFY(f_->server.addDocument(existing, "old"));
        import({file(u"a.pdf"_s, "aaaa"), file(u"旧.pdf"_s, "new")});
        const QByteArray oldAsked = gbk("WJCZ≌教学资源≌语文≌一年级≌旧.pdf");
        f_->server.silence(gbk("WJCZ≌教学资源≌语文≌一年级≌a.pdf"));
        f_->server.script(oldAsked, {gbk("WJSFCZ≌否≌教学资源≌语文≌一年级≌a.pdf")});
        submit();
        QVERIFY(f_->server.waitForReceived(oldAsked, 30000));
        QVERIFY(repliesHandled()); // a.pdf's late answer has been read
        // 旧.pdf's own answer comes only once the worker has acted on the late one, if it does:
        // by announcing 旧.pdf, or by leaving the answer it waits for untaken.
        QVERIFY(WindowFixture::waitFor([&] {
            return f_->state->submission.existsReply.read().key.isEmpty()
                || !startingWith(f_->received(), QByteArrayLiteral("QQCSWJ")).isEmpty();
        }));
        f_->server.pushToClients(gbk("WJSFCZ≌是≌教学资源≌语文≌一年级≌旧.pdf"));
        QVERIFY(finished());

        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"上传或登记失败！"_s, u"已经存在"_s}));
        QCOMPARE(queueIcons(ui_->下载框), (QList<QueueIcon>{Ended, Ended}));
        QCOMPARE(ui_->状态->text(), u"已经存在的文件请在‘已提交文件’中删除或修改！"_s);
        const QList<QByteArray> log = f_->received();
        QCOMPARE(startingWith(log, QByteArrayLiteral("QQCSWJ")), QList<QByteArray>{});
        QCOMPARE(startingWith(log, QByteArrayLiteral("JXCSWJ")), QList<QByteArray>{});
        QCOMPARE(startingWith(log, gbk("DJ≌")), QList<QByteArray>{});
        const docserver::DataStore data = f_->server.data();
        QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("旧.pdf"))),
                 QByteArray("old"));
    }

    // "文件正在修改" for the first file, whose box the user leaves open longer than the upload
    // wait: the worker gives the first file up and announces the second meanwhile. What the
    // word does after its box is the first file's: the second goes on, ends and is registered.
    void abortBoxThatOutlivesItsUpload()
    {
        QVERIFY(open());
        import({file(u"a.pdf"_s, "aaaa"), file(u"b.pdf"_s, "bbbb")});
        f_->timing.uploadRounds = 50; // the first upload times out after 50 polls
        f_->server.abortUpload(gbk("文件正在修改"));
        const QByteArray secondAsked = gbk("WJCZ≌教学资源≌语文≌一年级≌b.pdf");
        f_->server.silence(secondAsked);
        // The double holds the second upload by not answering its first chunk.
        f_->server.silence(QByteArrayLiteral("JXCSWJ"), docserver::Match::Prefix);
        f_->prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &s) {
            if (s.text != u"此文件有人正在提交，请稍后再试……"_s)
                return;
            // The worker has given the first file up once it asks about the second. The longer
            // wait is written before the answer it waits for, so it reads it for the second.
            QVERIFY(f_->server.waitForReceived(secondAsked));
            f_->timing.uploadRounds = 30000;
            f_->server.pushToClients(gbk("WJSFCZ≌否≌教学资源≌语文≌一年级≌b.pdf"));
            QVERIFY(f_->server.waitForReceived([](const QByteArray &m) { return m.startsWith("JXCSWJ"); }));
        };
        submit();
        QVERIFY(WindowFixture::waitFor([&] { return boxes(f_->prompts).size() == 2; }));
        // The box is closed; the server asks for the held chunk again.
        f_->server.pushToClients(gbk("重新传送"));
        QVERIFY(finished());
        QCOMPARE(queueColumn(ui_->下载框, 2), (QStringList{u"上传或登记失败！"_s, u"已上传并登记，OK！"_s}));
        const docserver::DataStore data = f_->server.data();
        QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学资源"), gbk("语文"), gbk("一年级"), gbk("b.pdf"))),
                 QByteArrayLiteral("bbbb"));
    }
};

QTEST_MAIN(TestSubmitWindow)
#include "tst_submitwindow.moc"
