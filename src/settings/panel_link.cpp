/*
 * Holds the panel link page: decodes the module's answers for the PC password, the panel series
 * and the baud rate, applies the page setters, and builds the serial write and the "try to
 * connect" command sequence. The status line changes only through ReportPanelLinkStatus during an
 * attempt opened by BeginConnectionAttempt. A report of Connected closes that attempt, so later
 * reports are ignored. Series and baud rate are written as chosen only for Magellan modules; all
 * other types get Auto and 57600.
 */
#include "settings/panel_link.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/phrase_ids.h"

#include <algorithm>

namespace qrl {
namespace {

// The panel codes the digit zero as the nibble A.
constexpr char kZeroDigit = '0';
constexpr char kZeroNibble = 'A';
constexpr std::array<std::uint8_t, 4> kBaud38400Bytes{0x00, 0x00, 0x96, 0x00};

constexpr int kSerialPause = 5;
constexpr int kTryToConnectPause = 10;
constexpr int kStatusSmallPointSize = 7;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// One row per status: the phrase 0 means no text; secondPhrase adds a second line.
struct StatusStyle
{
    PanelLinkStatus status;
    int phrase;
    int secondPhrase; // 0: none
    std::uint32_t colour;
    int pointSize;
};

constexpr std::array kStatusStyles{
    StatusStyle{PanelLinkStatus::Clear, 0, 0, kColourBlack, 8},
    StatusStyle{PanelLinkStatus::Connecting, phrase::PanelConnecting, 0, kColourBlack, 8},
    StatusStyle{PanelLinkStatus::Connected, phrase::PanelConnected, 0, kColourGreen, 8},
    StatusStyle{PanelLinkStatus::NoAnswer, phrase::PanelNoAnswer, phrase::PanelNoAnswerHint, kColourRed,
                kStatusSmallPointSize},
    StatusStyle{PanelLinkStatus::WrongPassword, phrase::PanelWrongPassword, 0, kColourRed, 8},
};

} // namespace

AnsiString ArmingCaption(bool userCode)
{
    // Converts the fixed prefix and method name to wide text, builds the caption with the wide
    // overload and converts the result back.
    return WideToAnsi(
        ArmingCaption(AnsiToWide(kArmingCaptionPrefix), AnsiToWide(userCode ? kUserCode : kQuickArmKeys)));
}

WideString ArmingCaption(std::u16string_view armUsing, std::u16string_view methodName)
{
    // npos + 1 is 0: blanks alone leave no words.
    WideString caption(armUsing.substr(0, armUsing.find_last_not_of(u' ') + 1));
    if (!caption.empty())
        caption += u' ';
    return caption + u'"' + WideString(methodName) + u'"';
}

// ---- Responses ----

AnsiString DecodePcPassword(std::uint16_t value)
{
    AnsiString text;
    // Four nibbles from the highest down; for example, 0x12A4 gives "1204", since both nibble 0
    // and nibble A print as '0'.
    for (int shift = 12; shift >= 0; shift -= 4) {
        const char digit = "0123456789ABCDEF"[(value >> shift) & 0xF];
        text.push_back(digit == kZeroNibble ? kZeroDigit : digit);
    }
    return text;
}

void ProcessMagellanPCPassword(PanelLinkGroup& group, const tduomenys& payload)
{
    if (payload.size() < 2)
        return;
    group.pcPassword = DecodePcPassword(static_cast<std::uint16_t>((payload[0] << 8) | payload[1]));
    // A received password clears any status text left from an earlier attempt.
    group.status = PanelLinkStatus::Clear;
}

void ProcessSerialConfiguration(PanelLinkGroup& group, const tduomenys& payload)
{
    // A series byte with no name in kPanelSeriesNames is ignored, so the series stays as it was.
    if (payload.empty() || payload[0] >= kPanelSeriesNames.size())
        return;
    group.panelSeries = static_cast<PanelSeries>(payload[0]);
}

void ProcessSerialBaudrate(PanelLinkGroup& group, const tduomenys& payload)
{
    if (payload.size() < kBaud38400Bytes.size())
        return;
    // Only an exact match of the first four bytes with kBaud38400Bytes gives 38400; any other
    // value gives 57600.
    group.baudRate =
        std::equal(kBaud38400Bytes.begin(), kBaud38400Bytes.end(), payload.begin()) ? kBaudRate38400 : kBaudRate57600;
}

// ---- Write ----

std::string CheckPanelLinkConversions(const PanelLinkGroup& group)
{
    // Returns "Ne HEX " followed by the first character that is not a hex digit; an empty or fully
    // hex password gives an empty string.
    const auto bad = std::find_if_not(group.pcPassword.begin(), group.pcPassword.end(), IsHexDigit);
    if (bad == group.pcPassword.end())
        return {};
    return std::string("Ne HEX ") + *bad;
}

PanelSeries SeriesToWrite(const PanelLinkGroup& group, ModuleType type)
{
    return type == ModuleType::Magellan ? group.panelSeries : PanelSeries::Auto;
}

std::uint32_t BaudRateToWrite(const PanelLinkGroup& group, ModuleType type)
{
    return (type == ModuleType::Magellan && group.baudRate == kBaudRate38400) ? kBaudRate38400 : kBaudRate57600;
}

void PrepareSerialSettingsForWrite(PanelLinkGroup& group, ModuleType type)
{
    group.panelSeries = SeriesToWrite(group, type);
    // Stores what will be written: a non-Magellan module gets Auto and 57600, and a Magellan
    // module keeps 38400 or otherwise gets 57600.
    group.baudRate = BaudRateToWrite(group, type);
}

void ComposePanelSerialSettings(const PanelLinkGroup& group, ModuleType type, CommandList& out)
{
    Append(out, cmd::SetSerialConfiguration(static_cast<std::uint8_t>(SeriesToWrite(group, type))), kSerialPause);
    Append(out, cmd::SetSerialBaudrate(BaudRateToWrite(group, type)), kSerialPause);
}

void ComposeMagellanPCPassword(const PanelLinkGroup& group, CommandList& out)
{
    Append(out, cmd::SetMagellanPCPassword(group.pcPassword));
}

void ComposeTryToConnect(const PanelLinkGroup& group, const Qrl2cr& word, bool prefer2G, CommandList& out)
{
    ComposeQRL2CR(word, prefer2G, out, kTryToConnectPause);
    ComposePanelSerialSettings(group, word.moduleType, out);
    // ComposePanelSerialSettings always appends two commands, so back() is the baud rate command;
    // its pause grows from 5 to 15 ms before the password goes out.
    out.back().pauseAfterMs += kTryToConnectPause;
    Append(out, cmd::SetMagellanPCPassword(group.pcPassword), kTryToConnectPause);
    Append(out, cmd::StartMonitor(true), kTryToConnectPause);
}

void BeginConnectionAttempt(PanelLinkGroup& group)
{
    group.connectionAttempt = true;
    group.status = PanelLinkStatus::Clear;
}

// ---- Setters of the page ----

void SetPcPassword(PanelLinkGroup& group, std::string_view text)
{
    // Keeps digits only, cut to kPcPasswordMaxLength.
    group.pcPassword = DigitsOnly(text).substr(0, kPcPasswordMaxLength);
}

void SetPanelSeries(PanelLinkGroup& group, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < kPanelSeriesNames.size())
        group.panelSeries = static_cast<PanelSeries>(index);
}

void SetBaudRate(PanelLinkGroup& group, std::uint32_t rate)
{
    // A rate not in kBaudRates is ignored; BaudRateIndex returns -1 for a stored rate not in that
    // list.
    if (std::find(kBaudRates.begin(), kBaudRates.end(), rate) != kBaudRates.end())
        group.baudRate = rate;
}

int BaudRateIndex(const PanelLinkGroup& group)
{
    const auto it = std::find(kBaudRates.begin(), kBaudRates.end(), group.baudRate);
    return it == kBaudRates.end() ? -1 : static_cast<int>(it - kBaudRates.begin());
}

void SetArmWithUserCode(Qrl2cr& word, bool userCode)
{
    word.armWithUserCode = userCode;
}

// ---- Page rules ----

bool BaudRateShown(const PanelLinkGroup& group)
{
    return group.panelSeries == PanelSeries::EVO;
}

void ReportPanelLinkStatus(PanelLinkGroup& group, PanelLinkStatus status)
{
    // Reports outside an attempt never touch the status; any status but Connected keeps the
    // attempt open, so a later Connected can still replace a failure text.
    if (!group.connectionAttempt)
        return;
    group.status = status;
    if (status == PanelLinkStatus::Connected)
        group.connectionAttempt = false;
}

StatusLineLook PanelLinkStatusLook(PanelLinkStatus status, const PhraseLookup& phrases)
{
    const auto style = std::find_if(kStatusStyles.begin(), kStatusStyles.end(),
                                    [status](const StatusStyle& s) { return s.status == status; });
    StatusLineLook look;
    // An unknown status gets the default look; with an empty phrase lookup the text stays empty,
    // but the colour and size are still set.
    if (style == kStatusStyles.end())
        return look;
    if (style->phrase != 0 && phrases)
        look.text = phrases(style->phrase);
    if (style->secondPhrase != 0 && phrases)
        look.text += u"\n\r" + phrases(style->secondPhrase);
    look.colour = style->colour;
    look.pointSize = style->pointSize;
    return look;
}

void SetPanelLinkDefaults(PanelLinkGroup& group)
{
    group = PanelLinkGroup{};
}

std::vector<WideString> WrongPasswordWarnings(bool seen911, bool seen3012, const PhraseLookup& phrases)
{
    // Each panel code that was seen gives one line: the same phrase, prefixed by that code in
    // brackets; if neither was seen, the list is empty.
    const WideString text = phrases ? phrases(phrase::PanelRejectedPcPassword) : WideString();
    std::vector<WideString> warnings;
    if (seen911)
        warnings.push_back(u"[911] " + text);
    if (seen3012)
        warnings.push_back(u"[3012] " + text);
    return warnings;
}

} // namespace qrl
