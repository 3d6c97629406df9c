#pragma once
// Message boxes, the self-closing box, the input box and the file dialogs, behind one interface
// so that tests can answer them. Every window takes its Prompts from outside.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

class Prompts {
public:
    virtual ~Prompts() = default;

    // Plain box: OK button, no icon; an empty title means none of its own.
    virtual void message(QWidget *parent, const QString &text, const QString &title = {}) = 0;
    // Box with the error icon.
    virtual void error(QWidget *parent, const QString &text, const QString &title) = 0;
    // Yes/No box with the question icon; true when Yes was chosen.
    virtual bool question(QWidget *parent, const QString &text, const QString &title) = 0;
    // Information box without owner that closes itself after `ms` (OK closes it earlier).
    virtual void selfClosing(const QString &text, const QString &title, int ms, bool informationIcon) = 0;
    // Input box; nullopt when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                         const QString &initial) = 0;
    // Open-file dialogs; empty when nothing was chosen. Paths are full paths.
    virtual QString openFile(QWidget *parent, const QString &folder, const QString &filter = {}) = 0;
    virtual QStringList openFiles(QWidget *parent, const QString &folder, const QString &filter = {}) = 0;
};

// The real boxes and dialogs (QMessageBox, QInputDialog, QFileDialog).
class QtPrompts : public Prompts {
public:
    void message(QWidget *parent, const QString &text, const QString &title = {}) override;
    void error(QWidget *parent, const QString &text, const QString &title) override;
    bool question(QWidget *parent, const QString &text, const QString &title) override;
    void selfClosing(const QString &text, const QString &title, int ms, bool informationIcon) override;
    std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &initial) override;
    QString openFile(QWidget *parent, const QString &folder, const QString &filter = {}) override;
    QStringList openFiles(QWidget *parent, const QString &folder, const QString &filter = {}) override;
};

// For tests: records every prompt shown and gives scripted answers in order. With nothing
// scripted, a question answers No, an input is cancelled and a file dialog chooses nothing.
class ScriptedPrompts : public Prompts {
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

} // namespace platform
