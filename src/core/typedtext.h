#pragma once
// Typed text on its way into a command: a text that holds a separator of its level, or a
// character that GBK cannot hold (it would go out as "?", so two different passwords would
// become the same bytes), is refused with a box before anything is sent. Every window calls
// this for each typed or picked text it puts into a command.
#include "wire/protocol.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace core {

struct Services;

// The refusal that names the separator found in the text.
QString separatorRefusedText(const QString &separator);
extern const QString kSeparatorRefusedText; // "输入的内容中不能含有字符“≌”，请修改后重试！"
extern const QString kUnsendableRefusedText; // "输入的内容中含有不能使用的字符，请修改后重试！"

// The box that refuses the text, or none (an empty text) when it may be sent.
QString typedTextRefusal(const QString &text, wire::FieldLevel level = wire::FieldLevel::Command);

// Shows the refusal (title "提示") and returns true when the text may not be sent.
bool refuseTypedText(const Services &services, QWidget *parent, const QString &text,
                     wire::FieldLevel level = wire::FieldLevel::Command);

// A text is blank when it holds nothing but spaces (U+0020): a tab or a full-width space is
// text, as the forms have always had it.
bool isBlank(QStringView text);

} // namespace core
