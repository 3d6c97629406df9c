#include "support/accountfixture.h"

#include "support/controls.h"

#include <QComboBox>
#include <QTest>

namespace testsupport {

AccountFixture::AccountFixture()
{
    QObject::connect(&session(), &core::Session::loggedIn, &session(), [this] {
        ++loginNotices;
        toolbarModes << session().reviewMode();
    });
}

std::unique_ptr<core::AccountWindow> AccountFixture::open(int mode, int openedForLogin)
{
    state->account.accountWindowMode = mode;
    state->account.openedForLogin = openedForLogin;
    return std::make_unique<core::AccountWindow>(session(), services, state->account);
}

bool AccountFixture::waitForNames(core::AccountWindow &w, int count)
{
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
