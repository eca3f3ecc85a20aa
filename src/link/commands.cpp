/*
 * Builds every outgoing command as a 64-byte buffer that starts zeroed with the command code at
 * position 0. Each public builder creates a Command and chains field writers at fixed positions.
 * The small shape helpers cover the common layouts: text, control word, single byte, whole array
 * and used-element mask. Before a buffer is built, the PIN, PC-password and date/time encoders
 * turn typed values into the bytes the module expects and throw ConvertError on bad input. No
 * state is kept between calls.
 */
#include "link/commands.h"

#include "util/codecs.h"
#include "util/codepage.h"

#include <string>

namespace qrl::cmd {
namespace {

// A zeroed command buffer that fields are written into. Every writer stops at the end of the buffer, so a
// layout can never write past position 63 whatever the caller passes.
class Command
{
public:
    // The zero fill is what gives every byte a layout does not mention the value 0x00.
    explicit Command(std::uint8_t code) : buffer_(kCommandSize, 0) { buffer_[0] = code; }

    // A position at or past the buffer size is dropped silently, so BE16(63, 0x1234) writes 0x12
    // at 63 and loses 0x34.
    Command& Byte(std::size_t pos, std::uint8_t value)
    {
        if (pos < buffer_.size())
            buffer_[pos] = value;
        return *this;
    }
    // 500 written at 1 gives 0x01 at 1 and 0xF4 at 2.
    Command& BE16(std::size_t pos, std::uint16_t value)
    {
        return Byte(pos, static_cast<std::uint8_t>(value >> 8)).Byte(pos + 1, static_cast<std::uint8_t>(value));
    }
    // Flags 0x0102 written at 17 give 0x02 at 17 and 0x01 at 18.
    Command& LE16(std::size_t pos, std::uint16_t value)
    {
        return Byte(pos, static_cast<std::uint8_t>(value)).Byte(pos + 1, static_cast<std::uint8_t>(value >> 8));
    }
    // Built from two BE16 writes: 0x12345678 gives 12 34 56 78.
    Command& BE32(std::size_t pos, std::uint32_t value)
    {
        return BE16(pos, static_cast<std::uint16_t>(value >> 16)).BE16(pos + 2, static_cast<std::uint16_t>(value));
    }
    // The same value gives 78 56 34 12, low half first.
    Command& LE32(std::size_t pos, std::uint32_t value)
    {
        return LE16(pos, static_cast<std::uint16_t>(value)).LE16(pos + 2, static_cast<std::uint16_t>(value >> 16));
    }
    // bytes(n): the first n bytes of data; a shorter array fills less.
    Command& Bytes(std::size_t pos, const tduomenys& data, std::size_t n)
    {
        CopyBytes(buffer_, data, static_cast<int>(pos), static_cast<int>(n), 0);
        return *this;
    }
    // text(n): cut to n characters, then trimmed of blanks and control characters at both ends.
    Command& Text(std::size_t pos, std::string_view text, std::size_t n)
    {
        // Cutting and trimming happen on the text, while the field length stays n, so a trimmed
        // shorter text leaves the rest of the field zero.
        return Bytes(pos, StrToBytes(CutTrim(text, static_cast<int>(n))), n);
    }
    // raw text(n): the first n bytes as they are; the zeroed buffer supplies the padding.
    Command& RawText(std::size_t pos, std::string_view text, std::size_t n)
    {
        // substr never takes more than n characters, and a shorter text leaves the remaining field
        // bytes as zero.
        return Bytes(pos, StrToBytes(text.substr(0, n)), n);
    }
    // wide text(n): cut to n UTF-16 units, trimmed, big-endian.
    Command& WideText(std::size_t pos, std::u16string_view text, std::size_t n)
    {
        // The field length is doubled because each UTF-16 unit takes two bytes: 16 units fill 32
        // bytes.
        return Bytes(pos, WideToBytes(CutTrimWide(text, static_cast<int>(n))), 2 * n);
    }

    // Returns a copy of the buffer, so builders can return a Command wherever tduomenys is
    // expected.
    operator tduomenys() const { return buffer_; }

private:
    tduomenys buffer_;
};

// Most settings that are plain text or one control word share these shapes.
tduomenys TextCommand(std::uint8_t code, std::string_view text, std::size_t limit)
{
    // Every shape helper puts its payload right after the code, at position 1.
    return Command(code).Text(1, text, limit);
}

tduomenys WordCommand(std::uint8_t code, std::uint32_t word)
{
    return Command(code).BE32(1, word);
}

tduomenys ByteCommand(std::uint8_t code, std::uint8_t value)
{
    return Command(code).Byte(1, value);
}

// The caller's whole array; the payload holds at most 63 bytes.
tduomenys ArrayCommand(std::uint8_t code, const tduomenys& data)
{
    // Covers positions 1 to 63, the whole payload.
    return Command(code).Bytes(1, data, kPayloadSize);
}

// A used-element mask shorter than its field is not sent at all: zero padding would change elements the
// caller never set.
tduomenys MaskCommand(std::uint8_t code, const tduomenys& mask, std::size_t size)
{
    // A longer mask is cut to size. A 1-byte mask for the 2-byte modules field gives an empty
    // buffer rather than a padded one.
    if (mask.size() < size)
        return {};
    return Command(code).Bytes(1, mask, size);
}

constexpr std::size_t kAccessPINDigits = 8;
constexpr std::size_t kPCPasswordDigits = 4;

} // namespace

std::uint32_t AccessPINValue(std::string_view digits)
{
    // A ninth digit would have to go below bit 0; refuse it instead of letting it wrap into the top nibble.
    if (digits.size() > kAccessPINDigits)
        throw ConvertError("Access PIN '" + std::string(digits) + "' has more than 8 digits");
    // Starts all ones, so every nibble after the last digit stays 0xF.
    std::uint32_t value = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            throw ConvertError("'" + std::string(1, c) + "' is not a valid integer value");
        // Digit i goes in from the top. For "12", i=0 (shift 28) gives 0x1FFFFFFF and i=1 (shift
        // 24) gives 0x12FFFFFF. The length check above keeps the shift at 0 or more.
        const unsigned shift = 28 - 4 * static_cast<unsigned>(i);
        value = (value & ~(0xFu << shift)) | (static_cast<std::uint32_t>(c - '0') << shift);
    }
    return value;
}

std::uint16_t MagellanPCPasswordValue(std::string_view text)
{
    // Starts as 0xAAAA, so nibbles without a typed character stay 0xA.
    std::uint16_t value = 0xAAAA;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The panel codes the digit zero as the nibble A.
        const int nibble = HexDigitValue(text[i] == '0' ? 'A' : text[i]);
        // A negative result from HexDigitValue is taken to mean the character is not a hex digit.
        if (nibble < 0)
            throw ConvertError("Ne HEX " + std::string(text));
        // Characters past the fourth are validated but not stored. For "05": '0' becomes A (0xAAAA
        // is unchanged), then '5' at shift 8 gives 0xA5AA.
        if (i < kPCPasswordDigits) {
            const unsigned shift = 12 - 4 * static_cast<unsigned>(i);
            value = static_cast<std::uint16_t>((value & ~(0xFu << shift)) | (static_cast<unsigned>(nibble) << shift));
        }
    }
    return value;
}

tduomenys DateTimeBytes(int year, int month, int day, int hour, int minute, int second)
{
    // The second modulo keeps the byte in 0..255 when year + 48 is negative. Year 2024 gives 2072
    // % 256 = 24, and year -100 gives -52, which becomes 204.
    const int yearByte = ((year + 48) % 256 + 256) % 256;
    // The remaining fields are cast straight to bytes, which wraps out-of-range values modulo 256.
    // The trailing byte is always 0.
    return {static_cast<std::uint8_t>(yearByte),
            static_cast<std::uint8_t>(month),
            static_cast<std::uint8_t>(day),
            static_cast<std::uint8_t>(hour),
            static_cast<std::uint8_t>(minute),
            static_cast<std::uint8_t>(second),
            0};
}

tduomenys DateTimeBytes(const std::tm& localTime)
{
    // tm_year counts from 1900 and tm_mon from 0: tm_year 124 with tm_mon 0 becomes 2024 and month
    // 1.
    return DateTimeBytes(localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour,
                         localTime.tm_min, localTime.tm_sec);
}

// ---- Writes ----

tduomenys SetConnectionString(std::string_view address)
{
    return TextCommand(0x00, address, 50);
}

tduomenys SetAPN(std::string_view apn)
{
    return TextCommand(0x01, apn, 50);
}

tduomenys SetUserName(std::string_view userName)
{
    return TextCommand(0x02, userName, 32);
}

tduomenys SetPassword(std::string_view password)
{
    return TextCommand(0x03, password, 32);
}

tduomenys SetTCPCR(std::uint32_t word)
{
    return WordCommand(0x04, word);
}

tduomenys SetConnectionString2(std::string_view address)
{
    return TextCommand(0x05, address, 50);
}

tduomenys SetUSBPassword(std::string_view password)
{
    return TextCommand(0x07, password, 16);
}

tduomenys SetReserveAccount(std::uint8_t index, std::string_view account)
{
    // Pads on the right, so "12" becomes "1200". RawText then cuts anything longer than 4
    // characters, so "12345" sends "1234".
    AnsiString padded(account);
    if (padded.size() < 4)
        padded.append(4 - padded.size(), '0');
    return Command(0x08).Byte(1, index).RawText(2, padded, 4);
}

tduomenys SetOwnerName(std::u16string_view name)
{
    // The module keeps the owner name as ANSI text: cut and trim it as the module will hold it.
    const AnsiString ansi = CutTrim(WideToAnsi(name, kSystemCodePage), 16);
    // What is sent is the name as it survives the ANSI conversion, the cut and the trim, not the
    // caller's text. The 32 bytes hold the 16 UTF-16 units.
    return Command(0x09).Bytes(1, WideToBytes(AnsiToWide(ansi, kSystemCodePage)), 32);
}

tduomenys SetQRL2CR(std::uint32_t word)
{
    return WordCommand(0x0A, word);
}

tduomenys SetPhoneNumber(std::uint8_t index, std::uint16_t flags, std::string_view number)
{
    // The 15-character number fills 2..16, which places the flags right after it at 17.
    return Command(0x0B).Byte(1, index).Text(2, number, 15).LE16(17, flags);
}

tduomenys SetSMSPSTNCR(std::uint32_t word)
{
    return WordCommand(0x0C, word);
}

tduomenys SetInputSetting(std::uint8_t index, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint16_t word,
                          const tduomenys& extra)
{
    // The extra array supplies at most 5 bytes, ending at position 11.
    return Command(0x0F).Byte(1, index).Byte(2, b2).Byte(3, b3).Byte(4, b4).BE16(5, word).Bytes(7, extra, 5);
}

tduomenys SetItemName(std::uint8_t group, std::uint8_t index, std::u16string_view name)
{
    // The group goes in byte 1, matching the sub-code request layout of the item-name rows.
    return Command(0x10).Byte(1, group).Byte(2, index).WideText(3, name, 16);
}

tduomenys SetPGMPhoneNumber(std::uint8_t index, std::uint8_t value, std::string_view number)
{
    return Command(0x11).Byte(1, index).Text(2, number, 15).Byte(17, value);
}

tduomenys SetOutputSetting(std::uint8_t index, std::uint8_t value, std::uint16_t word)
{
    return Command(0x12).Byte(1, index).Byte(2, value).BE16(3, word);
}

tduomenys SetInputSMSText(std::uint8_t index, std::u16string_view text)
{
    return Command(0x13).Byte(1, index).WideText(2, text, 30);
}

tduomenys SetAccessPIN(std::string_view digits)
{
    return WordCommand(0x14, AccessPINValue(digits));
}

tduomenys SetSIMpin(std::string_view pin)
{
    return TextCommand(0x18, pin, 8);
}

tduomenys SetHeartBeatEventId(bool flag, std::uint16_t value)
{
    // The flag shares bit 7 of the high byte with the value's own bit 15.
    const auto high = static_cast<std::uint8_t>((value >> 8) | (flag ? 0x80 : 0x00));
    // Flag set with value 0x0123 gives 0x81 at 1 and 0x23 at 2.
    return Command(0x19).Byte(1, high).Byte(2, static_cast<std::uint8_t>(value & 0xFF));
}

tduomenys SetRecallPatrolSetup(const tduomenys& data)
{
    return ArrayCommand(0x1B, data);
}

tduomenys SetAES128Key(std::uint8_t index, std::string_view key)
{
    return Command(0x1C).Byte(1, index).RawText(2, key, 16);
}

tduomenys SetZoneVoiceIndex(const tduomenys& data)
{
    return Command(0x1D).Bytes(1, data, 9);
}

tduomenys SetPSTNKissOff(std::uint16_t milliseconds)
{
    return Command(0x1E).BE16(1, milliseconds);
}

tduomenys SetAlarmSettings(const tduomenys& data)
{
    return ArrayCommand(0x1F, data);
}

tduomenys SetMagellanPCPassword(std::string_view text)
{
    return Command(0x22).BE16(1, MagellanPCPasswordValue(text));
}

tduomenys SetDSCUsedUsers(const tduomenys& mask)
{
    return MaskCommand(0x25, mask, 8);
}

tduomenys SetCloudControl(std::uint8_t action)
{
    return ByteCommand(0x26, action);
}

tduomenys SetDSCUsedModules(const tduomenys& mask)
{
    return MaskCommand(0x28, mask, 2);
}

tduomenys SetDSCUsedZones(const tduomenys& mask)
{
    return MaskCommand(0x29, mask, 8);
}

tduomenys SetTCPUser(std::uint8_t index, std::u16string_view name)
{
    // Positions 2..9 stay zero from the buffer fill. Unlike WideText, the name is neither cut by
    // character nor trimmed, only limited to 28 bytes.
    return Command(0x2A).Byte(1, index).Bytes(10, WideToBytes(name), 28);
}

tduomenys SetSelectedNetwork(const std::optional<AnsiString>& network)
{
    Command command(0x2B);
    // Without a network, only the code and the zero fill are sent.
    if (network)
        command.RawText(2, *network, 7);
    return command;
}

tduomenys SetUnicodePhrase(std::uint8_t index, std::u16string_view phrase)
{
    return Command(0x2C).Byte(1, index).WideText(2, phrase, 25);
}

tduomenys SetDSCUsedPgms(const tduomenys& mask)
{
    return MaskCommand(0x2D, mask, 2);
}

tduomenys SetDSCUsedPartitions(const tduomenys& mask)
{
    return MaskCommand(0x2E, mask, 1);
}

tduomenys SetCustomCIDSMS(std::uint8_t index, const tduomenys& data)
{
    // Only the first 60 bytes of data are used, ending at position 61.
    return Command(0x2F).Byte(1, index).Bytes(2, data, 60);
}

tduomenys SetCustomCIDSMSPhoneNumberCR(std::uint8_t index, std::uint32_t recipients)
{
    return Command(0x30).Byte(1, index).LE32(2, recipients);
}

tduomenys SetSerialConfiguration(std::uint8_t value)
{
    return ByteCommand(0x32, value);
}

tduomenys SetSerialBaudrate(std::uint32_t baudrate)
{
    return WordCommand(0x33, baudrate);
}

tduomenys SetRemoteSettings(const tduomenys& data)
{
    return ArrayCommand(0x34, data);
}

tduomenys SetRemoteConnectionString(const tduomenys& data)
{
    return ArrayCommand(0x35, data);
}

tduomenys SetRemoteEncryptionKey(const tduomenys& data)
{
    return ArrayCommand(0x36, data);
}

tduomenys SetModuleCr2(std::uint32_t word)
{
    return WordCommand(0x38, word);
}

// ---- Other commands ----

tduomenys StartMonitor(bool start)
{
    // The buffer holds only the code, with the whole payload zero.
    return Command(start ? 0x41 : 0x40);
}

tduomenys SendUSBLogin(std::string_view password)
{
    return TextCommand(0x42, password, 16);
}

tduomenys SetDateTime(const tduomenys& dateTime)
{
    return ArrayCommand(0x43, dateTime);
}

tduomenys RequestNetworkNames(std::uint8_t page)
{
    return ByteCommand(0x45, page);
}

tduomenys StartNetworkScan()
{
    return Command(0x46);
}

tduomenys SendRawCommand(const tduomenys& command)
{
    return ArrayCommand(0x47, command);
}

tduomenys SendRawCommand(std::string_view command)
{
    // The text is converted to bytes and then takes the same 63-byte cut as the array form.
    return SendRawCommand(StrToBytes(command));
}

tduomenys StartCompressedLogRead()
{
    return Command(0x48);
}

tduomenys RequestCompressedLogBlock()
{
    return Command(0x49);
}

tduomenys ResetToFactoryDefaults()
{
    return Command(0x50);
}

tduomenys StartReadAll()
{
    // The same bytes as RequestItem(0x80, 0, 0), the first request the bulk read sends.
    return Command(0x80);
}

tduomenys RequestUSBPassword()
{
    return Command(0x87);
}

tduomenys RequestInputSetting(std::uint8_t index)
{
    return ByteCommand(0x8F, index);
}

tduomenys RequestItemName(std::uint8_t group, std::uint8_t index)
{
    return Command(0x90).Byte(1, group).Byte(2, index);
}

tduomenys RequestPGMPhoneNumber(std::uint8_t index)
{
    return ByteCommand(0x91, index);
}

tduomenys RequestOutputSetting(std::uint8_t index)
{
    return ByteCommand(0x92, index);
}

tduomenys SendEncLogRequest(std::uint8_t value)
{
    return ByteCommand(0xA3, value);
}

tduomenys RequestSelectedNetwork()
{
    return Command(0xAB);
}

tduomenys RequestItem(std::uint8_t code, std::uint8_t sub, std::uint8_t index)
{
    // For rows without a sub-code, the bulk read sends the item index in byte 1 as sub and 0 in
    // byte 2.
    return Command(code).Byte(1, sub).Byte(2, index);
}

} // namespace qrl::cmd
