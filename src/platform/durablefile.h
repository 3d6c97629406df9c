#pragma once
// Putting a whole new file in place of an old one so that a crash or a power cut finds either
// the old file or the new one under its name, never none and never part of one.
class QFileDevice;
class QString;

namespace platform {

// Forces what was written to the open file, and its rights, down to the disk. True as well on a
// file system that has no way to do so.
bool syncToDisk(QFileDevice &file);

// Renames `from` over `to` in one step, replacing `to` where it exists, and forces the folder's
// new entry to disk where the system allows. False (both files as they were) when it failed.
bool replaceFile(const QString &from, const QString &to);

} // namespace platform
