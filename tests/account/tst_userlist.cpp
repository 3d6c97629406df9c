// The user list of the account window: what a list reply fills, the review mode it carries, the
// re-requests after bad lists, a second opening, and the group filter.
#include "accountfixture.h"

#include "wire/digest.h"
#include "wire/gbk.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace accounttest;
using wire::gbk;

class UserListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entriesFillNamesReviewersAndGroups();
    void badListsAreAskedForAgain_data();
    void badListsAreAskedForAgain();
    void reviewModeIsTakenFromABadList();
    void secondOpeningShowsEachUserOnce();
    void secondListInOneOpeningReplacesTheNames();
    void groupFilter_data();
    void groupFilter();
};

namespace {
// Home, then one Down per step, so every entry on the way becomes current in turn and the filter
// runs for each of them. Index 15 needs at least 16 entries in 组合框2.
void pickGroup(core::AccountWindow &w, int index)
{
    // As the keyboard picks: every step is an entry picked.
    QComboBox *groups = control<QComboBox>(w, "组合框2");
    groups->setFocus();
    QTest::keyClick(groups, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(groups, Qt::Key_Down);
    QCOMPARE(groups->currentIndex(), index);
}
} // namespace

void UserListTest::entriesFillNamesReviewersAndGroups()
{
    Fixture f;
    // The piece before the first "⊙" counts too; an empty piece, a two-field entry and a
    // permission text without a second character are handled as the list rules say.
    const QByteArray payload = gbk("戊∝010∝2组⊙甲∝010∝3组⊙乙∝1∝1组⊙丙∝100⊙⊙丁∝110∝3组∝多余⊙己∝∝15组");
    f.server.script(QByteArrayLiteral("HQYH"), {userListReply(gbk("一级审核"), payload)});
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 5));
    QCOMPARE(Fixture::names(control<QComboBox>(*w, "登陆名组合框")),
             (QStringList{QStringLiteral("戊"), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丁"),
                          QStringLiteral("己")}));
    QCOMPARE(f.session().firstLevelReviewers(),
             (QStringList{QStringLiteral("戊"), QStringLiteral("甲"), QStringLiteral("丁")}));
    QCOMPARE(f.session().userGroupEntries(),
             (QStringList{QStringLiteral("戊|2组"), QStringLiteral("甲|3组"), QStringLiteral("乙|1组"),
                          QStringLiteral("丁|3组"), QStringLiteral("己|15组")}));
    QCOMPARE(f.session().reviewMode(), QStringLiteral("一级审核"));
}

void UserListTest::badListsAreAskedForAgain_data()
{
    QTest::addColumn<QList<QByteArray>>("badReplies");
    const QByteArray payload = gbk("⊙甲∝010∝3组");
    const QByteArray good = userListReply(gbk("一级审核"), payload);
    // A well-formed digest that does not belong to the payload.
    QTest::newRow("wrong digest") << QList<QByteArray>{gbk("YHLB一级审核≌0123456789ABCDEF0123456789ABCDEF≌⊙甲∝010∝3组")};
    // The right digest in lower case is still refused, so the digest must match exactly.
    QTest::newRow("lower-case digest")
        << QList<QByteArray>{QByteArrayLiteral("YHLB") + gbk("一级审核≌") + wire::digestText(payload).toLower()
                             + gbk("≌") + payload};
    QTest::newRow("one field too many") << QList<QByteArray>{good + gbk("≌")};
    QTest::newRow("digest field missing") << QList<QByteArray>{gbk("YHLB一级审核≌⊙甲∝010∝3组")};
    // A list with an extra field, then a wrong digest, then the bare word; each one is asked for
    // again.
    QTest::newRow("three bad lists in a row")
        << QList<QByteArray>{good + gbk("≌x"), gbk("YHLB一级审核≌D41D8CD98F00B204E9800998ECF8427E≌⊙甲∝010∝3组"),
                             QByteArrayLiteral("YHLB")};
}

void UserListTest::badListsAreAskedForAgain()
{
    QFETCH(QList<QByteArray>, badReplies);
    Fixture f;
    f.session().setFirstLevelReviewers(QStringList{QStringLiteral("旧")});
    for (const QByteArray &bad : badReplies)
        f.server.script(QByteArrayLiteral("HQYH"), {bad});
    auto w = f.open(core::AccountPage::Login);
    // Each bad list is answered at once with the same request; the good one that follows fills.
    QVERIFY(Fixture::waitForNames(*w, 6));
    // One request per bad reply plus the one that got the good list.
    QCOMPARE(f.receivedStartingWith(QByteArrayLiteral("HQYH")).size(), badReplies.size() + 1);
    QCOMPARE(Fixture::names(control<QComboBox>(*w, "登陆名组合框")), demoUserNames());
    QVERIFY(!f.session().firstLevelReviewers().contains(QStringLiteral("旧")));
    QVERIFY(f.prompts.shown.isEmpty());
}

void UserListTest::reviewModeIsTakenFromABadList()
{
    Fixture f;
    f.session().setFirstLevelReviewers(QStringList{QStringLiteral("旧")});
    f.server.script(QByteArrayLiteral("HQYH"),
                    {gbk("YHLB二级审核≌0123456789ABCDEF0123456789ABCDEF≌⊙甲∝010∝3组")});
    // The window asks once more after the bad list and gets no answer, so only what the bad list
    // itself changed can be seen.
    f.server.silence(QByteArrayLiteral("HQYH")); // the re-request stays unanswered
    auto w = f.open(core::AccountPage::Login);
    QTRY_COMPARE_WITH_TIMEOUT(f.receivedStartingWith(QByteArrayLiteral("HQYH")).size(), 2, 10000);
    QCOMPARE(f.session().reviewMode(), QStringLiteral("二级审核"));
    // Nothing else of the bad list is taken.
    QCOMPARE(f.session().firstLevelReviewers(), QStringList{QStringLiteral("旧")});
    QCOMPARE(control<QComboBox>(*w, "登陆名组合框")->count(), 0);
}

void UserListTest::secondOpeningShowsEachUserOnce()
{
    Fixture f;
    // Two openings on one fixture; after each one the exit button closes the connection, and
    // waiting for zero clients keeps the openings apart.
    for (int opening = 0; opening < 2; ++opening) {
        auto w = f.open(core::AccountPage::Login);
        QVERIFY(Fixture::waitForNames(*w, 6));
        QCOMPARE(Fixture::names(control<QComboBox>(*w, "登陆名组合框")), demoUserNames());
        QCOMPARE(f.session().firstLevelReviewers(),
                 (QStringList{QStringLiteral("admin"), QStringLiteral("李主任"), QStringLiteral("赵老师")}));
        QCOMPARE(f.session().userGroupEntries(),
                 (QStringList{QStringLiteral("admin|1组"), QStringLiteral("张老师|1组"), QStringLiteral("李主任|3组"),
                              QStringLiteral("王校长|3组"), QStringLiteral("赵老师|2组"), QStringLiteral("刘老师|3组")}));
        control<QPushButton>(*w, "退出登陆钮")->click();
        QVERIFY(f.server.waitForClients(0));
    }
    // Each opening sends one version query.
    QCOMPARE(f.receivedStartingWith(gbk("HQSJ⊙")).size(), 2);
}

void UserListTest::secondListInOneOpeningReplacesTheNames()
{
    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    control<QComboBox>(*w, "登陆名组合框")->setEditText(QStringLiteral("张"));
    // A second list pushed into the same opening, with 2 names and 1 reviewer (甲, permission 010;
    // 乙 has 100).
    f.server.pushToClients(userListReply(gbk("二级审核"), gbk("⊙甲∝010∝3组⊙乙∝100∝1组")));
    QVERIFY(Fixture::waitForNames(*w, 2));
    QCOMPARE(Fixture::names(control<QComboBox>(*w, "登陆名组合框")), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(control<QComboBox>(*w, "登陆名组合框")->currentText(), QStringLiteral("张")); // what the user typed stays
    QCOMPARE(f.session().firstLevelReviewers(), QStringList{QStringLiteral("甲")});
}

void UserListTest::groupFilter_data()
{
    QTest::addColumn<QList<int>>("picks"); // indexes of 组合框2, in order
    QTest::addColumn<QStringList>("names");
    QTest::newRow("3组") << QList<int>{3}
                        << QStringList{QStringLiteral("李主任"), QStringLiteral("王校长"), QStringLiteral("刘老师")};
    // These rows pick entries 1, 3 and 15 of 组合框2; 15 is a group with none of the six users, which
    // leaves the name list empty.
    QTest::newRow("1组") << QList<int>{1} << QStringList{QStringLiteral("admin"), QStringLiteral("张老师")};
    QTest::newRow("a group without users") << QList<int>{15} << QStringList{};
    // Picking entry 0 after a group brings back all six names in the order the list gave them.
    QTest::newRow("3组, then 全部 in list order") << QList<int>{3, 0} << demoUserNames();
}

void UserListTest::groupFilter()
{
    QFETCH(QList<int>, picks);
    QFETCH(QStringList, names);
    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    for (int pick : picks)
        pickGroup(*w, pick);
    QCOMPARE(Fixture::names(control<QComboBox>(*w, "登陆名组合框")), names);
}

QTEST_MAIN(UserListTest)
#include "tst_userlist.moc"
