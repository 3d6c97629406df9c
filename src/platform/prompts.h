#pragma once
// Message boxes, the self-closing box, the input box and the file dialogs, behind one interface
// so that tests can answer them. Every window takes its Prompts from outside.
#include <QString>
#include <QStringList>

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

// The real boxes and dialogs (QMessageBox, QInputDialog, QFileDialog). Every text is shown as
// plain text: names and texts from the server must never be read as markup. Tests use the
// scripted prompts of tests/support.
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

} // namespace platform
