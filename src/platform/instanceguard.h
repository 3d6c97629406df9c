#pragma once
// One client per user. The first client holds a lock file named after the marker and listens on
// a local socket of the same name; a later client finds the lock held, asks the first one to
// bring its main window forward and ends. A lock left by a client that crashed is taken over,
// so a crash never blocks the next start.
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace platform {

inline constexpr const char *kInstanceMarkerName = "2DD461A9-BAAB-4c3c-969A-D1E8C3195C81";
inline constexpr int kInstanceMarkerValue = 15935700;

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // `folder` holds the lock and the socket; empty means the user's own runtime folder.
    explicit InstanceGuard(const QString &folder = {}, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // True when another client holds the lock. Otherwise this guard holds it from now on. A lock
    // that cannot be taken for any other reason (no such folder, no rights) counts as no other
    // client, so the program still starts.
    bool instanceMarkerExists();

    // Listens for the requests of later clients and answers each by restoring `window` if it is
    // minimised and raising it. Only while this guard holds the lock.
    bool markInstanceWindow(QWidget *window);

    // Asks the running client to restore and raise its main window. False when no client
    // listens (for instance, one that has not reached markInstanceWindow yet).
    bool activateRunningInstance(int timeoutMs = 2000) const;

    bool holdsLock() const;
    QString lockFilePath() const;
    QString serverName() const;

    // Brings a window of this process forward: restored if minimised, raised and activated.
    static void bringForward(QWidget *window);

    static QString defaultFolder();

private:
    void onConnection();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace platform
