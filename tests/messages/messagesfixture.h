#pragma once
// The messages window's tests: the window fixture with a logged-in user and the window opened
// over nothing, as the main window opens it.
#include "messages/messageswindow.h"
#include "support/controls.h"
#include "support/windowfixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QTreeWidget;

namespace messagestest {

class MessagesFixture : public testsupport::WindowFixture {
public:
    // Logs userName in (as the double knows them) and opens the window.
    explicit MessagesFixture(const QString &userName = QStringLiteral("张老师"));

    // Opens (again) a window; the earlier one goes first.
    messages::MessagesWindow &open();
    // Until the status line shows text.
    bool waitForStatus(const QString &text);
    // Until the double has received `count` messages starting with prefix.
    bool waitForCount(const QByteArray &prefix, qsizetype count, int timeoutMs = 10000);

    // The open window's controls by their object names.
    template <class T>
    T *control(const char *name) const
    {
        return testsupport::control<T>(*window, name);
    }

    // The message list as shown, one row per line, its columns joined by " | ".
    QStringList rows() const;
    // The recipients' texts, those ticked marked with "+".
    QStringList recipients() const;
    void tick(int row);
    // As a user double-clicks a row of the message list: press, release, then the double click
    // (the list takes a double click only on the row that was pressed).
    void doubleClickRow(int row);

    QString userName;
    std::unique_ptr<messages::MessagesWindow> window;
};

} // namespace messagestest
