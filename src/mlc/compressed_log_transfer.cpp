#include "mlc/compressed_log_transfer.h"

#include "link/commands.h"

namespace qrl {

tCompressedLogTransfer::tCompressedLogTransfer(TQRL2& link, tLogDecompressor& log) : link_(link), log_(log)
{
    link_.OnMLCEvent = [this](const tduomenys& payload) { EventArrived(payload); };
}

tCompressedLogTransfer::~tCompressedLogTransfer()
{
    link_.OnMLCEvent = nullptr;
}

void tCompressedLogTransfer::Start()
{
    log_.Reset();
    running_ = true;
    complete_ = false;
    answers_ = 0;
    link_.Send(cmd::StartCompressedLogRead(), kStartPauseMs);
    link_.Send(cmd::RequestCompressedLogBlock());
}

void tCompressedLogTransfer::Refresh()
{
    log_.ClearNameTables();
    running_ = true;
    complete_ = false;
    link_.Send(cmd::RequestCompressedLogBlock());
}

bool tCompressedLogTransfer::Cancel()
{
    if (!running_)
        return false;
    running_ = false;
    RestartLiveLog();
    return true;
}

void tCompressedLogTransfer::RestartLiveLog()
{
    link_.Send(cmd::StartMonitor(true));
}

void tCompressedLogTransfer::EventArrived(const tduomenys& payload)
{
    // The answer to the request that was on its way when the read was cancelled, or a second end marker
    // after two requests (a refresh while an answer was on its way).
    if (!running_)
        return;
    if (!payload.empty() && payload[0] != 0) {
        log_.AddEvent(payload);
        ++answers_;
        link_.Send(cmd::RequestCompressedLogBlock());
        return;
    }
    running_ = false;
    complete_ = true;
    RestartLiveLog();
    if (OnComplete)
        OnComplete();
}

} // namespace qrl
