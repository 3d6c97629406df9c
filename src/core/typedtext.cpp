#include "core/typedtext.h"

#include "core/services.h"
#include "platform/prompts.h"
#include "wire/gbk.h"

namespace core {

const QString kSeparatorRefusedText = QStringLiteral("输入的内容中不能含有字符“≌”，请修改后重试！");
const QString kUnsendableRefusedText = QStringLiteral("输入的内容中含有不能使用的字符，请修改后重试！");

QString typedTextRefusal(const QString &text, wire::FieldLevel level)
{
    if (wire::carriesForbiddenSeparator(text, level))
        return kSeparatorRefusedText;
    if (!wire::fitsGbk(text))
        return kUnsendableRefusedText;
    return {};
}

bool refuseTypedText(const Services &services, QWidget *parent, const QString &text, wire::FieldLevel level)
{
    const QString refusal = typedTextRefusal(text, level);
    if (refusal.isEmpty())
        return false;
    services.prompts.message(parent, refusal, QStringLiteral("提示"));
    return true;
}

} // namespace core
