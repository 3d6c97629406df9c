/*
 * Opens the submission window for a logged-in user, waits until its tab widget is enabled, and
 * turns it to the list tab. Every list helper reads the grid through the controls that were found
 * when the window opened, so open() must come first. The click helpers send real mouse events to
 * the centres of cells and titles. addFile puts a record with GBK-encoded fields into the server
 * double.
 */
#include "submittedfixture.h"

#include "support/gridtext.h"
#include "wire/gbk.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace submittedtest {

using wire::gbk;

bool ListFixture::open(const QString &user)
{
    if (!loginAs(user))
        return false;
    // Made without a parent and owned by the fixture.
    window = std::make_unique<submission::SubmissionWindow>(session(), services, state->submission, nullptr);
    ui.emplace(*window);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return false;
    if (!waitFor([&] { return ui->选择夹1->isEnabled(); }))
        return false;
    ui->选择夹1->setCurrentIndex(1);
    // Success means the list grid is visible on the tab just shown.
    return ui->显示表格->isVisible();
}

bool ListFixture::fetch()
{
    click(ui->获取列表);
    // The fetch is done only once both the cover grid 显示表格1 is hidden and 获取列表 is enabled again.
    return waitFor([&] { return !ui->显示表格1->isVisible() && ui->获取列表->isEnabled(); });
}

QStringList ListFixture::column(int c) const { return gridtext::columnTexts(list(), c, 1); }

int ListFixture::rowOf(const QString &number) const
{
    // Row 0 holds the titles, and column 0 must equal `number` exactly.
    for (int r = 1; r < list().gridRowCount(); ++r)
        if (list().cellText(r, 0) == number)
            return r;
    return -1;
}

void ListFixture::clickCell(int row, int column)
{
    // Mouse events go to the viewport, at the cell's centre point.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, gridtext::cellCenter(list(), row, column));
}

void ListFixture::doubleClickCell(int row, int column)
{
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, gridtext::cellCenter(list(), row, column));
}

void ListFixture::clickTitle(int column)
{
    QTest::mouseClick(list().horizontalHeader()->viewport(), Qt::LeftButton, {}, gridtext::titleCenter(list(), column));
}

void ListFixture::click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

QString ListFixture::addFile(const QString &submitter, const QString &name, const QString &first,
                             const QString &publish, const QString &column3, const QByteArray &content)
{
    docserver::FileRecord f;
    // The number comes from the store's counter, which is raised inside the edit, so each call
    // gets a new number: a counter at 5 gives "5" and leaves 6.
    server.edit([&](docserver::DataStore &s) { f.fileNumber = QByteArray::number(s.nextFileNumber++); });
    f.fileName = wire::toGbk(name);
    f.submitTime = "2024-03-10 09:00:00";
    f.submitter = wire::toGbk(submitter);
    f.firstLevelStatus = wire::toGbk(first);
    f.secondLevelStatus = gbk("未审核");
    // A reason is set only for "未通过"; every other status gets a single space, as the unpublished
    // time does.
    f.rejectReason = first == QStringLiteral("未通过") ? gbk("格式不对") : QByteArray(" ");
    f.publishState = wire::toGbk(publish);
    f.publishTime = publish == QStringLiteral("已发布") ? QByteArray("2024-03-11 10:00:00") : QByteArray(" ");
    f.column1 = gbk("教学资源");
    f.column2 = gbk("语文");
    f.column3 = wire::toGbk(column3);
    f.publishType = ".pdf";
    f.reviewer = gbk("李主任");
    f.viewPermission = gbk("公开");
    server.addDocument(f, content);
    // The number is made of ASCII digits only, so Latin-1 decoding is enough.
    return QString::fromLatin1(f.fileNumber);
}

} // namespace submittedtest
