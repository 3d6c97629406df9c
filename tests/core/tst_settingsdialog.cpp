// "系统设置": the address shown, saved without spaces, or left alone with "返 回".
#include "programfolder.h"
#include "support/ordinaryuser.h"

#include "core/settingsdialog.h"
#include "platform/ini.h"
#include "wire/gbk.h"

#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testing::ProgramFolder;

namespace {

QString storedAddress(const ProgramFolder &folder)
{
    return platform::readIni(folder.path(QStringLiteral("sys1.ini")), QStringLiteral("服务器"),
                             QStringLiteral("服务器IP"), QStringLiteral("<none>"));
}

// Types as a user would: keys for ASCII, the input method's commit for everything else.
void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        // keyClick can only type ASCII keys; any other character, full-width spaces included, goes
        // in as an input-method commit.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(box, &commit);
        }
    }
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheStoredAddress_data();
    void showsTheStoredAddress();
    void saveStoresTheAddressWithoutSpaces_data();
    void saveStoresTheAddressWithoutSpaces();
    void saveWhereTheFolderTakesNoNewFiles_data();
    void saveWhereTheFolderTakesNoNewFiles();
    void backStoresNothing();
};

void SettingsDialogTest::showsTheStoredAddress_data()
{
    QTest::addColumn<QString>("file"); // sys1.ini's text; "" = no file
    QTest::addColumn<QString>("shown");
    QTest::newRow("no sys1.ini") << QString() << QString();
    // The address lies in the second section, so the lookup goes by section and key, not by
    // position in the file.
    QTest::newRow("stored address") << QStringLiteral("[名称]\r\n名称=北岭\r\n[服务器]\r\n服务器IP=docs.school.cn\r\n")
                                    << QStringLiteral("docs.school.cn");
    // A [服务器] section without the address key shows an empty box.
    QTest::newRow("no such key") << QStringLiteral("[服务器]\r\n指定审核=李老师\r\n") << QString();
}

void SettingsDialogTest::showsTheStoredAddress()
{
    QFETCH(QString, file);
    QFETCH(QString, shown);
    ProgramFolder folder;
    if (!file.isEmpty())
        QVERIFY(folder.writeGbk(QStringLiteral("sys1.ini"), file));
    core::SettingsDialog dialog(folder.session(), folder.services);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text(), shown);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("按钮1"))->text(), QStringLiteral("保 存"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("按钮2"))->text(), QStringLiteral("返 回"));
}

void SettingsDialogTest::saveStoresTheAddressWithoutSpaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Every space is removed, inner ones and full-width U+3000 ones included; a box of spaces only
    // stores an empty address, and text that is not an address is stored unchecked.
    QTest::newRow("plain") << QStringLiteral("192.168.1.5") << QStringLiteral("192.168.1.5");
    QTest::newRow("leading, trailing and inner spaces")
        << QStringLiteral("  192.168. 1.5  ") << QStringLiteral("192.168.1.5");
    QTest::newRow("full-width spaces") << QStringLiteral("\u3000docs.school.cn\u3000 ") << QStringLiteral("docs.school.cn");
    QTest::newRow("empty box") << QString() << QString();
    QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
    QTest::newRow("a name, not checked") << QStringLiteral("服务器 一") << QStringLiteral("服务器一");
}

void SettingsDialogTest::saveStoresTheAddressWithoutSpaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ProgramFolder folder;
    QVERIFY(folder.writeGbk(QStringLiteral("sys1.ini"),
                            QStringLiteral("[服务器]\r\n服务器IP=10.0.0.9\r\n指定审核=李老师\r\n")));
    folder.session().setServerAddress(QStringLiteral("10.0.0.9"));
    core::SettingsDialog dialog(folder.session(), folder.services);
    dialog.show();
    auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("编辑框1"));
    // The box is cleared first, since the dialog fills it from the file.
    box->clear();
    typeText(box, typed);
    // At the moment of the box the address is on disk, not yet taken.
    QString addressAtBox = QStringLiteral("<no box>");
    // onShown runs at the moment the box appears and records the session's address then.
    folder.prompts.onShown = [&](const auto &) { addressAtBox = folder.session().serverAddress(); };
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton);

    QCOMPARE(folder.prompts.shown.size(), 1);
    QCOMPARE(folder.prompts.shown.at(0).kind, QStringLiteral("message"));
    QCOMPARE(folder.prompts.shown.at(0).text, QStringLiteral("已保存！"));
    QCOMPARE(folder.prompts.shown.at(0).title, QString());
    QCOMPARE(addressAtBox, QStringLiteral("10.0.0.9"));
    QCOMPARE(storedAddress(folder), stored);
    QVERIFY(folder.read(QStringLiteral("sys1.ini")).contains(wire::toGbk(QStringLiteral("服务器IP=") + stored)));
    QVERIFY(folder.read(QStringLiteral("sys1.ini")).contains(wire::toGbk(QStringLiteral("指定审核=李老师"))));
    QCOMPARE(folder.session().serverAddress(), stored);
    QVERIFY(!dialog.isVisible());
    // A save ends the dialog with Accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void SettingsDialogTest::saveWhereTheFolderTakesNoNewFiles_data()
{
    QTest::addColumn<int>("fileMode"); // the rights of sys1.ini; 0: no sys1.ini
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fileAfter"); // "" = still no file
    QTest::addColumn<QString>("addressAfter");
    const QString before = QStringLiteral("[服务器]\r\n服务器IP=192.168.100.200\r\n指定审核=李老师\r\n");
    // A writable file gets the trimmed address and keeps its other key.
    QTest::newRow("sys1.ini may be written")
        << 0666 << QStringLiteral("已保存！")
        << QStringLiteral("[服务器]\r\n服务器IP=10.1.2.3\r\n指定审核=李老师\r\n") << QStringLiteral("10.1.2.3");
    // A read-only file leaves both the file and the session as they were and shows the failure
    // message.
    QTest::newRow("sys1.ini read-only") << 0444 << QStringLiteral("保存失败！") << before << QStringLiteral("192.168.100.200");
    // Without a file a new one cannot be created, so the save fails and the session address stays
    // empty.
    QTest::newRow("no sys1.ini") << 0 << QStringLiteral("保存失败！") << QString() << QString();
}

// An administrator installed the program and left an ordinary user only sys1.ini to write.
void SettingsDialogTest::saveWhereTheFolderTakesNoNewFiles()
{
#ifdef Q_OS_WIN
    QSKIP("folder rights are POSIX here");
#else
    QFETCH(int, fileMode);
    QFETCH(QString, shown);
    QFETCH(QString, fileAfter);
    QFETCH(QString, addressAfter);
    ProgramFolder folder;
    const QString ini = folder.path(QStringLiteral("sys1.ini"));
    if (fileMode != 0) {
        QVERIFY(folder.writeGbk(QStringLiteral("sys1.ini"),
                                QStringLiteral("[服务器]\r\n服务器IP=192.168.100.200\r\n指定审核=李老师\r\n")));
        QVERIFY(testsupport::setFileMode(ini, mode_t(fileMode)));
        // The session address is set only when a file exists, matching what the rows expect
        // afterwards.
        folder.session().setServerAddress(QStringLiteral("192.168.100.200"));
    }
    core::SettingsDialog dialog(folder.session(), folder.services);
    dialog.show();
    auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("编辑框1"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral(" 10.1.2.3 "));
    {
        // The save runs inside this scope; the check first confirms that the folder refuses new
        // files, so the no-file row cannot pass by creating one.
        testsupport::OrdinaryUser user(folder.dir.path());
        QVERIFY2(user.refusedNewFiles(), "the program folder still takes new files");
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton);
    }

    QCOMPARE(folder.prompts.shown.size(), 1);
    QCOMPARE(folder.prompts.shown.at(0).kind, QStringLiteral("message"));
    QCOMPARE(folder.prompts.shown.at(0).text, shown);
    QCOMPARE(folder.prompts.shown.at(0).title, QString());
    if (fileAfter.isEmpty())
        QVERIFY(!QFileInfo::exists(ini));
    else
        QCOMPARE(folder.read(QStringLiteral("sys1.ini")), wire::toGbk(fileAfter));
    QCOMPARE(folder.session().serverAddress(), addressAfter);
    // The dialog closes after a failed save as well as after a successful one.
    QVERIFY(!dialog.isVisible());
#endif
}

void SettingsDialogTest::backStoresNothing()
{
    ProgramFolder folder;
    const QString file = QStringLiteral("[服务器]\r\n服务器IP=10.0.0.9\r\n");
    QVERIFY(folder.writeGbk(QStringLiteral("sys1.ini"), file));
    folder.session().setServerAddress(QStringLiteral("10.0.0.9"));
    core::SettingsDialog dialog(folder.session(), folder.services);
    dialog.show();
    auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("编辑框1"));
    QTest::keyClicks(box, QStringLiteral("0"));
    // The typed digit is appended to the shown address, proving the box was edited before "返 回".
    QCOMPARE(box->text(), QStringLiteral("10.0.0.90"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("按钮2")), Qt::LeftButton);

    QVERIFY(!dialog.isVisible());
    // "返 回" shows no box, leaves the file byte for byte unchanged and keeps the old address in the
    // session.
    QCOMPARE(folder.prompts.shown.size(), 0);
    QCOMPARE(folder.read(QStringLiteral("sys1.ini")), wire::toGbk(file));
    QCOMPARE(folder.session().serverAddress(), QStringLiteral("10.0.0.9"));
}

QTEST_MAIN(SettingsDialogTest)
#include "tst_settingsdialog.moc"
