/*
 * Checks typed text before it goes into a command and builds the refusal messages. refuseTypedText
 * shows whatever typedTextRefusal returns, if anything.
 */
#include "core/typedtext.h"

#include "core/services.h"
#include "platform/prompts.h"
#include "wire/gbk.h"

#include <algorithm>

namespace core {

const QString kSeparatorRefusedText = separatorRefusedText(QStringLiteral("≌"));
const QString kUnsendableRefusedText = QStringLiteral("输入的内容中含有不能使用的字符，请修改后重试！");

QString separatorRefusedText(const QString &separator)
{
    return QStringLiteral("输入的内容中不能含有字符“%1”，请修改后重试！").arg(separator);
}

QString typedTextRefusal(const QString &text, wire::FieldLevel level)
{
    // The separator test runs first, on the GBK bytes, so a text that breaks both rules is refused
    // with the separator message.
    const QByteArray separator = wire::forbiddenSeparatorIn(wire::toGbk(text), level);
    if (!separator.isEmpty())
        return separatorRefusedText(wire::fromGbk(separator));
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

bool isBlank(QStringView text)
{
    // An empty text holds no character other than a space, so all_of returns true and the text
    // counts as blank.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

} // namespace core
