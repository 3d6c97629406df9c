#pragma once
// Prompts for tests: records every prompt shown and gives scripted answers in order. With
// nothing scripted, a question answers No, an input is cancelled and a file dialog chooses
// nothing.
#include "platform/prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace testsupport {

class ScriptedPrompts : public platform::Prompts {
public:
    struct Shown {
        QString kind; // "message", "error", "question", "selfClosing", "input", "openFile", "openFiles"
        QString text; // the box's text, the input's prompt or the dialog's folder
        QString title;
        int ms = 0;   // selfClosing only
        QString initial{}; // input only: the text the box offers
    };

    QList<Shown> shown;
    QList<bool> questionAnswers;
    QList<std::optional<QString>> inputAnswers;
    QList<QString> openFileAnswers;
    QList<QStringList> openFilesAnswers;
    // Runs when a box is shown, after it is recorded (e.g. to check the state at that moment).
    std::function<void(const Shown &)> onShown;

    QStringList texts() const; // the texts of every shown prompt, in order

    void message(QWidget *parent, const QString &text, const QString &title = {}) override;
    void error(QWidget *parent, const QString &text, const QString &title) override;
    bool question(QWidget *parent, const QString &text, const QString &title) override;
    void selfClosing(const QString &text, const QString &title, int ms, bool informationIcon) override;
    std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &initial) override;
    QString openFile(QWidget *parent, const QString &folder, const QString &filter = {}) override;
    QStringList openFiles(QWidget *parent, const QString &folder, const QString &filter = {}) override;

private:
    void record(const Shown &s);
};

} // namespace testsupport
