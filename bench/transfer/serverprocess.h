#pragma once
// The server double as a process of its own, so that only the client's memory is measured
// here and the two sides do not share one process's allocator or threads.
#include <QProcess>
#include <QString>

namespace bench {

class ServerProcess {
public:
    ~ServerProcess();

    // Starts `program --port <free port> --data dataDir` and waits until it listens.
    // False (with the reason in error) when it did not come up within 10 s.
    bool start(const QString &program, const QString &dataDir, QString &error);
    void stop();
    quint16 port() const { return port_; }
    qint64 processId() const { return process_.processId(); }

private:
    bool startOnce(const QString &program, const QString &dataDir, QString &error);

    QProcess process_;
    quint16 port_ = 0;
};

} // namespace bench
