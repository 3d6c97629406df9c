#include "accountfixture.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/timing.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

namespace accounttest {

Fixture::Fixture()
{
    QDir(dir.path()).mkdir(QStringLiteral("TEMP"));
    state = core::createProgramState(dir.path(), &prompts, &shell);
    state->serverAddress = QStringLiteral("127.0.0.1");
    state->serverPort = server.port();
    state->reviewMode = QStringLiteral("一级审核");
    main = std::make_unique<FakeMainWindow>(*state);
    state->mainWindow = main.get();
}

Fixture::~Fixture()
{
    state->mainWindow = nullptr;
    core::releaseProgramState(state);
}

std::unique_ptr<core::AccountWindow> Fixture::open(int mode, int openedForLogin)
{
    state->accountWindowMode = mode;
    state->openedForLogin = openedForLogin;
    auto w = std::make_unique<core::AccountWindow>(*state);
    return w;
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

QList<QByteArray> Fixture::receivedStartingWith(const QByteArray &prefix) const
{
    QList<QByteArray> out;
    for (const QByteArray &m : server.received())
        if (m.startsWith(prefix))
            out << m;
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
