// bench_submission: 20 files of 10 MiB submitted through the submission window against the
// server double, with the system's own timings (20 ms polls), beside what the same file work
// costs without network or framing. Prints one figure a line as "name: value".
//
//     bench_submission [--files N] [--size-mib M] [--shot window.png]
#include "../transfer/limit.h"
#include "../transfer/procstat.h"

#include "platform/grid.h"
#include "submission/submissionwindow.h"
#include "support/submissioncontrols.h"
#include "support/testfiles.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {
// Flushes after each line, so every figure already printed survives a later failure and reaches a
// pipe at once.
void figure(const char *name, const QString &value)
{
    std::printf("%s: %s\n", name, value.toUtf8().constData());
    std::fflush(stdout);
}
void figure(const char *name, double value, int decimals = 1) { figure(name, QString::number(value, 'f', decimals)); }
// A negative reading gives "n/a"; otherwise KiB become MiB with one decimal, e.g. 15360 gives
// "15.0".
QString mib(qint64 kib) { return kib < 0 ? QStringLiteral("n/a") : QString::number(double(kib) / 1024.0, 'f', 1); }

// Runs the event loop as the program does (arrivals handled the moment they come), until the
// condition holds; QTest's waits sleep between their rounds, which would pace the upload.
bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // A local loop rather than a sleeping wait, so socket and timer events are handled as they
    // arrive while the condition is polled every 5 ms.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(5);
    // The single shot ends the wait at the timeout even if the condition never holds; its context
    // is the loop, so it cannot fire after the loop is gone.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Checked first so an already-true condition returns without entering the loop; the result is
    // read again after the loop, so a run that ends at the timeout still reports true when the
    // condition held by then.
    if (!condition())
        loop.exec();
    return condition();
}

// Writes the reason to stderr and returns 1, which main passes on as its exit code.
int fail(const QString &why)
{
    std::fprintf(stderr, "bench_submission: %s\n", why.toUtf8().constData());
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, since the platform plugin is chosen there; any platform
    // already set in the environment is overridden.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Number of files."),
                                         QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption sizeOption(QStringLiteral("size-mib"), QStringLiteral("Size of each file in MiB."),
                                        QStringLiteral("m"), QStringLiteral("10"));
    const QCommandLineOption shotOption(QStringLiteral("shot"), QStringLiteral("Save a picture of the window at the end."),
                                        QStringLiteral("png"));
    parser.addOptions({filesOption, sizeOption, shotOption});
    parser.process(app);
    // Text that is not a number reads as 0 and is caught by the check below; --size-mib 10 gives
    // 10485760 bytes.
    const int files = parser.value(filesOption).toInt();
    const qint64 size = parser.value(sizeOption).toLongLong() * 1024 * 1024;
    if (files <= 0 || size <= 0)
        return fail(QStringLiteral("--files and --size-mib must be positive"));

    testsupport::WindowFixture f;
    // Replaces the fixture's timing with a default-constructed one.
    f.timing = wire::Timing(); // the program's own polls and waits
    if (!f.loginAs(QStringLiteral("张老师")))
        return fail(QStringLiteral("the double has no user 张老师"));
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path = f.path(QStringLiteral("file%1.pdf").arg(i));
        // Seeds start at 1 and differ per file, so the files have different contents.
        if (!testfiles::writeFile(path, testfiles::noise(size, quint32(i + 1))))
            return fail(QStringLiteral("cannot write ") + path);
        paths << path;
    }
    figure("files", QString::number(files));
    figure("file_mib", double(size) / 1048576.0);

    submission::SubmissionWindow w(f.session(), f.services, f.state->submission, nullptr);
    const testsupport::SubmissionControls ui(w);
    if (!testsupport::ProgramFixture::waitFor([&] { return ui.选择夹1->isEnabled(); }))
        return fail(QStringLiteral("no column tree"));
    // Queued before the import click so the import's file prompt is answered with these paths.
    f.prompts.openFilesAnswers << paths;
    ui.导入按钮->click();
    platform::Grid *g = ui.高级表格1;
    // Row 0 is the title row, so only the imported rows get columns 1 to 5 filled.
    for (int r = 1; r < g->gridRowCount(); ++r) {
        g->setCellText(r, 1, QStringLiteral("教学资源"));
        g->setCellText(r, 2, QStringLiteral("语文"));
        g->setCellText(r, 3, QStringLiteral("一年级"));
        g->setCellText(r, 4, QStringLiteral(".pdf"));
        g->setCellText(r, 5, QStringLiteral("李主任"));
    }
    // Read after the files and window exist and before submitting, so peak_over_idle covers the
    // submission and the limit runs.
    const qint64 idleKib = bench::statusKib("VmRSS");
    // Answers the question the submit click asks with yes.
    f.prompts.questionAnswers = {true};
    QElapsedTimer t;
    t.start();
    ui.提交->click();
    // The submit button coming back enabled marks the end; the wait is capped at 600000 ms, ten
    // minutes.
    if (!runUntil([&] { return ui.提交->isEnabled(); }, 600000))
        return fail(QStringLiteral("the submission did not end"));
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    int registered = 0;
    // A file counts only when its row's column 2 shows exactly the success text.
    for (int i = 0; i < ui.下载框->topLevelItemCount(); ++i)
        registered += ui.下载框->topLevelItem(i)->text(2) == QStringLiteral("已上传并登记，OK！") ? 1 : 0;
    figure("registered", QString::number(registered));
    // Saved before the registered check, so a failed run still leaves its picture.
    if (parser.isSet(shotOption))
        w.grab().save(parser.value(shotOption));
    if (registered != files)
        return fail(QStringLiteral("only %1 of %2 files registered").arg(registered).arg(files));
    const double total = double(size) * files;
    // Decimal megabytes per second: 20 files of 10485760 bytes in 10 s give 20.97.
    const double rate = total / seconds / 1e6;
    figure("submit_s", seconds, 2);
    figure("submit_mb_s", rate);

    double limitSeconds = 0;
    for (int i = 0; i < files; ++i) {
        // Every run overwrites the same limit.bin; the times of all files are summed.
        const double s = bench::runLimit(paths.at(i), f.path(QStringLiteral("limit.bin")));
        if (s < 0)
            return fail(QStringLiteral("the limit run could not read or write its files"));
        limitSeconds += s;
    }
    const double limitRate = total / limitSeconds / 1e6;
    figure("limit_mb_s", limitRate);
    // A zero limit rate prints 0 instead of dividing by it.
    figure("submit_ratio", limitRate > 0 ? rate / limitRate : 0, 2);
    // VmHWM is the process's peak since it started, so it includes the submission and the limit
    // runs.
    const qint64 peakKib = bench::statusKib("VmHWM");
    figure("idle_rss_mib", mib(idleKib));
    figure("peak_rss_mib", mib(peakKib));
    figure("peak_over_idle_mib", idleKib < 0 || peakKib < 0 ? QStringLiteral("n/a") : mib(peakKib - idleKib));
    return 0;
}
