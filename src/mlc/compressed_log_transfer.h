#pragma once

// The read of the module's compressed log. 0x48 tells the module to start from its first stored event;
// then every 0x49 request is answered with one event element, and an element of length 0 ends the log.
// After the end the module's live log is started again (0x41), since the read paused it.
//
// The transfer owns the link's OnMLCEvent for its lifetime. Nothing here waits: each answer sends the next
// request, and the link spaces the requests by its send throttle.

#include "link/qrl2.h"
#include "mlc/log_decompressor.h"

#include <functional>

namespace qrl {

class tCompressedLogTransfer
{
public:
    // Pause between the start command and the first request, on top of the send throttle.
    static constexpr int kStartPauseMs = 10;

    tCompressedLogTransfer(TQRL2& link, tLogDecompressor& log);
    ~tCompressedLogTransfer();
    tCompressedLogTransfer(const tCompressedLogTransfer&) = delete;
    tCompressedLogTransfer& operator=(const tCompressedLogTransfer&) = delete;

    // The end of the log arrived; the events are in the decompressor and the live log is restarted.
    std::function<void()> OnComplete;

    // Empties the decompressor and reads the log from its first event. A second Start while a read runs
    // starts over; answers still on their way are added to the new read, as the module sends them.
    void Start();
    // Asks for the next event once more (the module may have missed a request), forgetting the command
    // names the log defined, so that decoding the log again finds them anew. After a Cancel this goes on
    // where the read stopped; after the end of the log the module answers with the end once more.
    void Refresh();
    // Stops the read: no further request goes out, an answer still on its way is not added, and the live
    // log is started again. The events read so far stay in the decompressor. False when no read runs.
    bool Cancel();

    // Starts the module's live log again, as the end of a read does (also after a log from a file is shown).
    void RestartLiveLog();

    // A read or refresh has been asked for and neither its end nor a Cancel has come.
    bool Running() const { return running_; }
    bool Complete() const { return complete_; }
    // Answers that carried an event since the last Start.
    int Answers() const { return answers_; }

private:
    void EventArrived(const tduomenys& payload);

    TQRL2& link_;
    tLogDecompressor& log_;
    bool running_ = false;
    bool complete_ = false;
    int answers_ = 0;
};

} // namespace qrl
