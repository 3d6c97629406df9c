#include "accountfixture.h"

#include "wire/digest.h"
#include "wire/gbk.h"

#include <QComboBox>
#include <QTest>

namespace accounttest {

Fixture::Fixture()
{
    QObject::connect(&session(), &core::Session::loggedIn, &session(), [this] {
        ++loginNotices;
        toolbarModes << session().reviewMode();
    });
}

std::unique_ptr<core::AccountWindow> Fixture::open(int mode, int openedForLogin)
{
    state->account.accountWindowMode = mode;
    state->account.openedForLogin = openedForLogin;
    return std::make_unique<core::AccountWindow>(session(), services, state->account);
}

bool Fixture::waitForNames(core::AccountWindow &w, int count)
{
    return QTest::qWaitFor([&] { return w.登陆名组合框->count() == count; }, 20000);
}

QStringList Fixture::names(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList demoUserNames()
{
    return {QStringLiteral("admin"), QStringLiteral("张老师"), QStringLiteral("李主任"),
            QStringLiteral("王校长"), QStringLiteral("赵老师"), QStringLiteral("刘老师")};
}

QByteArray userListReply(const QByteArray &mode, const QByteArray &payload)
{
    return QByteArrayLiteral("YHLB") + mode + wire::gbk("≌") + wire::digestText(payload) + wire::gbk("≌")
        + payload;
}

} // namespace accounttest
