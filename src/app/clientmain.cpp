#include "app/clientmain.h"

#include "core/mainwindow.h"
#include "core/programstate.h"
#include "core/services.h"
#include "messages/messageswindow.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "review/reviewwindow.h"
#include "submission/submissionwindow.h"
#include "wire/timing.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

int clientMain(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The boxes' buttons and the dialogs in the desktop's language, as the system's own boxes are.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    platform::QtPrompts prompts;
    platform::RealShell shell;
    const QString programDir = QCoreApplication::applicationDirPath();
    // Downloads expect the folder to be there; an installation that lost it would lose them.
    QDir(programDir).mkpath(QStringLiteral("TEMP"));

    // The programs always run with the system's own timings.
    const wire::Timing timing;
    const core::Services services{prompts, shell, timing, programDir, QString()};

    std::unique_ptr<core::ProgramState> state = core::createProgramState();
    {
        core::MainWindow window(*state, services);
        core::WorkingWindows windows;
        windows.submission = [&state, &services](QWidget *parent) {
            submission::SubmissionWindow submissionWindow(state->session, services, state->submission, parent);
            submissionWindow.exec();
        };
        windows.messages = [&state, &services](QWidget *parent) {
            messages::MessagesWindow messagesWindow(state->session, services, state->messages, parent);
            messagesWindow.exec();
        };
        windows.review = [&state, &services](QWidget *parent) {
            review::ReviewWindow reviewWindow(state->session, services, state->review, parent);
            reviewWindow.exec();
        };
        window.setWorkingWindows(std::move(windows));
        if (window.onMainWindowCreated() && !state->session.isEnding()) {
            window.showMaximized();
            QApplication::exec();
        }
    } // the window goes before the state it reads
    core::releaseProgramState(state);
    return 0;
}

} // namespace app
