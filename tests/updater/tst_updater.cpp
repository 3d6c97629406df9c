// The updater's install step, its sequence and its window, on a temporary program folder.
#include "updater/install.h"
#include "updater/sequence.h"
#include "updater/updaterwindow.h"
#include "support/testfiles.h"

#include "wire/digest.h"
#include "wire/timing.h"
#include "wire/zerobomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using updater::InstallResult;
using updater::SwapPoint;

using testfiles::readAll;

namespace {

// The installed client before any update; rows expect it back byte for byte whenever the install
// must leave the client alone.
const QByteArray kOldClient = QByteArrayLiteral("#!/bin/sh\necho old build\n");

QByteArray newBuild()
{
    // Big enough that inflate needs more than one output round, with a zero byte inside.
    QByteArray b = QByteArrayLiteral("#!/bin/sh\necho new build\n");
    // i*7 % 256 is 0 first at i = 0, so a zero byte sits right after the script text, and 50000
    // bytes follow.
    for (int i = 0; i < 50000; ++i)
        b += char(i * 7 % 256);
    return b;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QVERIFY and QCOMPARE here mark the test failed and return from this helper only; the caller
    // goes on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A program folder as the client leaves it: the installed client, TEMP, maybe an update.
struct ProgramFolder {
    QTemporaryDir dir;
    // Both paths come from the updater's own functions, so the test follows wherever it places the
    // client and the downloaded update.
    QString client() const { return updater::clientProgramPath(dir.path()); }
    QString update() const { return updater::updateFilePath(dir.path()); }
    void setUp(bool withClient, const std::optional<QByteArray> &updateFile)
    {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("TEMP")));
        if (withClient) {
            writeFile(client(), kOldClient);
            // Owner read/write/execute plus group read/execute gives a distinctive mode, which the
            // later checks expect to survive the swap.
            QVERIFY(QFile::setPermissions(client(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser
                                                        | QFile::ReadGroup | QFile::ExeGroup));
        }
        if (updateFile)
            writeFile(update(), *updateFile);
    }
    QStringList entries() const
    {
        // Top-level names only, hidden ones included, so a leftover work or aside file would show;
        // the update file is absent from this list even while it exists.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

} // namespace

// Each test builds its own ProgramFolder, so no file state carries from one row to the next; only
// timing_ is shared.
class UpdaterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void install_data();
    void install();
    void newBuildKeepsTheClientsRights();
    void blockedWriteKeepsTheOldClient_data();
    void blockedWriteKeepsTheOldClient();
    void leftoversOfAnInterruptedRun_data();
    void leftoversOfAnInterruptedRun();
    void killedAtEachPointLeavesAWholeClient_data();
    void killedAtEachPointLeavesAWholeClient();
    void sequenceStartsTheClientWhateverTheInstallGave_data();
    void sequenceStartsTheClientWhateverTheInstallGave();
    void windowRunsTheSequenceOnceOnItsFirstTick();
    void largeUpdateIsInflatedInFlatMemory();

private:
    wire::Timing timing_;
};

void UpdaterTest::initTestCase()
{
    wire::Timing &t = timing_;
    // A 20 ms tick and no waits, so the sequence and window tests finish at once instead of
    // pausing between steps.
    t.updaterTickMs = 20;
    t.updaterFirstWaitMs = 0;
    t.updaterSecondWaitMs = 0;
    t.updaterReplaceWaitMs = 0;
    t.updaterStartWaitMs = 0;
}

void UpdaterTest::install_data()
{
    QTest::addColumn<bool>("withClient");
    QTest::addColumn<bool>("withUpdate");
    QTest::addColumn<QByteArray>("updateFile");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("clientAfter"); // empty: no client file at all

    const QByteArray build = newBuild();
    const QByteArray packed = wire::compressBlock(build);
    QTest::newRow("valid update replaces the client")
        << true << true << packed << int(InstallResult::Installed) << build;
    QTest::newRow("valid update without an installed client")
        << false << true << packed << int(InstallResult::Installed) << build;
    QTest::newRow("no update file") << true << false << QByteArray() << int(InstallResult::NoUpdate) << kOldClient;
    // Empty, empty-after-inflating, non-zlib and half-cut downloads all give NoUpdate rather than
    // Failed and leave the old client untouched.
    QTest::newRow("empty update file") << true << true << QByteArray() << int(InstallResult::NoUpdate) << kOldClient;
    QTest::newRow("update decompresses to nothing")
        << true << true << wire::compressBlock(QByteArray()) << int(InstallResult::NoUpdate) << kOldClient;
    QTest::newRow("garbage update") << true << true << QByteArrayLiteral("this is not a zlib stream at all")
                                    << int(InstallResult::NoUpdate) << kOldClient;
    QTest::newRow("truncated update") << true << true << packed.left(packed.size() / 2)
                                      << int(InstallResult::NoUpdate) << kOldClient;
}

void UpdaterTest::install()
{
    QFETCH(bool, withClient);
    QFETCH(bool, withUpdate);
    QFETCH(QByteArray, updateFile);
    QFETCH(int, result);
    QFETCH(QByteArray, clientAfter);

    ProgramFolder folder;
    // withUpdate false means no update file at all, unlike the empty-file row, where the file
    // exists with no bytes.
    folder.setUp(withClient, withUpdate ? std::optional<QByteArray>(updateFile) : std::nullopt);

    QCOMPARE(int(updater::installUpdate(folder.dir.path(), 0)), result);
    // readAll gives an empty array for a missing file, which is how an empty clientAfter means no
    // client.
    QCOMPARE(readAll(folder.client()), clientAfter);
    // The download stays where the client left it, and no work file is left behind.
    QCOMPARE(QFileInfo::exists(folder.update()), withUpdate);
    if (withUpdate)
        QCOMPARE(readAll(folder.update()), updateFile);
    // Expected top level: TEMP, plus the client's file name whenever a client should exist;
    // sorting both sides makes the order irrelevant.
    QStringList expected{QStringLiteral("TEMP")};
    if (!clientAfter.isEmpty())
        expected.prepend(QFileInfo(folder.client()).fileName());
    expected.sort();
    QStringList seen = folder.entries();
    seen.sort();
    QCOMPARE(seen, expected);
}

void UpdaterTest::newBuildKeepsTheClientsRights()
{
#ifdef Q_OS_WIN
    QSKIP("program files carry no execute right on Windows");
#endif
    ProgramFolder folder;
    folder.setUp(true, wire::compressBlock(newBuild()));
    // Captured from the old client, whose mode setUp set; the new build must carry the same mode,
    // not a default one.
    const QFile::Permissions before = QFileInfo(folder.client()).permissions();
    QCOMPARE(int(updater::installUpdate(folder.dir.path(), 0)), int(InstallResult::Installed));
    QCOMPARE(QFileInfo(folder.client()).permissions(), before);

    // With no client to copy rights from, the new build must still come out executable.
    ProgramFolder bare;
    bare.setUp(false, wire::compressBlock(newBuild()));
    QCOMPARE(int(updater::installUpdate(bare.dir.path(), 0)), int(InstallResult::Installed));
    QVERIFY(QFileInfo(bare.client()).isExecutable());
}

void UpdaterTest::blockedWriteKeepsTheOldClient_data()
{
    QTest::addColumn<bool>("workFileBlocked"); // a directory where the new build must go
    QTest::addColumn<int>("failAt");           // the swap's next file operation fails there; -1 none
    // A directory fails every user, root included.
    QTest::newRow("the new build cannot be written") << true << -1;
    QTest::newRow("writing the new build breaks off") << false << int(SwapPoint::Writing);
    QTest::newRow("the new build cannot be forced to disk") << false << int(SwapPoint::Written);
    QTest::newRow("the new build cannot take the client's name") << false << int(SwapPoint::Synced);
}

void UpdaterTest::blockedWriteKeepsTheOldClient()
{
    QFETCH(bool, workFileBlocked);
    QFETCH(int, failAt);
    ProgramFolder folder;
    folder.setUp(true, wire::compressBlock(newBuild()));
    const QString work = QFileInfo(folder.client()).fileName() + QStringLiteral(".new");
    if (workFileBlocked)
        QVERIFY(QDir(folder.dir.path()).mkdir(work));

    // The callback returns false only at failAt, making the swap's file operation there fail; with
    // -1 it never does, and only the blocking directory stops the write.
    QCOMPARE(int(updater::installUpdate(folder.dir.path(), 0,
                                        [failAt](SwapPoint point) { return int(point) != failAt; })),
             int(InstallResult::Failed));
    // Whichever step failed, the old client stays whole and executable, the update stays for the
    // next run, and no work file is left except the blocking directory the test made.
    QCOMPARE(readAll(folder.client()), kOldClient);
    QVERIFY(QFileInfo(folder.client()).isExecutable());
    QVERIFY(QFileInfo::exists(folder.update()));
    QStringList expected{QFileInfo(folder.client()).fileName(), QStringLiteral("TEMP")};
    if (workFileBlocked)
        expected << work;
    expected.sort();
    QStringList seen = folder.entries();
    seen.sort();
    QCOMPARE(seen, expected);
}

void UpdaterTest::leftoversOfAnInterruptedRun_data()
{
    QTest::addColumn<bool>("withClient");
    QTest::addColumn<QString>("aside");  // 客户端.old: "file" (the old client), "dir", "" none
    QTest::addColumn<bool>("workFile");  // 客户端.new holding part of a build
    QTest::addColumn<bool>("withUpdate");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("clientAfter");

    const QByteArray build = newBuild();
    // An updater stopped between moving the old client aside and renaming the new one in.
    QTest::newRow("no client, old one aside, update waits")
        << false << QStringLiteral("file") << true << true << int(InstallResult::Installed) << build;
    // With no update, the copy set aside is put back under the client's name, so NoUpdate still
    // leaves kOldClient there.
    QTest::newRow("no client, old one aside, started by hand")
        << false << QStringLiteral("file") << true << false << int(InstallResult::NoUpdate) << kOldClient;
    QTest::newRow("old one aside beside a client")
        << true << QStringLiteral("file") << false << true << int(InstallResult::Installed) << build;
    QTest::newRow("part of a build beside a client")
        << true << QString() << true << true << int(InstallResult::Installed) << build;
    // A directory under the aside name is not a client copy: it stays in the listing, and the
    // update installs over the client as usual.
    QTest::newRow("a folder named like the old one aside stays")
        << true << QStringLiteral("dir") << false << true << int(InstallResult::Installed) << build;
}

void UpdaterTest::leftoversOfAnInterruptedRun()
{
    QFETCH(bool, withClient);
    QFETCH(QString, aside);
    QFETCH(bool, workFile);
    QFETCH(bool, withUpdate);
    QFETCH(int, result);
    QFETCH(QByteArray, clientAfter);
    ProgramFolder folder;
    // A client is always set up first, so rights holds its mode and the aside copy is a real copy;
    // it is removed afterwards for the no-client rows.
    folder.setUp(true, withUpdate ? std::optional<QByteArray>(wire::compressBlock(newBuild())) : std::nullopt);
    const QString client = folder.client();
    const QFile::Permissions rights = QFileInfo(client).permissions();
    if (aside == QStringLiteral("file"))
        QVERIFY(QFile::copy(client, client + QStringLiteral(".old")));
    else if (aside == QStringLiteral("dir"))
        QVERIFY(QDir().mkdir(client + QStringLiteral(".old")));
    if (workFile)
        writeFile(client + QStringLiteral(".new"), newBuild().left(1000));
    if (!withClient)
        QVERIFY(QFile::remove(client));

    QCOMPARE(int(updater::installUpdate(folder.dir.path(), 0)), result);
    QCOMPARE(readAll(client), clientAfter);
    // The client ends with the mode the test gave it, whether it was installed anew or restored
    // from the aside copy.
    QCOMPARE(QFileInfo(client).permissions(), rights);
    // Afterwards only the client and TEMP remain at the top level: the aside file and the partial
    // work file are gone.
    QStringList expected{QFileInfo(client).fileName(), QStringLiteral("TEMP")};
    if (aside == QStringLiteral("dir"))
        expected << QFileInfo(client).fileName() + QStringLiteral(".old");
    expected.sort();
    QStringList seen = folder.entries();
    seen.sort();
    QCOMPARE(seen, expected);
}

void UpdaterTest::killedAtEachPointLeavesAWholeClient_data()
{
    QTest::addColumn<int>("killedAt");
    QTest::addColumn<QByteArray>("clientAfterKill");
    QTest::newRow("while writing the new build") << int(SwapPoint::Writing) << kOldClient;
    QTest::newRow("new build written, not yet on disk") << int(SwapPoint::Written) << kOldClient;
    QTest::newRow("new build on disk, about to take the name") << int(SwapPoint::Synced) << kOldClient;
    // The new build stands at the client's name only once Replaced is reached; at every earlier
    // point the old one still does.
    QTest::newRow("new build in place") << int(SwapPoint::Replaced) << newBuild();
}

// The updater killed at each point of the swap: a whole client stands at its name, the old one
// or the new one, and the next run finishes the job.
void UpdaterTest::killedAtEachPointLeavesAWholeClient()
{
#ifdef Q_OS_WIN
    QSKIP("the updater is killed in a forked child");
#else
    QFETCH(int, killedAt);
    QFETCH(QByteArray, clientAfterKill);
    ProgramFolder folder;
    folder.setUp(true, wire::compressBlock(newBuild()));
    const QFile::Permissions rights = QFileInfo(folder.client()).permissions();

    // The child runs the install and kills itself with SIGKILL at killedAt, so nothing after that
    // point runs, as a real crash would leave it.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // No clean-up, no buffer flushed: as a killed process leaves things.
        updater::installUpdate(folder.dir.path(), 0, [killedAt](SwapPoint point) {
            if (int(point) == killedAt)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A normal exit here means installUpdate never called back with killedAt.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the swap never reached its point");
    QCOMPARE(readAll(folder.client()), clientAfterKill);
    QCOMPARE(QFileInfo(folder.client()).permissions(), rights);

    // The second run is an ordinary one that records each point it passes.
    QList<SwapPoint> passed;
    QCOMPARE(int(updater::installUpdate(folder.dir.path(), 0,
                                        [&passed](SwapPoint point) {
                                            passed << point;
                                            return true;
                                        })),
             int(InstallResult::Installed));
    // Whatever the kill left, the rerun installs the whole build with the original rights and
    // clears every leftover.
    QCOMPARE(readAll(folder.client()), newBuild());
    QCOMPARE(QFileInfo(folder.client()).permissions(), rights);
    QStringList expected{QFileInfo(folder.client()).fileName(), QStringLiteral("TEMP")};
    expected.sort();
    QStringList seen = folder.entries();
    seen.sort();
    QCOMPARE(seen, expected);
    // The new build was forced to disk before it took the client's name.
    QCOMPARE(passed, (QList<SwapPoint>{SwapPoint::Writing, SwapPoint::Written, SwapPoint::Synced,
                                        SwapPoint::Replaced}));
#endif
}

void UpdaterTest::sequenceStartsTheClientWhateverTheInstallGave_data()
{
    QTest::addColumn<QByteArray>("updateFile");
    QTest::addColumn<bool>("blockWrite");
    QTest::addColumn<QByteArray>("clientAfter");
    QTest::newRow("valid update") << wire::compressBlock(newBuild()) << false << newBuild();
    QTest::newRow("garbage update") << QByteArrayLiteral("garbage") << false << kOldClient;
    // A directory at the client's .new name blocks writing the new build, so the install fails and
    // the old client must still be started.
    QTest::newRow("failed write") << wire::compressBlock(newBuild()) << true << kOldClient;
    // Inflated piece by piece into the new file until it breaks: the old client stays.
    const QByteArray large = zerobomb::zeroStream(64 * zerobomb::kMiB);
    // Cutting the last 10 bytes makes the stream incomplete only after much of it has been
    // inflated to disk.
    QTest::newRow("large update cut short") << large.left(large.size() - 10) << false << kOldClient;
}

void UpdaterTest::sequenceStartsTheClientWhateverTheInstallGave()
{
    QFETCH(QByteArray, updateFile);
    QFETCH(bool, blockWrite);
    QFETCH(QByteArray, clientAfter);
    ProgramFolder folder;
    folder.setUp(true, updateFile);
    if (blockWrite)
        QVERIFY(QDir().mkdir(folder.client() + QStringLiteral(".new")));

    QStringList started;
    QByteArray clientWhenStarted;
    // The starter records each program and what stood at its path at that moment, so the test
    // checks the content the client was started with.
    updater::runUpdateSequence(
        folder.dir.path(),
        [&](const QString &program) {
            started << program;
            clientWhenStarted = readAll(program);
            return true;
        },
        timing_);
    // Exactly one start, of the client path, whether the install gave Installed, NoUpdate or
    // Failed.
    QCOMPARE(started, QStringList{folder.client()});
    QCOMPARE(clientWhenStarted, clientAfter);
}

void UpdaterTest::windowRunsTheSequenceOnceOnItsFirstTick()
{
    ProgramFolder folder;
    folder.setUp(true, wire::compressBlock(newBuild()));
    QStringList started;
    updater::UpdaterWindow window(
        folder.dir.path(),
        [&](const QString &program) {
            started << program;
            return true;
        },
        timing_);
    QSignalSpy finished(&window, &updater::UpdaterWindow::finished);
    window.show();

    auto *label = window.findChild<QLabel *>(QStringLiteral("标签1"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("正在升级，请稍后……"));
    // The window shows its text and fixed size at once, but no start happens before the timer's
    // first tick.
    QCOMPARE(window.size(), QSize(273, 65));
    QVERIFY(started.isEmpty()); // nothing happens before the first tick

    QVERIFY(finished.wait(10000));
    // The first emission's argument is read as an int; 0 is expected after this successful run.
    QCOMPARE(finished.first().first().toInt(), 0);
    QCOMPARE(started, QStringList{folder.client()});
    QCOMPARE(readAll(folder.client()), newBuild());
    // The timer named 时钟1 is already stopped when finished arrives, which the later wait confirms
    // keeps the sequence from running again.
    QVERIFY(!window.findChild<QTimer *>(QStringLiteral("时钟1"))->isActive());

    // Several more intervals: the stopped timer runs nothing again.
    QTest::qWait(timing_.updaterTickMs * 10);
    // Ten ticks later there is still one finished and one start: the sequence ran on the first
    // tick only.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(started.size(), 1);
}

// The update is inflated straight to disk: however much it holds, the updater's memory stays flat.
void UpdaterTest::largeUpdateIsInflatedInFlatMemory()
{
    // 512 MiB of zeros; the stream must inflate to exactly this many bytes, which the client's
    // final size checks.
    constexpr qint64 size = 512 * zerobomb::kMiB;
    ProgramFolder folder;
    folder.setUp(true, zerobomb::zeroStream(size));
    // Peak resident size is a high-water mark, so growth counts how far the install pushed it
    // beyond what earlier tests had already reached.
    const qint64 before = zerobomb::peakResidentMiB();
    QCOMPARE(int(updater::installUpdate(folder.dir.path(), 0)), int(InstallResult::Installed));
    const qint64 growth = zerobomb::peakResidentMiB() - before;
    qInfo("peak resident growth: %lld MiB", growth);
    // The growth in MiB is the failure text, so a failing run shows by how much.
    QVERIFY2(growth < zerobomb::kAllowedGrowthMiB, qPrintable(QString::number(growth)));
    QCOMPARE(QFileInfo(folder.client()).size(), size);
}

// QTEST_MAIN supplies main and creates the application object that the window test needs.
QTEST_MAIN(UpdaterTest)
#include "tst_updater.moc"
