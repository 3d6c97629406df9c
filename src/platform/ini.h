#pragma once
// GBK INI files with Chinese section and key names, one entry at a time.
#include <QString>

namespace platform {

// The value of [section] key, or `fallback` when the file, the section or the key is missing.
QString readIni(const QString &path, const QString &section, const QString &key,
                const QString &fallback = {});

// Sets [section] key=value, keeping every other line, comment and the order of the file;
// creates the section or the file when missing. Written atomically where the folder takes a
// new file, else in place; false when it failed.
bool writeIni(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace platform
