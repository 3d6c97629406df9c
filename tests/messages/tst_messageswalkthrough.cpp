// One user sends another a text message and a file; the other opens the window, sees both,
// newest first, and opens the file. With MESSAGES_SCREENSHOTS set to a folder, the windows are
// saved there as pictures along the way, for a person to look at.
#include "messagesfixture.h"
#include "wire/gbk.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using messagestest::MessagesFixture;
using wire::gbk;

namespace {
void shoot(QWidget *w, const char *name)
{
    const QString folder = qEnvironmentVariable("MESSAGES_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(w->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png")));
}
} // namespace

class MessagesWalkthroughTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromOneUserToAnother();
};

void MessagesWalkthroughTest::fromOneUserToAnother()
{
    MessagesFixture f; // 张老师
    f.open();
    QVERIFY(f.waitForStatus(QStringLiteral("获取完成，文件类型的消息可双击打开。")));
    messages::MessagesWindow *w = f.window.get();
    const int zhao = int(f.recipients().indexOf(QStringLiteral("赵老师|2组")));
    QVERIFY(zhao >= 0);

    f.tick(zhao);
    f.control<QPlainTextEdit>("编辑框2")->setPlainText(QStringLiteral("周五下午开教研会，请准时参加。"));
    shoot(w, "1-text-message");
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(f.control<QPushButton>("按钮4"), Qt::LeftButton);
    QVERIFY(f.waitForReceived(gbk("FSXX≌张老师≌无≌周五下午开教研会，请准时参加。≌∝赵老师|2组")));

    const QByteArray content = gbk("第一单元成绩\r\n张三 95\r\n李四 88\r\n");
    f.writeFile(QStringLiteral("mine/成绩单.txt"), content);
    f.control<QLineEdit>("编辑框3")->setText(f.path(QStringLiteral("mine/成绩单.txt")));
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(f.control<QPushButton>("按钮4"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.receivedStartingWith(gbk("FSXX≌")).size() == 2; }));
    QTest::mouseClick(f.control<QPushButton>("按钮2"), Qt::LeftButton);

    QVERIFY(f.loginAs(QStringLiteral("赵老师")));
    f.open();
    QVERIFY(f.waitForStatus(QStringLiteral("获取完成，文件类型的消息可双击打开。")));
    w = f.window.get();
    const QStringList rows = f.rows();
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).contains(QStringLiteral(" | 张老师 | 文件 | 成绩单.txt | ")));
    QVERIFY(rows.at(1).contains(QStringLiteral(" | 张老师 | 消息 | 周五下午开教研会，请准时参加。 | 无")));
    QTreeWidget *list = f.control<QTreeWidget>("显示表格");
    const QString stored = list->topLevelItem(0)->text(4);
    QVERIFY(stored.endsWith(QStringLiteral("成绩单.txt")));

    list->setCurrentItem(list->topLevelItem(0));
    shoot(w, "2-received");
    f.doubleClickRow(0);
    QVERIFY(f.waitFor([&] { return !f.shell.calls.isEmpty(); }));
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("openFile ") + f.tempPath(stored)});
    QCOMPARE(f.read(QStringLiteral("TEMP/") + stored), content);
    // Selecting the message ticks only an entry named exactly as its sender, who is named here
    // without a group: nobody.
    QCOMPARE(f.recipients().filter(QStringLiteral("+")), QStringList());
    shoot(w, "3-opened");
}

QTEST_MAIN(MessagesWalkthroughTest)
#include "tst_messageswalkthrough.moc"
