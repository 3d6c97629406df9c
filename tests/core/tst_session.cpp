// The session: plain values with change signals, the defaults of a client nobody has logged in
// to, and a user name that a worker thread can read while a login changes it.
#include "core/programstate.h"
#include "core/session.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

class SessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAsNobodyLoggedIn()
    {
        const std::unique_ptr<core::ProgramState> state = core::createProgramState();
        const core::Session &s = state->session;
        QCOMPARE(s.currentUserName(), QStringLiteral("管理员"));
        QCOMPARE(s.permissionText(), QStringLiteral("000"));
        QCOMPARE(s.reviewMode(), QString());
        QCOMPARE(s.reviewLevel(), QString());
        QVERIFY(s.firstLevelReviewers().isEmpty());
        QVERIFY(s.userGroupEntries().isEmpty());
        QCOMPARE(s.columnTable().size(), core::kColumnTableSize);
        for (const core::ColumnEntry &e : s.columnTable())
            QCOMPARE(e, core::ColumnEntry{});
        QCOMPARE(s.serverPort(), core::kServerPort);
        QVERIFY(!s.isEnding());
        QVERIFY(!state->account.accountConnection->isConnected());
        QVERIFY(!state->submission.submissionConnection->isConnected());
        QCOMPARE(&state->submission.rowRefreshReply, &state->review.rowRefreshReply);
    }

    void loginSetsNameAndRightsBeforeItsSignal()
    {
        core::Session s;
        QSignalSpy names(&s, &core::Session::currentUserNameChanged);
        QSignalSpy rights(&s, &core::Session::permissionTextChanged);
        QStringList atLogin;
        connect(&s, &core::Session::loggedIn, this,
                [&] { atLogin << s.currentUserName() << s.permissionText(); });
        s.completeLogin(QStringLiteral("张老师"), QStringLiteral("100"));
        QCOMPARE(atLogin, (QStringList{QStringLiteral("张老师"), QStringLiteral("100")}));
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0).at(0).toString(), QStringLiteral("张老师"));
        QCOMPARE(rights.at(0).at(0).toString(), QStringLiteral("100"));
        // The same login again changes no value, but is a login all the same.
        s.completeLogin(QStringLiteral("张老师"), QStringLiteral("100"));
        QCOMPARE(names.size(), 1);
        QCOMPARE(atLogin.size(), 4);
    }

    void columnTableKeepsFiveHundredEntries_data()
    {
        QTest::addColumn<int>("given");
        QTest::newRow("none") << 0;
        QTest::newRow("a few") << 3;
        QTest::newRow("exactly full") << core::kColumnTableSize;
        QTest::newRow("more than fit") << core::kColumnTableSize + 7;
    }

    void columnTableKeepsFiveHundredEntries()
    {
        QFETCH(int, given);
        core::Session s;
        QVector<core::ColumnEntry> entries;
        for (int i = 0; i < given; ++i)
            entries.append({QString::number(i), QStringLiteral("1"), QString()});
        s.setColumnTable(entries);
        QCOMPARE(s.columnTable().size(), core::kColumnTableSize);
        const int kept = std::min(given, core::kColumnTableSize);
        for (int i = 0; i < core::kColumnTableSize; ++i)
            QCOMPARE(s.columnTable().at(i).columnName, i < kept ? QString::number(i) : QString());
        s.clearColumnTable();
        QCOMPARE(s.columnTable().at(0), core::ColumnEntry{});
    }

    // The upload worker reads the name while a login writes it: every read is one whole name.
    void workerReadsTheNameWhileALoginChangesIt()
    {
        core::Session s;
        const QString a = QStringLiteral("张老师张老师张老师张老师");
        const QString b = QStringLiteral("李主任");
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::atomic<int> reads{0};
        std::thread worker([&] {
            while (!stop.load()) {
                const QString n = s.currentUserName();
                if (n != a && n != b && n != QStringLiteral("管理员"))
                    ++torn;
                ++reads;
            }
        });
        // The writes go on until the reader has surely read among them, whichever thread the
        // processor favours.
        const int readsBefore = reads.load();
        for (int i = 0; i < 2000 || reads.load() - readsBefore < 100; ++i)
            s.setCurrentUserName(i % 2 ? a : b);
        stop = true;
        worker.join();
        QCOMPARE(torn.load(), 0);
    }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
