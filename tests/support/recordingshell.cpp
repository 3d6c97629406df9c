/*
 * Stands in for the platform shell: each call appends one line to calls and returns true, so tests
 * compare that list instead of opening or starting anything.
 */
#include "support/recordingshell.h"

namespace testsupport {

bool RecordingShell::openFile(const QString &path)
{
    calls << QStringLiteral("openFile ") + path;
    return true;
}

bool RecordingShell::openUrl(const QString &url)
{
    calls << QStringLiteral("openUrl ") + url;
    return true;
}

bool RecordingShell::startProgram(const QString &program, const QStringList &arguments)
{
    // Program and arguments are joined by spaces: "a" with {"-x","y"} records "startProgram a -x
    // y".
    calls << (QStringList{QStringLiteral("startProgram"), program} + arguments).join(u' ');
    return true;
}

bool RecordingShell::startTool(Tool tool)
{
    calls << (tool == Tool::Notepad ? QStringLiteral("startTool notepad") : QStringLiteral("startTool calculator"));
    return true;
}

bool RecordingShell::createDesktopShortcut(const QString &name, const QString &target)
{
    calls << QStringLiteral("createDesktopShortcut ") + name + u' ' + target;
    return true;
}

} // namespace testsupport
