#pragma once
// The review window's tests start here: the window fixture with a review window opened for one
// of the double's users at one level, and the few steps every test takes on it.
#include "platform/grid.h"
#include "review/reviewwindow.h"
#include "support/controls.h"
#include "support/windowfixture.h"

#include <QByteArray>
#include <QPushButton>
#include <QStringList>

#include <memory>

class ReviewFixture : public testsupport::WindowFixture {
public:
    ~ReviewFixture() override;

    // Logs the user in (review mode as the double holds it), sets the level and opens the window.
    bool open(const QString &user, const QString &level);
    void close();

    // The window's controls by their object names.
    template <class T>
    T *control(const char *name) const
    {
        return testsupport::control<T>(*window, name);
    }
    platform::Grid &grid() const; // 显示表格, the list
    QPushButton *button(const char *name) const;
    QString status() const;
    bool buttonsEnabled() const; // all nine
    bool buttonsDisabled() const;

    // Clicks 未审文件 (or 已审文件) and waits for the list to be filled.
    bool loadList(bool reviewed = false);
    // Every file of the double waits at the first level, unpublished but for the file numbered
    // `published` (if any), and admin, who approves a whole selection at once, opens the first
    // level with its unreviewed list loaded: files 7 … 1 from the top.
    bool openAllWaitingAsAdmin(const QByteArray &published = {});
    // The texts of one column, data rows from row 1 down.
    QStringList column(int c) const;
    // The data row that holds the file of that number, or -1.
    int rowOf(const QString &fileNumber) const;
    // Puts the cursor on the file's row.
    bool choose(const QString &fileNumber);
    // Clicks a button and returns at once (an action may wait inside it).
    void click(const char *name);

    std::unique_ptr<review::ReviewWindow> window;
};
