/*
 * Resolves names inside the program folder.
 */
#include "core/services.h"

#include <QDir>

namespace core {

QString Services::path(const QString &name) const { return QDir(programDir).filePath(name); }

QString Services::tempFolder() const { return path(QStringLiteral("TEMP")); }

} // namespace core
