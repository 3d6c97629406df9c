// bench_transfer [--size-mib N] [--docserver PATH] [--work-dir DIR]
// Uploads one file through the client's transfer code to the server double (a separate
// process on loopback), downloads it back and checks that the copy is the original, then does
// the same file work without network or framing as the limit. Prints one figure a line as
// "name: value". Exit code 1 when a transfer fails or the copy differs, 2 on bad options or
// set-up.
#include "limit.h"
#include "procstat.h"
#include "serverprocess.h"
#include "testfile.h"
#include "transferclient.h"

#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

void figure(const char *name, const QString &value) { out() << name << ": " << value << Qt::endl; }
void figure(const char *name, double value, int decimals = 1)
{
    figure(name, QString::number(value, 'f', decimals));
}

// Memory in MiB from KiB, or "n/a" where the system does not say.
QString mib(qint64 kib) { return kib < 0 ? QStringLiteral("n/a") : QString::number(double(kib) / 1024.0, 'f', 1); }

// CPU seconds between two readings, or "n/a".
QString cpuFigure(double before, double after)
{
    return before < 0 || after < 0 ? QStringLiteral("n/a") : QString::number(after - before, 'f', 2);
}

int fail(const QString &why, int code = 1)
{
    QTextStream(stderr) << "bench_transfer: " << why << Qt::endl;
    return code;
}

double megabytesPerSecond(qint64 bytes, double seconds) { return seconds > 0 ? double(bytes) / 1e6 / seconds : 0; }

// The double's demo document that the upload replaces and the download reads back. The
// document form names its columns and file name, which decide where the server stores it.
const char *const kColumn1 = "教学资源";
const char *const kColumn2 = "数学";
const char *const kFileName = "教学计划汇编.pdf";
const char *const kUser = "张老师";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_transfer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Upload and download throughput and client memory."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size-mib"), QStringLiteral("Size of the test file in MiB."),
                                        QStringLiteral("N"), QStringLiteral("256"));
    const QCommandLineOption serverOption(QStringLiteral("docserver"), QStringLiteral("The server double program."),
                                          QStringLiteral("PATH"), QStringLiteral(DOCSERVER_PROGRAM_PATH));
    const QCommandLineOption workOption(QStringLiteral("work-dir"),
                                        QStringLiteral("Folder for the files (default: a new temporary folder)."),
                                        QStringLiteral("DIR"));
    parser.addOptions({sizeOption, serverOption, workOption});
    parser.process(app);

    bool sizeOk = false;
    const double sizeMib = parser.value(sizeOption).toDouble(&sizeOk);
    // The wire counts a file's size in 32 bits.
    if (!sizeOk || sizeMib < 0 || sizeMib >= 2048)
        return fail(QStringLiteral("--size-mib wants a number from 0 to below 2048"), 2);
    const qint64 size = qint64(sizeMib * 1024 * 1024);

    const QDir parent = parser.isSet(workOption) ? QDir(parser.value(workOption)) : QDir::temp();
    QTemporaryDir temporary(parent.filePath(QStringLiteral("bench_transfer-XXXXXX")));
    if (!temporary.isValid())
        return fail(QStringLiteral("cannot create a temporary folder: ") + temporary.errorString(), 2);
    const QDir work(temporary.path());
    const QString tempFolder = work.filePath(QStringLiteral("client/TEMP"));
    const QString serverData = work.filePath(QStringLiteral("server"));
    if (!QDir().mkpath(tempFolder) || !QDir().mkpath(serverData))
        return fail(QStringLiteral("cannot create folders in ") + work.path(), 2);

    bench::TestFile original;
    if (!bench::writeTestFile(work.filePath(QStringLiteral("original.bin")), size, original))
        return fail(QStringLiteral("cannot write the test file in ") + work.path(), 2);
    figure("file_bytes", QString::number(size));
    figure("file_mib", sizeMib, 1);
    figure("content", bench::describeTestContent());

    bench::ServerProcess server;
    QString error;
    if (!server.start(parser.value(serverOption), serverData, error))
        return fail(error, 2);
    bench::TransferClient client;
    if (!client.connectTo(server.port()))
        return fail(QStringLiteral("cannot connect to the server on port %1").arg(server.port()), 2);

    const qint64 idleKib = bench::statusKib("VmRSS");

    const QByteArray announcement = wire::uploadAnnouncement({QByteArray::number(size), wire::gbk(kFileName),
                                                              QByteArrayLiteral("0"), wire::gbk(kColumn1),
                                                              wire::gbk(kColumn2), QByteArrayLiteral(" "),
                                                              wire::gbk(kUser)});
    // Where the time goes: the exchange is serial, one chunk in flight, so the two sides' CPU
    // seconds add up to about the transfer's time unless one of them waits.
    double clientCpu = bench::cpuSeconds(), serverCpu = bench::cpuSeconds(server.processId());
    const bench::TransferResult up = client.upload(original.path, announcement);
    if (!up.ok)
        return fail(QStringLiteral("upload: ") + up.error);
    const double uploadRate = megabytesPerSecond(size, up.seconds);
    figure("upload_mb_s", uploadRate);
    figure("upload_client_cpu_s", cpuFigure(clientCpu, bench::cpuSeconds()));
    figure("upload_server_cpu_s", cpuFigure(serverCpu, bench::cpuSeconds(server.processId())));

    // By its path on the server; the number 0 names no file.
    const QByteArray request = wire::gbk("请求下载≌") + wire::gbk(kColumn1) + '\\' + wire::gbk(kColumn2) + '\\'
        + wire::gbk(kFileName) + wire::gbk("≌提交者≌0≌") + wire::gbk(kUser);
    const QString fileName = QString::fromUtf8(kFileName);
    clientCpu = bench::cpuSeconds();
    serverCpu = bench::cpuSeconds(server.processId());
    const bench::TransferResult down = client.download(tempFolder, fileName, request);
    if (!down.ok)
        return fail(QStringLiteral("download: ") + down.error);
    const double downloadRate = megabytesPerSecond(size, down.seconds);
    figure("download_mb_s", downloadRate);
    figure("download_client_cpu_s", cpuFigure(clientCpu, bench::cpuSeconds()));
    figure("download_server_cpu_s", cpuFigure(serverCpu, bench::cpuSeconds(server.processId())));
    const QByteArray copyDigest = bench::fileDigest(QDir(tempFolder).filePath(fileName));
    if (copyDigest != original.digest)
        return fail(QStringLiteral("the downloaded copy differs from the original (%1, expected %2)")
                        .arg(QString::fromLatin1(copyDigest), QString::fromLatin1(original.digest)));
    figure("download_identical", QStringLiteral("yes"));

    const double limitSeconds = bench::runLimit(original.path, work.filePath(QStringLiteral("limit.bin")));
    if (limitSeconds < 0)
        return fail(QStringLiteral("the limit run could not read or write its files"), 2);
    const double limitRate = megabytesPerSecond(size, limitSeconds);
    figure("limit_mb_s", limitRate);
    figure("upload_ratio", limitRate > 0 ? uploadRate / limitRate : 0, 2);
    figure("download_ratio", limitRate > 0 ? downloadRate / limitRate : 0, 2);

    const qint64 peakKib = bench::statusKib("VmHWM");
    figure("idle_rss_mib", mib(idleKib));
    figure("peak_rss_mib", mib(peakKib));
    figure("peak_over_idle_mib", idleKib < 0 || peakKib < 0 ? QStringLiteral("n/a") : mib(peakKib - idleKib));
    return 0;
}
