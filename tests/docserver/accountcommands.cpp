// Version check, user list, login and password change.
#include "docserver/command.h"

#include "wire/gbk.h"

namespace docserver {

namespace {
using wire::gbk;

void versionCheck(Request &r)
{
    // "HQSJ⊙140303": push the newer build when there is one, else say there is none.
    const QByteArray mark = gbk("⊙");
    // The build number is read from the bytes after the first ⊙ in the GBK request text. With no
    // mark, or no number after it, ok stays false and only YWSJ is sent.
    const qsizetype at = wire::gbkIndexOf(r.text(), mark);
    bool ok = false;
    const int build = at < 0 ? 0 : r.text().mid(at + mark.size()).toInt(&ok);
    const DataStore &s = r.store();
    // A build no newer than the client's, or a download that fails to start, also ends in YWSJ.
    if (ok && s.updateBuild > build && r.startDownload(s.updateFile, gbk("客户端.TMP")))
        return;
    r.reply(QByteArrayLiteral("YWSJ"));
}

void userList(Request &r)
{
    QByteArray payload;
    const QByteArray field = gbk("∝");
    // Each user adds ⊙ followed by its name, flags and group joined by ∝. The list goes out headed
    // by YHLB and the store's review mode.
    for (const User &u : std::as_const(r.store().users))
        payload += gbk("⊙") + u.userName + field + u.permissionFlags + field + u.userGroup;
    r.replyList(QByteArrayLiteral("YHLB") + r.store().reviewMode, payload);
}

void login(Request &r)
{
    // Login needs exactly three fields: the second names the user and the third is the password.
    // Any other count, an unknown user or a wrong password gives YZJG≌NO. Success returns the
    // user's permission flags.
    const User *u = r.fields().size() == 3 ? r.store().findUser(r.field(1)) : nullptr;
    if (u && u->checkPassword(r.field(2)))
        r.reply(gbk("YZJG≌YES≌") + u->permissionFlags);
    else
        r.reply(gbk("YZJG≌NO"));
}

void changePassword(Request &r)
{
    User *u = r.fields().size() == 3 ? r.store().findUser(r.field(1)) : nullptr;
    // An empty new password is refused with SB, just like an unknown user. Otherwise the stored
    // password is replaced and CG is sent.
    if (!u || r.field(2).isEmpty()) {
        r.reply(gbk("XGMM≌SB"));
        return;
    }
    u->setPassword(r.field(2));
    r.reply(gbk("XGMM≌CG"));
}
} // namespace

// Maps each four-letter request code to its handler.
void addAccountCommands(CommandTable &table)
{
    table.add(QByteArrayLiteral("HQSJ"), versionCheck);
    table.add(QByteArrayLiteral("HQYH"), userList);
    table.add(QByteArrayLiteral("YZYH"), login);
    table.add(QByteArrayLiteral("GGMM"), changePassword);
}

} // namespace docserver
