// The submitted-files tab put together: its controls, the two list grids over the pages, and
// what the window asks of it about showing and laying them out.
#include "submission/submittedtab.h"

#include "core/formcontrols.h"
#include "core/session.h"
#include "platform/grid.h"
#include "submission/layoutrules.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace submission {

using core::named;

SubmittedFilesTab::SubmittedFilesTab(core::Session &session, const core::Services &services,
                                     core::SubmissionState &state, SubmittedTabWindow window)
    : session_(session)
    , services_(services)
    , state_(state)
    , window_(std::move(window))
{
    状态1 = core::plainLabel(this, "状态1", QStringLiteral("……"), QRect(118, 24, 776, 32));
    外形框2 = named(new QFrame(this), "外形框2");
    外形框2->setGeometry(1119, 64, 126, 544);
    获取列表 = core::formButton(外形框2, "获取列表", QStringLiteral("获取列表"), QRect(15, 200, 95, 35));
    打开文件 = core::formButton(外形框2, "打开文件", QStringLiteral("打开文件"), QRect(15, 256, 95, 35));
    修改 = core::formButton(外形框2, "修改", QStringLiteral("提交修改"), QRect(15, 312, 95, 35));
    打开网页 = core::formButton(外形框2, "打开网页", QStringLiteral("打开网页"), QRect(15, 368, 95, 35));
    删除文件 = core::formButton(外形框2, "删除文件", QStringLiteral("删除文件"), QRect(15, 424, 95, 35));
    按钮1 = core::formButton(外形框2, "按钮1", QStringLiteral("返    回"), QRect(15, 480, 95, 35));
    connect(按钮1, &QPushButton::clicked, this, &SubmittedFilesTab::leaveRequested);

    显示表格 = named(new platform::Grid(window_.overlayParent), "显示表格");
    buildListGrid(显示表格);
    显示表格1 = named(new platform::Grid(window_.overlayParent), "显示表格1");
    buildListGrid(显示表格1);
    显示表格->hide();
    显示表格1->hide();

    // Both list grids, their review columns chosen by the review mode read now.
    const QStringList titles = submittedListTitles(session_.reviewMode());
    const QList<int> widths = submittedListWidths(session_.reviewMode());
    for (platform::Grid *grid : {显示表格, 显示表格1})
        for (int c = 0; c < titles.size(); ++c) {
            grid->setGridColumnWidth(c, widths.at(c));
            grid->setCellText(0, c, titles.at(c));
        }
    connectSubmittedList();
}

void SubmittedFilesTab::buildListGrid(platform::Grid *grid)
{
    grid->setGeometry(19, 72, 1101, 552);
    grid->setGridColumnCount(13); // the form's thirteenth column stays untitled and empty
    grid->setGridRowCount(1);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SubmittedFilesTab::showList(bool shown)
{
    if (!shown) {
        显示表格->hide();
        return;
    }
    显示表格->show();
    显示表格->raise();
    if (显示表格1->isVisible())
        显示表格1->raise();         // a fetch's cover stays over the list
    window_.transferBar->raise(); // and a download's bar over both
}

void SubmittedFilesTab::layoutForNarrowScreen()
{
    for (QWidget *w : std::initializer_list<QWidget *>{显示表格, 显示表格1})
        w->resize(850, w->height());
    外形框2->move(880, 外形框2->y());
}

void SubmittedFilesTab::setFetchEnabled(bool enabled) { 获取列表->setEnabled(enabled); }

void SubmittedFilesTab::showStatus(const QString &text) { 状态1->setText(text); }

void SubmittedFilesTab::keepModifyHold()
{
    if (modifyRunning_)
        setModifyControlsEnabled(false); // the modify still holds the upload state
}

} // namespace submission
