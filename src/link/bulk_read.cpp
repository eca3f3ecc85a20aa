// TQRL2: the bulk read of all settings. One request, one response, then the next request from the command
// table; a lost request is resent once, a silent module raises ReadTimedOut, and the end of the table
// switches the module to monitoring.

#include "link/qrl2.h"

#include <cstdio>

namespace qrl {
namespace {

constexpr std::uint8_t kFirstRequestCode = 0x80;
constexpr std::uint8_t kStartMonitorCode = 0x41;

tduomenys Request(std::uint8_t code, std::uint8_t sub, std::uint8_t index)
{
    tduomenys report(kOutputReportSize, 0);
    report[0] = code;
    report[1] = sub;
    report[2] = index;
    return report;
}

std::string Hex2(std::uint8_t value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

} // namespace

void TQRL2::RestartReadTimers()
{
    readTimeoutTimer_->Start(kReadTimeoutMs);
    resendTimer_->Start(kResendMs);
}

void TQRL2::StartReadAll()
{
    table_.ClearDoneFlags();
    readTimedOut_ = false;
    readingAll_ = true;
    awaited_ = {kFirstRequestCode, 0, 0};
    tookAnswer_ = false;
    RestartReadTimers();
    watchdogCount_ = 0;
    startWatchdogTimer_->Start(kStartWatchdogMs);
    // Not remembered as LastRequest: until the module answers, the watchdog keeps the read alive instead.
    Send(Request(kFirstRequestCode, 0, 0));
}

void TQRL2::AdvanceReadAll(std::uint8_t code, std::uint8_t b, std::uint8_t c)
{
    const auto row = table_.FindRow(code, b);
    if (!row) {
        // An answer the table cannot place (an item-name group it does not have): the read has failed.
        FailRead();
        return;
    }
    if (!readingAll_)
        return;

    // The read continues after the item the module says it answered.
    tLastRequest next;
    if (table_.IndexInRange(*row, c + 1u, IndexKind::WithSubCode)) {
        next = {table_.Rows()[*row].code, b, static_cast<std::uint8_t>(c + 1)};
    } else if (table_.IndexInRange(*row, b + 1u, IndexKind::WithoutSubCode)) {
        next = {table_.Rows()[*row].code, static_cast<std::uint8_t>(b + 1), 0};
    } else {
        table_.MarkDone(*row);
        const auto nextRow = table_.NextRowToRead(firmwareVersion_, firmwareVariant_);
        if (!nextRow) {
            readingAll_ = false;
            readTimedOut_ = false;
            readTimeoutTimer_->Stop();
            resendTimer_->Stop();
            table_.ClearDoneFlags();
            tduomenys startMonitor(kOutputReportSize, 0);
            startMonitor[0] = kStartMonitorCode;
            Send(startMonitor);
            return;
        }
        const auto& r = table_.Rows()[*nextRow];
        next = {r.code, static_cast<std::uint8_t>(r.hasSubCode ? r.subCode : 0), 0};
    }
    RestartReadTimers();
    RequestItem(next.code, next.sub, next.index);
}

void TQRL2::RequestItem(std::uint8_t code, std::uint8_t sub, std::uint8_t index)
{
    if (!table_.IsKnownCode(code))
        Raise(USBCommandNotDescribedEvent, Hex2(code));
    lastRequest_ = {code, sub, index};
    awaited_ = lastRequest_;
    if (IsConnected())
        Send(Request(code, sub, index));
}

void TQRL2::FailRead()
{
    readTimedOut_ = true;
    readingAll_ = false;
}

void TQRL2::ReadTimeoutElapsed()
{
    // The read keeps listening: a late answer still moves it on.
    readTimedOut_ = true;
}

void TQRL2::ResendElapsed()
{
    // Not re-armed here: only the next answer (or the start watchdog) arms it again, so a lost request is
    // resent once.
    if (readingAll_ && lastRequest_.code != 0)
        RequestItem(lastRequest_.code, lastRequest_.sub, lastRequest_.index);
}

void TQRL2::StartWatchdogElapsed()
{
    ++watchdogCount_;
    RestartReadTimers();
    if (watchdogCount_ >= kStartWatchdogRounds)
        watchdogCount_ = 0;
    else
        startWatchdogTimer_->Start(kStartWatchdogMs);
}

} // namespace qrl
