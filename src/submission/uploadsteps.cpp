/*
 * Closes the upload file under the steps lock and sets the flags that end the upload wait;
 * doneFlag is always set last.
 */
#include "submission/uploadsteps.h"

#include <QMutexLocker>

namespace submission {

void closeUploadFile(wire::UploadState &state)
{
    QMutexLocker lock(&state.steps);
    if (state.fileHandle)
        state.fileHandle->close();
}

void markUploadFinished(wire::UploadState &state) { state.doneFlag = true; }

void markUploadFailed(wire::UploadState &state, bool underReview)
{
    if (underReview)
        state.underReviewFlag = true;
    state.failedFlag = true;
    state.doneFlag = true;
}

} // namespace submission
