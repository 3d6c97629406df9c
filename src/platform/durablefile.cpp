#include "platform/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_WIN

namespace {
const wchar_t *nativePath(const QString &path) { return reinterpret_cast<const wchar_t *>(path.utf16()); }
} // namespace

bool syncToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
    // A second handle on the same file flushes the file's data, whoever wrote it.
    const QString path = QDir::toNativeSeparators(file.fileName());
    const HANDLE h = CreateFileW(nativePath(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return flushed;
}

bool replaceFile(const QString &from, const QString &to)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    return MoveFileExW(nativePath(source), nativePath(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
}

#else

namespace {

int retried(int (*call)(int), int fd)
{
    int r = 0;
    do {
        r = call(fd);
    } while (r != 0 && errno == EINTR);
    return r;
}

} // namespace

bool syncToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
    const int fd = file.handle();
    if (fd < 0)
        return false;
    if (retried(::fsync, fd) == 0)
        return true;
    // Some file systems cannot be forced at all; nothing more can be done there.
    return errno == EINVAL || errno == ENOTSUP;
}

bool replaceFile(const QString &from, const QString &to)
{
    // rename() replaces an existing target in one step: no instant without `to`.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The new name lives in the folder: until the folder reaches the disk, a power cut may still
    // find the old file there (whole, but old).
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        retried(::fsync, dir);
        ::close(dir);
    }
    return true;
}

#endif

} // namespace platform
