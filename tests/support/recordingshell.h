#pragma once
// A shell for tests: records each call as one line ("openFile <path>", "openUrl <url>",
// "startProgram <program> <args…>", "startTool notepad|calculator",
// "createDesktopShortcut <name> <target>") and succeeds.
#include "platform/shell.h"

#include <QStringList>

namespace testsupport {

class RecordingShell : public platform::Shell {
public:
    QStringList calls;
    bool openFile(const QString &path) override;
    bool openUrl(const QString &url) override;
    bool startProgram(const QString &program, const QStringList &arguments = {}) override;
    bool startTool(Tool tool) override;
    bool createDesktopShortcut(const QString &name, const QString &target) override;
};

} // namespace testsupport
