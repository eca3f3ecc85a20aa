#pragma once

// Fixed lookup tables that turn the numeric codes of log records into readable text: modem errors,
// results of commands sent to the module, cloud-server commands, keypad-bus events, the serial panel's
// event groups and identity frame, and the module's own names of its log events. Every function is a
// pure lookup; texts that the language file translates come from the phrase lookup.

#include "util/bytes.h"
#include "util/phrase_source.h"

#include <cstddef>
#include <cstdint>

namespace qrl {

// Text of a modem "+CME ERROR: n"; the number in decimal when the modem code is not known.
WideString CmeErrorText(int n);
// Text of a modem "+CMS ERROR: n"; the number in decimal when the modem code is not known.
WideString CmsErrorText(int n);
// Text of the 32-bit result the module reports for a command; empty when unknown.
WideString CommandResultText(std::uint32_t v, const PhraseLookup& phrase);
// Name of a 16-bit cloud frame command; empty when unknown.
WideString CloudCommandName(std::uint16_t c, const PhraseLookup& phrase);
// Event name of a keypad-bus frame (at least 10 bytes beginning 00 1F, named by byte 4); else empty.
AnsiString KeybusEventName(const tduomenys& frame);
// Text of a serial panel event: event group byte and sub-group byte; empty for unknown groups.
AnsiString PanelStatusText(std::uint8_t group, std::uint8_t n);
// "NAME vM.mm SN:XXXXXXXX" of the panel's identity frame (high nibble of byte 0 is 7); else empty.
AnsiString ModuleInfoText(const tduomenys& p);
// The module's name of one of its log events: main event number a, sub-code b; empty when unknown.
AnsiString UsbLogEventName(int a, int b);

// Sizes of the modem error tables (for completeness checks).
std::size_t CmeErrorCount();
std::size_t CmsErrorCount();

} // namespace qrl
