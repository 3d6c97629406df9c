/*
 * Gives the account tests the double's demo user names, and builds user-list replies whose leading
 * word is YHLB followed by the mode.
 */
#include "accountfixture.h"

#include "support/listreply.h"

namespace accounttest {

QStringList demoUserNames()
{
    return {QStringLiteral("admin"), QStringLiteral("张老师"), QStringLiteral("李主任"),
            QStringLiteral("王校长"), QStringLiteral("赵老师"), QStringLiteral("刘老师")};
}

QByteArray userListReply(const QByteArray &mode, const QByteArray &payload)
{
    // The mode bytes are appended straight after YHLB, so an empty mode yields the bare word YHLB.
    return listreply::listReply(QByteArrayLiteral("YHLB") + mode, payload);
}

} // namespace accounttest
