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
    complete_ = false;
    answers_ = 0;
    link_.Send(cmd::StartCompressedLogRead(), kStartPauseMs);
    link_.Send(cmd::RequestCompressedLogBlock());
}

void tCompressedLogTransfer::Refresh()
{
    log_.ClearNameTables();
    complete_ = false;
    link_.Send(cmd::RequestCompressedLogBlock());
}

void tCompressedLogTransfer::EventArrived(const tduomenys& payload)
{
    if (!payload.empty() && payload[0] != 0) {
        log_.AddEvent(payload);
        ++answers_;
        link_.Send(cmd::RequestCompressedLogBlock());
        return;
    }
    complete_ = true;
    link_.Send(cmd::StartMonitor(true));
    if (OnComplete)
        OnComplete();
}

} // namespace qrl
