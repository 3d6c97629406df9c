#pragma once
// The pieces of the upload steps that this window orders itself: closing the file, and the
// flags that end the wait, each on its own, so that a box can stand between them.
#include "wire/transfer.h"

namespace submission {

void closeUploadFile(wire::UploadState &state);
// doneFlag last: the waiting side reads the other flags once it sees it.
void markUploadFinished(wire::UploadState &state);
void markUploadFailed(wire::UploadState &state, bool underReview);

} // namespace submission
