#pragma once
// The account window on the window fixture, and a watch on what a login starts in the main
// window (the session's loggedIn: its login notice and toolbar rebuild).
#include "core/accountwindow.h"
#include "support/windowfixture.h"

#include <QStringList>

#include <memory>

class QComboBox;

namespace testsupport {

struct AccountFixture : WindowFixture {
    AccountFixture();

    // Opens the window as the main window would. The window connects and sends its version
    // query before this returns.
    std::unique_ptr<core::AccountWindow> open(core::AccountPage page, bool openedForLogin = true);
    // Waits until the login names fill the box.
    static bool waitForNames(core::AccountWindow &w, int count);
    static QStringList names(const QComboBox *box);

    int loginNotices = 0;     // loggedIn signals seen
    QStringList toolbarModes; // reviewMode at each of them
};

} // namespace testsupport
