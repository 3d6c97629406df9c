#include "procstat.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace bench {

namespace {
QString procFile(qint64 pid, const char *name)
{
    return QStringLiteral("/proc/%1/%2").arg(pid > 0 ? QString::number(pid) : QStringLiteral("self"),
                                             QString::fromLatin1(name));
}
} // namespace

qint64 statusKib(const char *field)
{
    QFile status(procFile(0, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    // /proc files report a size of 0, so read them line by line to the end.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib : -1;
    }
    return -1;
}

double cpuSeconds(qint64 pid)
{
#ifdef Q_OS_LINUX
    QFile stat(procFile(pid, "stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readLine();
    // The program name in brackets may hold spaces; the fields after it start with field 3.
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    bool userOk = false, systemOk = false;
    const double user = fields.value(11).toDouble(&userOk);   // field 14, utime
    const double system = fields.value(12).toDouble(&systemOk); // field 15, stime
    const long ticks = sysconf(_SC_CLK_TCK);
    if (close < 0 || !userOk || !systemOk || ticks <= 0)
        return -1;
    return (user + system) / double(ticks);
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

} // namespace bench
