/*
 * Opens the account window on the fixture's session, services and account state, and records every
 * loggedIn signal with the session's review mode at that moment.
 */
#include "support/accountfixture.h"

#include "support/controls.h"

#include <QComboBox>
#include <QTest>

namespace testsupport {

AccountFixture::AccountFixture()
{
    // Connected before any window opens, so the first login is counted too.
    QObject::connect(&session(), &core::Session::loggedIn, &session(), [this] {
        ++loginNotices;
        toolbarModes << session().reviewMode();
    });
}

std::unique_ptr<core::AccountWindow> AccountFixture::open(core::AccountPage page, bool openedForLogin)
{
    return std::make_unique<core::AccountWindow>(session(), services, state->account, page, openedForLogin);
}

bool AccountFixture::waitForNames(core::AccountWindow &w, int count)
{
    // False if the box has not reached count entries within 20000 ms.
    return QTest::qWaitFor([&] { return control<QComboBox>(w, "登陆名组合框")->count() == count; }, 20000);
}

QStringList AccountFixture::names(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace testsupport
