// The import grid: importing files, the column drop-downs, the check of every committed value,
// the fill-down buttons, and emptying the grid and the upload queue.
#include "submission/submissionwindow.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/grid.h"
#include "platform/ini.h"
#include "platform/prompts.h"
#include "submission/gridrules.h"
#include "submission/importrules.h"
#include "wire/timing.h"

#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

namespace submission {

namespace {
// The default reviewer lives under this section and key: written when a reviewer is accepted, read
// back for each imported file.
const QString kIniFile = QStringLiteral("sys1.ini");
const QString kServerSection = QStringLiteral("服务器");
const QString kReviewerKey = QStringLiteral("指定审核");
} // namespace

QString SubmissionWindow::cell(int row, int column) const { return 高级表格1->cellText(row, column); }

void SubmissionWindow::showImportCount()
{
    // Row 0 holds the titles, so the file count is the row count minus one.
    状态->setText(QStringLiteral("共有文件:") + QString::number(高级表格1->gridRowCount() - 1) + QStringLiteral("个"));
}

void SubmissionWindow::importFiles()
{
    const QStringList paths = services_.prompts.openFiles(
        this, QString(),
        QStringLiteral("Jpg-Pdf-Flv-Swf-Wma-mp3-Office文件 (*.jpg *.jpeg *.pdf *.flv *.swf *.wma *.mp3 *.doc *.docx "
                       "*.xls *.xlsx *.ppt *.pptx)"),
        QStringLiteral("请选择文件（可以多选）："));
    if (paths.isEmpty())
        return;
    const QStringList reviewers = session_.firstLevelReviewers();
    for (const QString &path : paths) {
        // Files whose names fail the video-title length test get a self-closing notice and are
        // skipped; the remaining files are still imported.
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (isVideoTitleTooShort(name)) {
            services_.prompts.selfClosing(QStringLiteral("视频的标题不能少于5个字！"), QStringLiteral("提示！"),
                                          services_.timing.selfClosingBoxMs, true);
            continue;
        }
        // Each file is appended below the current last row, so repeated imports accumulate until
        // the grid is cleared.
        const int r = 高级表格1->gridRowCount();
        高级表格1->setGridRowCount(r + 1);
        高级表格1->setCellText(r, kPathColumn, path);
        高级表格1->setCellText(r, kTitleColumn, name);
        高级表格1->setCellText(r, kTypeColumn, defaultPublishType(extensionOf(name)));
        高级表格1->setCellText(r, kPermissionColumn, QStringLiteral("公开"));
        高级表格1->setCellText(r, kReviewerColumn, QString());
        // Only an existing file is sized; a large one has every cell of its row coloured, as a
        // warning before upload.
        if (info.exists() && isLargeFile(info.size()))
            for (int c = 0; c < kImportColumns; ++c)
                高级表格1->setCellTextColor(r, c, 0x0000FF);
        // The last reviewer chosen, only while that user still reviews.
        const QString saved = platform::readIni(services_.path(kIniFile), kServerSection, kReviewerKey);
        if (reviewers.contains(saved))
            高级表格1->setCellText(r, kReviewerColumn, saved);
    }
    showImportCount();
}

void SubmissionWindow::fillColumnChoices(int row, int column)
{
    // Only the three column pickers get choices; the list depends on the cell to the left (the
    // parent level), so it is rebuilt each time the picker opens.
    if (row < 0 || (column != kColumn1 && column != kColumn2 && column != kColumn3))
        return;
    高级表格1->clearDropDownItems(column);
    高级表格1->setDropDownItems(column, columnChoices(session_.columnTable(), column, cell(row, column - 1)));
}

void SubmissionWindow::validateEditedCell(int row, int column)
{
    // All eight cells are read before the check, so the reviewer saved below is the value just
    // committed.
    QStringList cells;
    for (int c = 0; c < kImportColumns; ++c)
        cells << cell(row, c);
    const CellCheck check =
        submission::validateEditedCell(cells, row, column, session_.columnTable(), session_.firstLevelReviewers());
    // The box comes before the writes, so a refused column cell is emptied only after the user has
    // dismissed the message.
    if (!check.message.isEmpty())
        services_.prompts.message(this, check.message);
    for (const auto &[c, text] : check.writes)
        高级表格1->setCellText(row, c, text);
    if (check.saveReviewer) {
        const QString reviewer = cells.at(kReviewerColumn);
        platform::writeIni(services_.path(kIniFile), kServerSection, kReviewerKey, reviewer);
        if (check.reviewerToEveryRow)
            for (int r = 1; r < 高级表格1->gridRowCount(); ++r)
                高级表格1->setCellText(r, kReviewerColumn, reviewer);
    }
}

// Cells of data rows 1 to n-1 sit at list index r-1; writing starts at firstWritten, so rows above
// it are never touched.
void SubmissionWindow::rewriteColumn(int column, int firstWritten, QStringList (*rule)(const QStringList &))
{
    const int n = 高级表格1->gridRowCount();
    // With only the title row there is nothing to rewrite.
    if (n <= 1)
        return;
    QStringList cells;
    for (int r = 1; r < n; ++r)
        cells << cell(r, column);
    const QStringList rewritten = rule(cells);
    for (int r = firstWritten; r < n; ++r)
        高级表格1->setCellText(r, column, rewritten.at(r - 1));
}

void SubmissionWindow::fillDownColumn(int column) { rewriteColumn(column, 1, fillDown); }

// Starts writing at row 2: row 1 is the source and keeps its text, spaces included.
void SubmissionWindow::copyTypeToAllRows() { rewriteColumn(kTypeColumn, 2, copyFirstToAll); }

void SubmissionWindow::deleteImportRow()
{
    const int r = 高级表格1->cursorRow();
    if (r < 0)
        return;
    高级表格1->deleteGridRow(r);
    showImportCount();
}

// Keeps only the title row.
void SubmissionWindow::clearImportGrid() { 高级表格1->setGridRowCount(1); }

void SubmissionWindow::clearUploadQueue()
{
    状态->setText(QStringLiteral("……"));
    // Resets the count of uploads waiting along with the visible queue list, so both start empty.
    state_.pendingUploads = 0;
    下载框->clear();
}

} // namespace submission
