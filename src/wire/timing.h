#pragma once
// Every wait and timer of the system in one place, with the system's own values. The code that
// waits takes them as a parameter; tests hand in scaled-down ones, the programs these defaults.

namespace wire {

struct Timing {
    int connectTimeoutMs = 5000;
    int uploadPollMs = 20;          // upload waits and the existence check
    int uploadRounds = 30000;       // longest wait for "传送完成"
    int existsRounds = 2000;        // longest wait for the existence answer
    int refreshPollMs = 10;         // row refresh, without window events
    int refreshRounds = 999;
    int activeClearMs = 3000;       // working windows clear their download flag
    int selfClosingBoxMs = 1000;    // self-closing information boxes
    int reviewBatchStepMs = 100;    // review window: between the rows of a batch approval
    int reviewCloseWaitMs = 2000;   // review window: closing while a batch approval runs
    int firstRunCheckMs = 1000;     // main window's first-run check
    int loginNoticeMs = 100;        // main window's login notice after a login
    int updaterTickMs = 1000;       // updater: first tick
    int updaterFirstWaitMs = 200;   // updater: then 200 ms
    int updaterSecondWaitMs = 3000; // updater: then 3000 ms more
    int updaterReplaceWaitMs = 1000; // updater: between deleting and writing the client
    int updaterStartWaitMs = 1000;  // updater: before starting the client
};

} // namespace wire
