/*
 * Turns the module's USART reports into GPRS log lines. OnUsart parses each report with
 * ParseUsartReport, hands the raw text to ModemResponse, then builds a line from the time,
 * direction and CleanUsartText output. The line is stored in GprsLogList and passed to LineAdded.
 * The owner's ListFull is told once the list passes its limit. When DebugLogList exists, the whole
 * report is also kept there in hex.
 */
#include "log/gprs_log.h"

#include "util/codecs.h"

#include <ctime>

namespace qrl {
namespace {

constexpr std::uint8_t kFromModemFlag = 0x40;

// The registers form: the register values are not reported any more and always show as zero.
constexpr std::string_view kRegistersPrefix = "MC55iCR:00 MC55iSR00 MC55iFlags00 TCPSR0000\r\n>>";

} // namespace

UsartText ParseUsartReport(const tduomenys& report)
{
    // A report too short to hold a flags byte, a length byte and one character gives empty text
    // marked as coming from the modem.
    if (report.size() < 3)
        return {{}, "<<"};
    const std::size_t length = report[1];
    UsartText result{{}, (report[0] & kFromModemFlag) != 0 ? "<<" : ">>"};
    // If the length byte claims more bytes than the report holds, the text stays empty but the
    // direction is still reported.
    if (report.size() >= length + 2)
        result.text.assign(report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    return result;
}

AnsiString CleanUsartText(std::string_view text)
{
    AnsiString clean;
    clean.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            continue;
        clean.push_back(c == '\n' ? ' ' : c);
    }
    // Example: "\r\nOK\r\n" becomes " OK " after the loop and "OK" here; text of only CR, LF and
    // blanks gives an empty result.
    const std::size_t first = clean.find_first_not_of(' ');
    if (first == AnsiString::npos)
        return {};
    clean = clean.substr(first, clean.find_last_not_of(' ') - first + 1);
    return ReplaceChar(clean, '\0', '.');
}

AnsiString LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[128];
    if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%x %X", &local) == 0)
        return {};
    return text;
}

AnsiString GprsLog::Now() const
{
    return NowText ? NowText() : LocalTimeText();
}

void GprsLog::OnUsart(const tduomenys& report)
{
    const UsartText usart = ParseUsartReport(report);
    if (ModemResponse)
        ModemResponse(usart.text);
    const AnsiString time = Now();
    const AnsiString text = CleanUsartText(usart.text);
    const std::string_view direction = usart.direction;

    AnsiString line;
    // The registers form replaces the time and direction, so these lines carry no timestamp.
    if (direction == ">>" && PutRegisters) {
        line = AnsiString(kRegistersPrefix) + text;
    } else {
        line = time;
        line += ' ';
        line += direction;
        line += ' ';
        line += text;
    }
    GprsLogList.push_back(line);
    if (LineAdded)
        LineAdded(line);

    if (GprsLogList.size() > kGprsLogMaxLines && ListFull)
        ListFull();

    if (DebugLogList) {
        AnsiString trace = time;
        trace += ' ';
        trace += direction;
        trace += ' ';
        trace += BytesToHex(report, 0, static_cast<int>(report.size()));
        DebugLogList->push_back(std::move(trace));
    }
}

} // namespace qrl
