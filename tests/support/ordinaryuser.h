#pragma once
// The test acting as an ordinary user before a folder that user may not change, as where an
// administrator installed the program. The tests run as root, whom a folder's rights do not
// stop: as root, the effective user and group become "nobody" while an OrdinaryUser lives; as
// an ordinary user, the folder's rights alone do it. POSIX only.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace testsupport {

inline bool setFileMode(const QString &path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

class OrdinaryUser {
public:
    // `folder` takes reading and entering only, from everyone, until this ends.
    explicit OrdinaryUser(QString folder)
        : folder_(std::move(folder))
    {
        struct stat st {};
        if (::stat(QFile::encodeName(folder_).constData(), &st) != 0)
            return;
        oldMode_ = st.st_mode & 07777;
        if (!setFileMode(folder_, 0555))
            return;
        folderChanged_ = true;
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            if (::setegid(gid) != 0)
                return;
            if (::seteuid(uid) != 0) {
                [[maybe_unused]] const int back = ::setegid(0);
                return;
            }
            dropped_ = true;
        }
        QFile probe(folder_ + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.remove();
            return;
        }
        refused_ = true;
    }

    ~OrdinaryUser()
    {
        if (dropped_) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
        if (folderChanged_)
            setFileMode(folder_, oldMode_);
    }

    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // True when this process now acts as a user whom the folder refuses new files. Without it a
    // test would show nothing: it fails then, never skips.
    bool refusedNewFiles() const { return refused_; }

private:
    QString folder_;
    mode_t oldMode_ = 0700;
    bool folderChanged_ = false;
    bool dropped_ = false;
    bool refused_ = false;
};

} // namespace testsupport
