// bench_submittedlist [--rounds N]
// A submitted-files list reply of 10,000 and of 100,000 records: the time to check and split it
// (the floor), to fill the list grid from it as the window does, and to sort the filled list by
// a header click, ascending and then descending. The grid is shown (offscreen when there is no
// display), as in the window. Prints one figure a line as "name: value"; times in ms, the best
// of the rounds.
#include "listfill.h"

#include "platform/grid.h"
#include "submission/submittedlist.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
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

// One round on a fresh grid; returns {parse, fill, ascending click, descending click}.
struct Round {
    double parse, fill, sortAscending, sortDescending;
};

Round runRound(const QByteArray &reply, int records)
{
    Round r{std::numeric_limits<double>::max(), 0, 0, 0};
    int parsed = 0;
    // The parse is short next to the rest: its best of three, so that a first touch of fresh
    // memory does not count as parsing.
    for (int i = 0; i < 3; ++i)
        r.parse = std::min(r.parse, milliseconds([&] { parsed = bench::parseSubmittedList(reply); }));
    platform::Grid grid;
    bench::setUpListGrid(grid);
    grid.resize(1101, 552);
    grid.show();
    QApplication::processEvents();
    int filled = 0;
    r.fill = milliseconds([&] {
        filled = bench::fillSubmittedList(grid, reply);
        QApplication::processEvents(); // the repaint the fill asks for
    });
    if (parsed != records || filled != records)
        qFatal("bench_submittedlist: %d records parsed and %d filled of %d", parsed, filled, records);
    bool ascending = false;
    // The click on the submission-time title: the cursor moves there, the keys are texts.
    grid.setCursorCell(0, 2);
    r.sortAscending = milliseconds([&] {
        submission::onSubmittedHeaderClicked(grid, 2, ascending);
        QApplication::processEvents();
    });
    r.sortDescending = milliseconds([&] {
        submission::onSubmittedHeaderClicked(grid, 2, ascending);
        QApplication::processEvents();
    });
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

    for (const int records : {10000, 100000}) {
        const QByteArray reply = bench::submittedListReply(records);
        Round best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        // The large list once: its sort alone takes seconds.
        for (int i = 0; i < (records > 10000 ? 1 : rounds); ++i) {
            const Round r = runRound(reply, records);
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
    return 0;
}
