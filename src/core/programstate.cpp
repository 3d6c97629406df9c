#include "core/programstate.h"

namespace core {

std::unique_ptr<ProgramState> createProgramState() { return std::make_unique<ProgramState>(); }

void releaseProgramState(std::unique_ptr<ProgramState> &state)
{
    if (!state)
        return;
    // The worker sends on its connection: it goes first.
    state->submission.uploadThread.reset();
    for (wire::ServerConnection *c :
         {state->account.accountConnection.get(), state->review.reviewConnection.get(),
          state->messages.messagesConnection.get(), state->submission.submissionConnection.get()})
        c->disconnectFromServer();
    state.reset(); // closes any transfer file still open and frees every text and list
}

} // namespace core
