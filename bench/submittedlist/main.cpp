// bench_submittedlist [--rounds N]
// A submitted-files list reply of 10,000 and of 100,000 records: the time to check and split it
// (the floor), for the submission window's receive handler to take it into the list (its fill,
// and the repaint it asks for), and for a click on a title to sort the filled list, ascending and
// then descending. The window is the real one, shown (offscreen when there is no display), with
// no server behind it: the reply is handed to its receive handler as an arrival. Prints one
// figure a line as "name: value"; times in ms, the best of the rounds.
#include "listreply.h"

#include "core/programstate.h"
#include "core/services.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "submission/submissionwindow.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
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

void figure(const QString &name, double value, int decimals = 1)
{
    out() << name << ": " << QString::number(value, 'f', decimals) << Qt::endl;
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Round {
    double parse, fill, sortAscending, sortDescending;
};

constexpr double kNone = std::numeric_limits<double>::max();

// One round in a fresh window; the program state (and so the sort direction) is the run's.
Round runRound(core::ProgramState &state, const core::Services &services, const QByteArray &reply, int records)
{
    Round r{kNone, 0, 0, 0};
    int parsed = 0;
    // Its best of three, so that a first touch of fresh memory does not count as parsing.
    for (int i = 0; i < 3; ++i)
        r.parse = std::min(r.parse, milliseconds([&] { parsed = bench::parseSubmittedList(reply); }));

    submission::SubmissionWindow window(state.session, services, state.submission, nullptr);
    window.show();
    window.选择夹1->setEnabled(true);
    window.选择夹1->setCurrentIndex(1);
    QApplication::processEvents();
    platform::Grid &list = *window.显示表格;
    r.fill = milliseconds([&] {
        window.submissionReceiveHandler(wire::Arrival{1, reply});
        QApplication::processEvents();
    });
    if (parsed != records || list.gridRowCount() != records + 1)
        qFatal("bench_submittedlist: %d records parsed and %d rows filled of %d", parsed, list.gridRowCount() - 1,
               records);
    // A click on the submission-time title: the cursor moves there, the keys compare as texts.
    const auto click = [&] {
        list.setCursorCell(0, 2);
        window.onSubmittedHeaderClicked(2);
        QApplication::processEvents();
    };
    state.submission.submittedSortAscending = false;
    r.sortAscending = milliseconds(click);
    r.sortDescending = milliseconds(click);
    return r;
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
    options.process(app);
    const int rounds = std::max(1, options.value(QStringLiteral("rounds")).toInt());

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
    state->session.setReviewMode(QStringLiteral("一级审核"));

    for (const int records : {10000, 100000}) {
        const QByteArray reply = bench::submittedListReply(records);
        Round best{kNone, kNone, kNone, kNone};
        // The large list once: its fill and sort alone take seconds.
        for (int i = 0; i < (records > 10000 ? 1 : rounds); ++i) {
            const Round r = runRound(*state, services, reply, records);
            best = {std::min(best.parse, r.parse), std::min(best.fill, r.fill),
                    std::min(best.sortAscending, r.sortAscending), std::min(best.sortDescending, r.sortDescending)};
        }
        const QString n = QString::number(records);
        figure(QStringLiteral("reply_bytes_%1").arg(n), double(reply.size()), 0);
        figure(QStringLiteral("parse_ms_%1").arg(n), best.parse);
        figure(QStringLiteral("fill_ms_%1").arg(n), best.fill);
        figure(QStringLiteral("sort_click_ascending_ms_%1").arg(n), best.sortAscending);
        figure(QStringLiteral("sort_click_descending_ms_%1").arg(n), best.sortDescending);
        figure(QStringLiteral("fill_to_parse_ratio_%1").arg(n), best.fill / best.parse, 2);
        figure(QStringLiteral("sort_to_parse_ratio_%1").arg(n), best.sortAscending / best.parse, 2);
    }
    core::releaseProgramState(state);
    return 0;
}
