/*
 * Stands in for the platform prompts. Every method records a Shown entry and runs onShown. The
 * methods that answer then take the next scripted answer from their own list.
 */
#include "support/scriptedprompts.h"

namespace testsupport {

namespace {
template <typename T> T takeFirstOr(QList<T> &answers, T none)
{
    // Consumes the answer it returns, so with questionAnswers {true} the first question gets true
    // and every later one the default false.
    return answers.isEmpty() ? none : answers.takeFirst();
}
} // namespace

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

void ScriptedPrompts::record(const Shown &s)
{
    shown.append(s);
    // onShown runs before the caller takes its answer, so it may still append the answer for the
    // prompt being shown.
    if (onShown)
        onShown(s);
}

void ScriptedPrompts::message(QWidget *, const QString &text, const QString &title)
{
    record({QStringLiteral("message"), text, title});
}

void ScriptedPrompts::error(QWidget *, const QString &text, const QString &title)
{
    record({QStringLiteral("error"), text, title});
}

bool ScriptedPrompts::question(QWidget *, const QString &text, const QString &title)
{
    record({QStringLiteral("question"), text, title});
    return takeFirstOr(questionAnswers, false);
}

void ScriptedPrompts::selfClosing(const QString &text, const QString &title, int ms, bool)
{
    record({QStringLiteral("selfClosing"), text, title, ms});
}

std::optional<QString> ScriptedPrompts::input(QWidget *, const QString &prompt, const QString &title,
                                              const QString &initial)
{
    record({QStringLiteral("input"), prompt, title, 0, initial});
    return takeFirstOr<std::optional<QString>>(inputAnswers, std::nullopt);
}

QString ScriptedPrompts::openFile(QWidget *, const QString &folder, const QString &)
{
    // The folder goes in text; the filter, like each method's parent, is not recorded.
    record({QStringLiteral("openFile"), folder, QString()});
    return takeFirstOr(openFileAnswers, QString());
}

QStringList ScriptedPrompts::openFiles(QWidget *, const QString &folder, const QString &)
{
    record({QStringLiteral("openFiles"), folder, QString()});
    return takeFirstOr(openFilesAnswers, QStringList());
}

} // namespace testsupport
