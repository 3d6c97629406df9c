#include "core/programstate.h"

#include "wire/serverconnection.h"

#include <QCoreApplication>
#include <QDir>

namespace core {

void ProgramState::endProgram()
{
    ending = true;
    // Leaves every running event loop, the modal ones included; the entry point then releases
    // the state and returns 0.
    QCoreApplication::exit(0);
}

QString ProgramState::path(const QString &name) const { return QDir(programDir).filePath(name); }

QString ProgramState::tempFolder() const { return path(QStringLiteral("TEMP")); }

QString ProgramState::currentUserName() const
{
    return mainWindow ? mainWindow->currentUserName() : QStringLiteral("管理员");
}

QString ProgramState::permissionText() const
{
    return mainWindow ? mainWindow->permissionText() : QStringLiteral("000");
}

std::unique_ptr<ProgramState> createProgramState(const QString &programDir, platform::Prompts *prompts,
                                                 platform::Shell *shell)
{
    auto s = std::make_unique<ProgramState>();
    s->programDir = programDir;
    s->prompts = prompts;
    s->shell = shell;
    s->accountConnection = new wire::ServerConnection;
    s->reviewConnection = new wire::ServerConnection;
    s->messagesConnection = new wire::ServerConnection;
    s->submissionConnection = new wire::ServerConnection;
    s->columnTable.resize(kColumnTableSize);
    return s;
}

void releaseProgramState(std::unique_ptr<ProgramState> &state)
{
    if (!state)
        return;
    for (wire::ServerConnection *c : {state->accountConnection, state->reviewConnection,
                                      state->messagesConnection, state->submissionConnection}) {
        if (c) {
            c->disconnectFromServer();
            delete c;
        }
    }
    state.reset(); // closes any download file still open and frees every text and list
}

} // namespace core
