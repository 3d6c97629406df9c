#pragma once
// The submission window opened on its "已提交文件" tab against the server double, with the
// helpers the list tests share: clicks where a user clicks, and the list as texts.
#include "platform/grid.h"
#include "submission/submissionwindow.h"
#include "support/submissioncontrols.h"
#include "support/windowfixture.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPushButton;

namespace submittedtest {

class ListFixture : public testsupport::WindowFixture {
public:
    // Logs in as `user`, opens the window, waits for the column tree and shows the second tab.
    bool open(const QString &user);
    // 获取列表, then waits until the list is filled (the cover gone).
    bool fetch();

    platform::Grid &list() const { return *ui->显示表格; }
    // Column `c` of every data row, top to bottom.
    QStringList column(int c) const;
    // The data row holding file `number`; -1 when none does.
    int rowOf(const QString &number) const;

    void clickCell(int row, int column);
    void doubleClickCell(int row, int column);
    void clickTitle(int column);
    void click(QPushButton *button);

    // Adds a submitted file of `submitter` to the double (its content written where downloads
    // read it) and returns its number.
    QString addFile(const QString &submitter, const QString &name, const QString &first, const QString &publish,
                    const QString &column3 = QStringLiteral("一年级"), const QByteArray &content = "content\r\n");

    std::unique_ptr<submission::SubmissionWindow> window;
    // The window's controls, found by their names when it opened.
    std::optional<testsupport::SubmissionControls> ui;
};

} // namespace submittedtest
