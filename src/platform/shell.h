#pragma once
// What the client asks of the desktop: open a file or page with its program, start a program,
// the tools, the desktop shortcut. Never through a command line interpreted by a shell.
#include <QString>
#include <QStringList>

namespace platform {

class Shell {
public:
    enum class Tool { Notepad, Calculator };
    virtual ~Shell() = default;

    // Opens a file with the program associated with it; does not wait.
    virtual bool openFile(const QString &path) = 0;
    // Opens a web address in the browser; does not wait.
    virtual bool openUrl(const QString &url) = 0;
    // Starts a program file detached, with arguments as a list; does not wait.
    virtual bool startProgram(const QString &program, const QStringList &arguments = {}) = 0;
    // Starts the platform's own text editor or calculator; does not wait.
    virtual bool startTool(Tool tool) = 0;
    // Creates or replaces the desktop shortcut `name` (without extension) to `target`.
    virtual bool createDesktopShortcut(const QString &name, const QString &target) = 0;
};

class RealShell : public Shell {
public:
    // Where the desktop shortcut goes; empty means the user's desktop folder.
    explicit RealShell(QString desktopFolder = {});
    bool openFile(const QString &path) override;
    bool openUrl(const QString &url) override;
    bool startProgram(const QString &program, const QStringList &arguments = {}) override;
    bool startTool(Tool tool) override;
    bool createDesktopShortcut(const QString &name, const QString &target) override;

private:
    QString desktopFolder_;
};

} // namespace platform
