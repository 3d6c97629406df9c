/*
 * Carries out the shell's desktop actions through Qt's process and desktop services: opening files
 * and web addresses, starting programs detached, launching a text editor or calculator, and
 * placing a desktop shortcut. Each method returns false without acting when its input is empty or
 * refused, and otherwise passes on the success reported by the underlying call.
 */
#include "platform/shell.h"

#include "platform/shortcut.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace platform {

RealShell::RealShell(QString desktopFolder) : desktopFolder_(std::move(desktopFolder)) {}

bool RealShell::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool RealShell::openUrl(const QString &url)
{
    // The address comes from the server. Only web pages are opened, so that an address can never
    // start a local program or open a file through the desktop's handlers.
    const QUrl u = QUrl::fromUserInput(url.trimmed());
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return false;
    return QDesktopServices::openUrl(u);
}

bool RealShell::startProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    // Started from its own folder, as the updater and the client expect.
    const QFileInfo info(program);
    // An absolute "/opt/x/upd" runs with "/opt/x" as its working folder; a relative program gets
    // an empty folder and so starts in the current one.
    const QString folder = info.isAbsolute() ? info.absolutePath() : QString();
    return QProcess::startDetached(program, arguments, folder);
}

bool RealShell::startTool(Tool tool)
{
#ifdef Q_OS_WIN
    return QProcess::startDetached(tool == Tool::Notepad ? QStringLiteral("notepad.exe")
                                                         : QStringLiteral("calc.exe"),
                                   {});
#else
    static const QStringList editors = {
        QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
        QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"),
        QStringLiteral("pluma"), QStringLiteral("featherpad"), QStringLiteral("leafpad"),
        QStringLiteral("TextEdit")};
    static const QStringList calculators = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
        QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc"),
        QStringLiteral("Calculator")};
    // The first name found on the search path is started, in list order; if none is found nothing
    // starts and the result is false.
    for (const QString &name : tool == Tool::Notepad ? editors : calculators) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return QProcess::startDetached(found, {});
    }
    return false;
#endif
}

bool RealShell::createDesktopShortcut(const QString &name, const QString &target)
{
    QString folder = desktopFolder_;
    // An empty folder given at construction falls back to the user's standard desktop location.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return writeDesktopShortcut(folder, name, target);
}

} // namespace platform
