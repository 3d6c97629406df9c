// bench_submittedlist [--rounds N]
// List replies taken into the real windows' list grids and sorted there: the submitted-files list
// of 10,000, 100,000 and 200,000 records and the review list of 10,000. For each: the time to
// check and split the reply (the floor), for the window's receive handler to take it into the
// list (its fill, and the repaint it asks for), for a click on a title to sort the filled list
// (ascending, then descending), and the peak resident memory of that work (the reply included,
// the floor not). Each list runs in a process of its own, started from this one, so that its peak
// is its own. The windows are shown (offscreen when
// there is no display), with no server behind them: a reply is handed to the receive handler as
// an arrival. Prints one figure a line as "name: value"; times in seconds, the best of the rounds.
#include "listreply.h"

#include "../transfer/procstat.h"
#include "core/programstate.h"
#include "core/services.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "review/reviewwindow.h"
#include "submission/submissionwindow.h"
#include "support/controls.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

void figure(const QString &name, double value, int decimals = 3)
{
    out() << name << ": " << QString::number(value, 'f', decimals) << Qt::endl;
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

struct Round {
    double fill, sortAscending, sortDescending;
};

constexpr double kNone = std::numeric_limits<double>::max();

Round best(const Round &a, const Round &b)
{
    return {std::min(a.fill, b.fill), std::min(a.sortAscending, b.sortAscending),
            std::min(a.sortDescending, b.sortDescending)};
}

// The filled list sorted by a click on the submission-time title, twice: the cursor moves there
// first, as a click does, so the keys compare as texts.
void clickTitle(Round &r, platform::Grid &list, bool &sortAscending)
{
    const auto click = [&] {
        list.setCursorCell(0, 2);
        Q_EMIT list.headerClicked(2);
        QApplication::processEvents();
    };
    sortAscending = false;
    r.sortAscending = seconds(click);
    r.sortDescending = seconds(click);
}

void checkFilled(const platform::Grid &list, int records)
{
    if (list.gridRowCount() != records + 1)
        qFatal("bench_submittedlist: %d rows filled of %d", list.gridRowCount() - 1, records);
}

// One round in a fresh window; the program state (and so the sort direction) is the run's.
Round submittedRound(core::ProgramState &state, const core::Services &services, const QByteArray &reply,
                     int records)
{
    Round r{};
    submission::SubmissionWindow window(state.session, services, state.submission, nullptr);
    window.show();
    // The controls by their names, as a user's tools find them.
    auto *tabs = testsupport::control<QTabWidget>(window, "选择夹1");
    tabs->setEnabled(true);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    platform::Grid &list = *testsupport::control<platform::Grid>(window, "显示表格");
    r.fill = seconds([&] {
        window.submissionReceiveHandler(wire::Arrival{1, reply});
        QApplication::processEvents();
    });
    checkFilled(list, records);
    clickTitle(r, list, state.submission.submittedSortAscending);
    return r;
}

Round reviewRound(core::ProgramState &state, const core::Services &services, const QByteArray &reply, int records)
{
    Round r{};
    review::ReviewWindow window(state.session, services, state.review, nullptr);
    window.show();
    QApplication::processEvents();
    platform::Grid &list = *testsupport::control<platform::Grid>(window, "显示表格");
    r.fill = seconds([&] {
        window.reviewReceiveHandler(wire::Arrival{1, reply});
        QApplication::processEvents();
    });
    checkFilled(list, records);
    clickTitle(r, list, state.review.reviewSortAscending);
    return r;
}

// One list in this process: its figures, named after the list and its record count.
int runList(const QString &kind, int records, int rounds)
{
    // A port on loopback that nobody listens on: the window's connect is refused at once and it
    // sends nothing.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    QTemporaryDir folder;
    platform::QtPrompts prompts;
    platform::RealShell shell(folder.path());
    const wire::Timing timing;
    const core::Services services{prompts, shell, timing, folder.path()};
    auto state = core::createProgramState();
    state->session.setServerAddress(QStringLiteral("127.0.0.1"));
    state->session.setServerPort(closedPort);
    state->session.setReviewMode(QStringLiteral("二级审核"));
    state->session.setReviewLevel(QStringLiteral("一级审核"));

    const bool review = kind == QLatin1String("review");
    const QByteArray reply = review ? bench::reviewListReply(records) : bench::submittedListReply(records);
    Round b{kNone, kNone, kNone};
    for (int i = 0; i < rounds; ++i)
        b = best(b, review ? reviewRound(*state, services, reply, records)
                           : submittedRound(*state, services, reply, records));
    core::releaseProgramState(state);
    // The peak of the windows' work, before the floor's own splitting adds to it.
    const qint64 peakKib = bench::statusKib("VmHWM");
    double parse = kNone;
    if (!review) {
        // Its best of three, so that a first touch of fresh memory does not count as parsing.
        for (int i = 0; i < 3; ++i)
            parse = std::min(parse, seconds([&] {
                                 if (bench::parseSubmittedList(reply) != records)
                                     qFatal("bench_submittedlist: the reply does not parse");
                             }));
    }

    const QString n = QString::number(records);
    const QString prefix = review ? QStringLiteral("review_") : QString();
    figure(prefix + QStringLiteral("reply_bytes_") + n, double(reply.size()), 0);
    if (!review) {
        figure(QStringLiteral("parse_s_") + n, parse);
        figure(QStringLiteral("fill_to_parse_ratio_") + n, b.fill / parse, 1);
    }
    figure(prefix + QStringLiteral("fill_s_") + n, b.fill);
    figure(prefix + QStringLiteral("sort_s_") + n, b.sortAscending);
    figure(prefix + QStringLiteral("sort_descending_s_") + n, b.sortDescending);
    if (peakKib < 0)
        out() << prefix << "peak_mib_" << n << ": n/a" << Qt::endl;
    else
        figure(prefix + QStringLiteral("peak_mib_") + n, double(peakKib) / 1024.0, 1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds at 10,000 records (default 3)."),
                       QStringLiteral("n"), QStringLiteral("3")});
    options.addOption({QStringLiteral("list"), QStringLiteral("Run one list here: submitted or review."),
                       QStringLiteral("kind")});
    options.addOption({QStringLiteral("records"), QStringLiteral("The records of that one list."),
                       QStringLiteral("n")});
    options.process(app);
    const int rounds = std::max(1, options.value(QStringLiteral("rounds")).toInt());

    if (options.isSet(QStringLiteral("list")))
        return runList(options.value(QStringLiteral("list")), options.value(QStringLiteral("records")).toInt(),
                       rounds);

    const QList<std::pair<QString, int>> lists = {{QStringLiteral("submitted"), 10000},
                                                  {QStringLiteral("submitted"), 100000},
                                                  {QStringLiteral("submitted"), 200000},
                                                  {QStringLiteral("review"), 10000}};
    for (const auto &[kind, records] : lists) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The large lists once: their fill and sort alone take long enough to measure.
        const int childRounds = records > 10000 ? 1 : rounds;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--list"), kind, QStringLiteral("--records"), QString::number(records),
                     QStringLiteral("--rounds"), QString::number(childRounds)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            out() << "bench_submittedlist: the " << kind << " list of " << records << " records failed" << Qt::endl;
            return 1;
        }
    }
    return 0;
}
