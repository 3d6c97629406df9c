/*
 * Reduces the flags left by a modify upload's wait to one outcome, and builds the box texts by
 * putting the file name inside fixed wording.
 */
#include "submission/modifyrules.h"

namespace submission {

ModifyOutcome modifyOutcome(const ModifyFlags &flags)
{
    // An end that has already been reported wins over done. Flags with done and serverError both
    // set still give Silent; no flag at all gives TimedOut.
    if (flags.underReview || flags.serverError || flags.localReadFailed)
        return ModifyOutcome::Silent;
    if (flags.done)
        return ModifyOutcome::Succeeded;
    return ModifyOutcome::TimedOut;
}

QString uploadFailedTitle() { return QStringLiteral("上传失败"); }

QString uploadFailedText(const QString &name)
{
    return QStringLiteral("文件[") + name + QStringLiteral("] 上传失败！请确认文件保存并关闭！");
}

QString uploadSucceededTitle() { return QStringLiteral("上传成功"); }

QString uploadSucceededText(const QString &name)
{
    return QStringLiteral("文件[") + name + QStringLiteral("] 上传成功!");
}

QString modifyQuestion(const QString &name)
{
    return QStringLiteral("您确定将[") + name + QStringLiteral("] 的修改提交到服务器吗?");
}

} // namespace submission
