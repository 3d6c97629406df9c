/*
 * Edits the one server address stored in sys1.ini. The constructor lays out a fixed-size form and
 * fills its edit box from the file. Saving writes the typed address back and then reloads the
 * session's address from the file, while Return closes without writing. The Session and Services
 * references are borrowed and must outlive the dialog.
 */
#include "core/settingsdialog.h"

#include "core/mainwindowtexts.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/ini.h"
#include "platform/prompts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace core {

namespace {

// Resolved through services.path on each call, so reading and writing use the same file.
QString settingsFile(const Services &services) { return services.path(QStringLiteral("sys1.ini")); }

QString storedAddress(const Services &services)
{
    return platform::readIni(settingsFile(services), QStringLiteral("服务器"), QStringLiteral("服务器IP"));
}

} // namespace

SettingsDialog::SettingsDialog(Session &session, const Services &services, QWidget *parent)
    : QDialog(parent)
    , session_(session)
    , services_(services)
{
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(438, 150);

    外形框1 = new QFrame(this);
    外形框1->setObjectName(QStringLiteral("外形框1"));
    外形框1->setFrameShape(QFrame::StyledPanel);
    外形框1->setFrameShadow(QFrame::Sunken);
    外形框1->setGeometry(24, 16, 296, 72);

    标签5 = new QLabel(QStringLiteral("服务器IP："), 外形框1);
    标签5->setObjectName(QStringLiteral("标签5"));
    标签5->setGeometry(16, 24, 72, 24);

    编辑框1 = new QLineEdit(外形框1);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setGeometry(88, 23, 184, 24);
    标签5->setBuddy(编辑框1);

    按钮1 = new QPushButton(QStringLiteral("保 存"), this);
    按钮1->setObjectName(QStringLiteral("按钮1"));
    按钮1->setGeometry(336, 16, 72, 32);
    按钮1->setDefault(true);
    connect(按钮1, &QPushButton::clicked, this, &SettingsDialog::saveServerAddress);

    按钮2 = new QPushButton(QStringLiteral("返 回"), this);
    按钮2->setObjectName(QStringLiteral("按钮2"));
    按钮2->setGeometry(336, 56, 72, 32);
    connect(按钮2, &QPushButton::clicked, this, &SettingsDialog::closeSettingsDialog);

    onSettingsDialogCreated();
}

// Runs as the constructor's last step, because 编辑框1 must already exist.
void SettingsDialog::onSettingsDialogCreated() { 编辑框1->setText(storedAddress(services_)); }

void SettingsDialog::saveServerAddress()
{
    const bool saved = platform::writeIni(settingsFile(services_), QStringLiteral("服务器"),
                                          QStringLiteral("服务器IP"), withoutSpaces(编辑框1->text()));
    services_.prompts.message(this, saved ? QStringLiteral("已保存！") : QStringLiteral("保存失败！"));
    // The session takes the address read back from the file, not the typed text: when the write
    // failed, the session keeps the address the file still holds.
    session_.setServerAddress(storedAddress(services_));
    // Closes with Accepted whether or not the write succeeded; the box above has already told the
    // user which.
    accept();
}

void SettingsDialog::closeSettingsDialog() { reject(); }

} // namespace core
