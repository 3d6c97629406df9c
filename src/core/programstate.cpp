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
    // A download the end cut short leaves no part of itself in TEMP.
    for (wire::DownloadState *d : {&state->account.updateDownload, &state->submission.submissionDownload,
                                   &state->review.reviewDownload, &state->messages.messagesDownload})
        wire::releaseDownload(*d);
    state.reset(); // closes any transfer file still open and frees every text and list
}

} // namespace core
