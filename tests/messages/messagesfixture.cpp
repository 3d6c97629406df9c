/*
 * Sets up and drives the messages window for its tests. The constructor logs the user in, and
 * open() builds a fresh window over the fixture's session, services and shared messages state. The
 * other helpers find that window's controls by object name, and read or act on its list and
 * recipients. Each helper except waitForStatus and waitForCount dereferences window, so open()
 * must run before them.
 */
#include "messagesfixture.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

namespace messagestest {

MessagesFixture::MessagesFixture(const QString &name) : userName(name)
{
    // Login comes first because open() passes session() to the window.
    loginAs(userName);
}

messages::MessagesWindow &MessagesFixture::open()
{
    // The earlier window is destroyed before the new one is built, so two windows never share
    // state->messages at once.
    window.reset();
    window = std::make_unique<messages::MessagesWindow>(session(), services, state->messages, nullptr);
    return *window;
}

bool MessagesFixture::waitForStatus(const QString &text)
{
    // The window check lets the wait run before open(); the label is read only once a window
    // exists.
    return waitFor([this, text] { return window && control<QLabel>("状态")->text() == text; });
}

bool MessagesFixture::waitForCount(const QByteArray &prefix, qsizetype count, int timeoutMs)
{
    // Counts every received message with the prefix since the log was last cleared, not only new
    // ones.
    return waitFor([this, prefix, count] { return receivedStartingWith(prefix).size() >= count; }, timeoutMs);
}

QStringList MessagesFixture::rows() const
{
    QStringList out;
    const QTreeWidget *list = control<QTreeWidget>("显示表格");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        // A row with five columns becomes one line, such as "t | s | k | c | f".
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

QStringList MessagesFixture::recipients() const
{
    QStringList out;
    const QListWidget *list = control<QListWidget>("显示表格7");
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString()) + list->item(i)->text();
    return out;
}

void MessagesFixture::tick(int row) { control<QListWidget>("显示表格7")->item(row)->setCheckState(Qt::Checked); }

void MessagesFixture::doubleClickRow(int row)
{
    QTreeWidget *tree = control<QTreeWidget>("显示表格");
    // visualItemRect gives viewport coordinates, which is what the clicks on viewport() expect.
    const QPoint at = tree->visualItemRect(tree->topLevelItem(row)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

} // namespace messagestest
