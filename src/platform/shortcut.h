#pragma once
// The desktop shortcut file: a .lnk on Windows, a Desktop Entry elsewhere.
#include <QByteArray>
#include <QString>

namespace platform {

// The Desktop Entry that starts `target` (a program path) under the name `name`.
QByteArray desktopEntry(const QString &name, const QString &target);

// Creates or replaces "<folder>/<name>.lnk" (Windows) or "<folder>/<name>.desktop" pointing at
// `target`. False when the name is not a plain file name or the file cannot be written.
bool writeDesktopShortcut(const QString &folder, const QString &name, const QString &target);

} // namespace platform
