/*
 * Implements the review fixture on top of the inherited window fixture: open logs a user in, sets
 * the review level on the session, shortens two timing values and builds a ReviewWindow over the
 * session, services and shared review state, which close and the destructor drop again. The
 * accessors find the window's controls by object name and dereference window, so open (or
 * openAllWaitingAsAdmin, which calls it) must succeed before any of them. loadList and
 * openAllWaitingAsAdmin click a list button and poll until the status line reports the list, while
 * click queues a button press so the caller is not blocked by it.
 */
#include "reviewfixture.h"

#include "support/gridtext.h"
#include "wire/gbk.h"

#include <QLabel>
#include <QTest>

namespace {
// The nine buttons buttonsEnabled and buttonsDisabled check; each name must match an object name
// in the window.
const char *const kButtons[] = {"获取未审列表", "获取已审列表", "打开选中文件", "修改", "打开发布文件",
                                "通过",         "取消",         "不通过",       "按钮2"};
}

ReviewFixture::~ReviewFixture() { close(); }

bool ReviewFixture::open(const QString &user, const QString &level)
{
    if (!loginAs(user))
        return false;
    session().setReviewLevel(level);
    // Short waits, 10 ms per batch step and 50 ms to close, keep the tests' own waits brief.
    timing.reviewBatchStepMs = 10;
    timing.reviewCloseWaitMs = 50;
    window = std::make_unique<review::ReviewWindow>(session(), services, state->review, nullptr);
    return window->isVisible();
}

void ReviewFixture::close()
{
    if (window) {
        window->close();
        window.reset();
    }
}

platform::Grid &ReviewFixture::grid() const { return *control<platform::Grid>("显示表格"); }

QPushButton *ReviewFixture::button(const char *name) const
{
    return control<QPushButton>(name);
}

QString ReviewFixture::status() const { return control<QLabel>("状态")->text(); }

bool ReviewFixture::buttonsEnabled() const
{
    for (const char *name : kButtons)
        if (!button(name)->isEnabled())
            return false;
    return true;
}

bool ReviewFixture::buttonsDisabled() const
{
    for (const char *name : kButtons)
        if (button(name)->isEnabled())
            return false;
    return true;
}

bool ReviewFixture::loadList(bool reviewed)
{
    // Clearing the status first keeps a status left by an earlier load from satisfying the wait.
    control<QLabel>("状态")->setText(QString());
    QTest::mouseClick(button(reviewed ? "获取已审列表" : "获取未审列表"), Qt::LeftButton);
    // The load counts as done when the status line starts with 共.
    return waitFor([this] { return status().startsWith(QStringLiteral("共")); });
}

bool ReviewFixture::openAllWaitingAsAdmin(const QByteArray &published)
{
    server.edit([&](docserver::DataStore &d) {
        for (docserver::FileRecord &file : d.files) {
            file.firstLevelStatus = wire::gbk("未审核");
            // Only the file whose number equals published gets 已发布; an empty published leaves
            // every file 未发布.
            file.publishState = !published.isEmpty() && file.fileNumber == published ? wire::gbk("已发布")
                                                                                      : wire::gbk("未发布");
        }
    });
    return open(QStringLiteral("admin"), QStringLiteral("一级审核")) && loadList();
}

QStringList ReviewFixture::column(int c) const { return gridtext::columnTexts(grid(), c, 1); }

int ReviewFixture::rowOf(const QString &fileNumber) const
{
    // Row 0 is the title row, so the search starts at row 1; column 0 holds the file number.
    for (int r = 1; r < grid().gridRowCount(); ++r)
        if (grid().cellText(r, 0) == fileNumber)
            return r;
    return -1;
}

bool ReviewFixture::choose(const QString &fileNumber)
{
    const int r = rowOf(fileNumber);
    // Also rejects the -1 rowOf gives for an unknown number.
    if (r < 1)
        return false;
    grid().setCursorCell(r, 1);
    // True only if the grid really moved its cursor to that row.
    return grid().cursorRow() == r;
}

void ReviewFixture::click(const char *name)
{
    QPushButton *b = button(name);
    // The click is queued and runs later from the event loop, so this returns at once even when
    // the action blocks on a box or a server answer.
    QMetaObject::invokeMethod(b, [b] { b->click(); }, Qt::QueuedConnection);
}
