/*
 * Turns numbers from the module's logs into display text: modem error numbers, command results,
 * cloud-frame command names, keypad-bus events, serial panel events, log event names and the name
 * line of a module-info frame. Each kind has a constant table of key and text, sorted by key,
 * checked at compile time by IsStrictlySorted and searched by FindEntry's binary search. A key
 * that is not listed gives an empty string, except for the two error texts, which fall back to the
 * number in decimal. Phrase tables put a text from the caller's PhraseLookup in front of a fixed
 * text. No state is kept beyond the tables, so the functions can be called in any order.
 */
#include "log/text_tables.h"

#include "util/codecs.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace qrl {

namespace {

// A fixed text by number.
struct TextEntry
{
    // Compared with `<` by IsStrictlySorted and FindEntry, so within one table each key is unique
    // and the keys rise from entry to entry.
    int key;
    // Points at a string literal, so the entry can sit in a constexpr table and live for the whole
    // program.
    std::string_view text;
};

// A text of the language file (phrase 0: none) followed by a fixed text.
struct PhraseEntry
{
    // Unsigned 32-bit, so the command-result numbers above 0x10000 fit, and so do the 16-bit cloud
    // command codes.
    std::uint32_t key;
    // Passed to the caller's PhraseLookup only when it is non-zero; 0 leaves just the fixed text.
    int phrase;
    // Appended after the phrase, so it can be the whole text ("USEP"), a suffix to the phrase
    // ("2") or empty.
    std::string_view text;
};

// What a serial panel event group puts after its prefix.
enum class PanelTail
{
    Number,       // the sub-group byte in decimal
    SubGroup,     // the sub-group's text from the group's list; nothing for a sub-group not listed
    ModuleSuffix, // the name of the wireless module or output the sub-group byte numbers
};

// One row of kPanelGroups. The key is the group byte, and the prefix is always emitted before the
// tail.
struct PanelGroup
{
    // The group byte arrives as std::uint8_t and is compared with this int after integer
    // promotion.
    int key;
    std::string_view prefix;
    // Picks the switch case in PanelStatusText that builds the text after the prefix.
    PanelTail tail;
    // Used only for the SubGroup tail; the other rows hold an empty span, which is never searched.
    std::span<const TextEntry> subGroups;
};

// Links one log event number to the table of sub-code names that replace that event's name.
struct UsbSubTable
{
    int key;
    // Searched with the second argument of UsbLogEventName.
    std::span<const TextEntry> names;
};

// Every table is searched by binary search, so a key out of order would silently hide entries.
template <typename Entry, std::size_t N>
constexpr bool IsStrictlySorted(const Entry (&table)[N])
{
    // Compares only neighbouring keys, which is enough for strict order over the whole table. A
    // table of 0 or 1 entries passes.
    for (std::size_t i = 1; i < N; ++i) {
        // Written as `!(a < b)` so that equal keys fail too: a duplicate key would let lower_bound
        // find only the first of the two.
        if (!(table[i - 1].key < table[i].key))
            return false;
    }
    // Reached only when every pair of neighbours rises. The function is constexpr, so the
    // static_asserts below stop the build on a table out of order.
    return true;
}

// Called with the Entry type given explicitly when the table is a plain array. Template deduction
// does not convert an array into std::span; a span argument, such as subGroups, deduces by itself.
template <typename Entry, typename Key>
const Entry* FindEntry(std::span<const Entry> table, Key key)
{
    // lower_bound returns the first entry whose key is not below `key`. That entry is the match if
    // `key` is listed; otherwise it is the next higher key, or end.
    const auto it =
        std::lower_bound(table.begin(), table.end(), key, [](const Entry& entry, Key k) { return entry.key < k; });
    // A result is returned only on an exact key match, so a key that falls in a gap (for example
    // CME 6, between 5 and 10) gives nullptr and not a neighbour's text.
    return it != table.end() && it->key == key ? &*it : nullptr;
}

// Builds the wide string one code unit per byte. All table texts are plain ASCII, so each
// character keeps its code.
WideString Widen(std::string_view text)
{
    // The range constructor copies each char into a char16_t in turn.
    return WideString(text.begin(), text.end());
}

// Shared by CommandResultText and CloudCommandName. A key that is not listed gives an empty
// string, and so does an entry whose phrase is missing or unresolved when its fixed text is empty.
WideString PhraseText(std::span<const PhraseEntry> table, std::uint32_t key, const PhraseLookup& phrase)
{
    // The binary search uses the PhraseEntry key type, so callers' narrower codes are widened to
    // std::uint32_t first.
    const PhraseEntry* entry = FindEntry(table, key);
    if (entry == nullptr)
        return {};
    // Starts empty, so a missing lookup or a phrase number of 0 leaves just the fixed text.
    WideString text;
    // The lookup is called only when it tests true, so callers may pass an empty one and still get
    // the fixed parts. For example, cloud command 271 then gives just "2".
    if (entry->phrase != 0 && phrase)
        text = phrase(entry->phrase);
    // The phrase comes first and the fixed text follows: cloud command 288 gives phrase 453
    // followed by "2".
    return text + Widen(entry->text);
}

// Decimal text of n through std::to_string. A negative number keeps its minus sign, so -1 gives
// "-1".
AnsiString Dec(int n)
{
    // Returns a std::string, which AnsiString must accept here and in the concatenations below.
    return std::to_string(n);
}

// Modem "+CME ERROR" numbers; 1000 + c are the call-control causes c.
constexpr TextEntry kCmeErrors[] = {
    {0, "Phone failure"},
    {1, "No connection to phone"},
    {2, "Phone-adaptor link reserved"},
    {3, "Operation not allowed"},
    {4, "Operation not supported"},
    {5, "PH-SIM PIN required"},
    {10, "SIM not inserted"},
    {11, "SIM PIN required"},
    {12, "SIM PUK required"},
    {13, "SIM failure"},
    {14, "SIM busy"},
    {15, "SIM wrong"},
    {16, "Incorrect password"},
    {17, "SIM PIN2 required"},
    {18, "SIM PUK2 required"},
    {20, "Memory full"},
    {21, "Invalid index"},
    {22, "Not found"},
    {23, "Memory failure"},
    {24, "Text string too long"},
    {25, "Invalid characters in text string"},
    {26, "Dial string too long"},
    {27, "Invalid characters in dial string"},
    {30, "No network service"},
    {31, "Network timeout"},
    {32, "Network not allowed - emergency calls only"},
    {40, "Network personalisation PIN required"},
    {41, "Network personalisation PUK required"},
    {42, "Network subset personalisation PIN required"},
    {43, "Network subset personalisation PUK required"},
    {44, "Service provider personalisation PIN required"},
    {45, "Service provider personalisation PUK required"},
    {46, "Corporate personalisation PIN required"},
    {47, "Corporate personalisation PUK required"},
    {50, "Incorrect parameters"},
    {51, "Command implemented but currently disabled"},
    {52, "Command aborted by user"},
    {100, "Unknown"},
    {103, "Illegal MS"},
    {106, "Illegal ME"},
    {107, "GPRS services not allowed"},
    {108, "GPRS and non GPRS services not allowed"},
    {111, "PLMN not allowed"},
    {112, "Location area not allowed"},
    {113, "Roaming not allowed in this location area"},
    {126, "Insufficient resources"},
    {132, "Service option not supported"},
    {133, "Requested service option not subscribed"},
    {134, "Service option temporarily out of order"},
    {135, "NS-api already used"},
    {140, "Feature not supported"},
    {141, "Semantic error in the TFT operation"},
    {142, "Syntactical error in the TFT operation"},
    {143, "Unknown PDP context"},
    {144, "Semantic errors in packet filter(s)"},
    {145, "Syntactical errors in packet filter(s)"},
    {146, "PDP context without TFT already activated"},
    {148, "Unspecified GPRS error"},
    {149, "PDP authentication failure"},
    {150, "Invalid mobile class"},
    {156, "User Busy"},
    {159, "Uplink Busy/ Flow Control"},
    {254, "Invalid error mapping"},
    {255, "Internal error"},
    {300, "ME failure"},
    {301, "SMS service of ME reserved"},
    {302, "Operation not allowed"},
    {303, "Operation not supported"},
    {304, "Invalid PDU mode parameter"},
    {305, "Invalid text mode parameter"},
    {310, "(U)SIM not inserted"},
    {311, "(U)SIM PIN required"},
    {312, "PH-(U)SIM PIN required"},
    {313, "(U)SIM failure"},
    {314, "(U)SIM busy"},
    {315, "(U)SIM wrong"},
    {316, "(U)SIM PUK required"},
    {317, "(U)SIM PIN2 required"},
    {318, "(U)SIM PUK2 required"},
    {320, "Memory failure"},
    {321, "Invalid memory index"},
    {322, "Memory full"},
    {330, "SMSC address unknown"},
    {331, "No network service"},
    {332, "Network timeout"},
    {340, "No +CNMA acknowledgement expected"},
    {500, "Unknown error"},
    {701, "Incorrect security code"},
    {702, "Max attempts reached"},
    {1001, "Unassigned (unallocated) number"},
    {1003, "No route to destination"},
    {1006, "Channel unacceptable"},
    {1008, "Operator determined barring"},
    {1016, "Normal call clearing"},
    {1017, "User busy"},
    {1018, "No user responding"},
    {1019, "User alerting, no answer"},
    {1021, "Call rejected"},
    {1022, "Number changed"},
    {1026, "Non selected user clearing"},
    {1027, "Destination out of order"},
    {1028, "Invalid number format (incomplete number)"},
    {1029, "Facility rejected"},
    {1030, "Response to STATUS ENQUIRY"},
    {1031, "Normal, unspecified"},
    {1034, "No circuit/channel available"},
    {1038, "Network out of order"},
    {1041, "Temporary failure"},
    {1042, "Switching equipment congestion"},
    {1043, "Access information discarded"},
    {1044, "requested circuit/channel not available"},
    {1047, "Resources unavailable, unspecified"},
    {1049, "Quality of service unavailable"},
    {1050, "Requested facility not subscribed"},
    {1055, "Incoming calls barred within the CUG"},
    {1057, "Bearer capability not authorized"},
    {1058, "Bearer capability not presently available"},
    {1063, "Service or option not available, unspecified"},
    {1065, "Bearer service not implemented"},
    {1068, "ACM equal to or greater than ACMmax"},
    {1069, "Requested facility not implemented"},
    {1070, "Only restricted digital information bearer capability is available"},
    {1079, "Service or option not implemented, unspecified"},
    {1081, "Invalid transaction identifier value"},
    {1087, "User not member of CUG"},
    {1088, "Incompatible destination"},
    {1091, "Invalid transit network selection"},
    {1095, "Semantically incorrect message"},
    {1096, "Invalid mandatory information"},
    {1097, "Message type non-existent or not implemented"},
    {1098, "Message type not compatible with protocol state"},
    {1099, "Information element non-existent or not implemented"},
    {1100, "Conditional IE error"},
    {1101, "Message not compatible with protocol state"},
    {1102, "Recovery on timer expiry"},
    {1111, "Protocol error, unspecified"},
    {1127, "Interworking, unspecified"},
    {1279, "Number not allowed"},
    {1283, "CCBS possible"},
    {1500, "Wrong GPIO identifier"},
    {1501, "Set GPIO default error"},
    {1502, "Select GPIO mode error"},
    {1503, "Read GPIO error"},
    {1504, "Write GPIO error"},
    {1505, "GPIO busy"},
    {1520, "Wrong ADC identifier"},
    {1521, "Read ADC error"},
    {1530, "IPv4 only allowed"},
    {1531, "IPv6 only allowed"},
    {1540, "Wrong ringer identifier"},
    {1542, "LLC or SNDCP failure"},
    {1543, "Regular deactivation"},
    {1544, "Reactivation requested"},
    {1545, "Single address bearers only allowed"},
    {1546, "Invalid transaction identifier value"},
    {1547, "APN restriction val incompatible with PDP context"},
    {1548, "PDP activation rejected"},
    {1549, "unknown PDP address or PDP type"},
    {1550, "GPRS generic operation error"},
    {1551, "GPRS invalid APN"},
    {1552, "GPRS authentication failure"},
    {1553, "GPRS QoS parameters inconsistent"},
    {1554, "GPRS network failure"},
    {1555, "GPRS context busy"},
    {1556, "CSD generic operation error"},
    {1557, "CSD undefined profile"},
    {1558, "CSD context busy"},
    {1559, "PLMN scan not allowed"},
    {1560, "PDP type IPv4 only allowed"},
    {1561, "PDP type IPv6 only allowed"},
    {1600, "FFS error"},
    {1612, "FILE NOT FOUND"},
    {1613, "Cannot open file"},
    {1620, "Buffer full"},
    {1621, "FFS initializing"},
    {1622, "FFS already open file"},
    {1623, "FFS not open file"},
    {1624, "FFS file not found"},
    {1625, "FFS file already created"},
    {1626, "FFS illegal id"},
    {1627, "FFS illegal file handle"},
    {1628, "FFS illegal type"},
    {1629, "FFS illegal mode"},
    {1630, "FFS file range"},
    {1631, "FFS operation not possible"},
    {1632, "FFS write error"},
    {1633, "FFS user id error"},
    {1634, "FFS internal fatal error"},
    {1635, "FFS memory resource error"},
    {1636, "FFS maximum number of files exceeded"},
    {1637, "FFS memory not available"},
    {1638, "FFS invalid filename"},
    {1639, "FFS streaming not enabled"},
    {1640, "FFS operation not allowed on static file"},
    {1641, "FFS memory table inconsistency"},
    {1642, "FFS not a factory default file"},
    {1643, "FFS requested memory temporary not available"},
    {1644, "FFS operation not allowed for a directory"},
    {1645, "FFS directory space not available"},
    {1646, "FFS too many streaming files open"},
    {1647, "FFS requested dynamic memory temporary not available"},
    {1648, "FFS user provided a NULL parameter instead of a suitable buffer"},
    {1649, "FFS timeout"},
    {1650, "Command line too long"},
    {1660, "Call barred - Fixed dialing numbers only"},
    {1700, "GPS GPIO not configured"},
    {1701, "GPS GPIO ownership error"},
    {1702, "Invalid operation with GPS ON"},
    {1703, "Invalid operation with GPS OFF"},
    {1704, "Invalid GPS aiding mode"},
    {1705, "Reserved GPS aiding mode"},
    {1706, "GPS aiding mode already set"},
    {1707, "Invalid GPS trace mode"},
    {1708, "Parameter valid only in case of GPS OTA"},
    {1709, "GPS trace invalid server"},
    {1710, "Invalid TimeZone"},
    {1711, "Invalid value"},
    {1712, "Invalid parameter"},
    {1713, "Invalid operation with LOC running / GPS Busy"},
    {1801, "IBM busy / eCall already armed/active"},
    {1802, "IBM feature off / eCall feature off"},
    {1803, "Wrong IBM requested"},
    {1804, "Audio resource not available"},
    {1805, "ECALL restriction"},
    {1806, "eCall invalid dial number"},
    {1900, "No SAP Server Connection"},
    {1901, "SAP Protocol Error"},
    {1902, "SAP Connection failure"},
    {1903, "SAP Server Disconnection"},
    {1904, "SAP Other terminal using service"},
    {1910, "USECMNG import timeout expired (no input for > 20 s)"},
    {1911, "USECMNG import file size exceeds limit"},
    {1912, "USECMNG no memory available"},
    {1913, "USECMNG invalid certificate/key format"},
    {1914, "USECMNG database full"},
    {1950, "CDC-ECM is not available"},
    {1951, "CDC-ECM is busy"},
    {1952, "No DHCP Packets received from the DTE"},
    {2000, "Command timeout"},
    {3000, "Command aborted"},
    {4000, "APN configuration mismatch"},
    {4001, "IP type configuration mismatch"},
};
// The 1000-and-up block comes after 702, so the numeric order holds across the jump. Inserting a
// number out of place or twice fails this assert at compile time.
static_assert(IsStrictlySorted(kCmeErrors));

// Modem "+CMS ERROR" numbers.
constexpr TextEntry kCmsErrors[] = {
    {300, "ME failure"},
    {301, "SMS ME reserved"},
    {302, "Operation not allowed"},
    {303, "Operation not supported"},
    {304, "Invalid PDU mode"},
    {305, "Invalid text mode"},
    {310, "(U)SIM not inserted"},
    {311, "(U)SIM pin necessary"},
    {312, "PH (U)SIM pin necessary"},
    {313, "(U)SIM failure"},
    {314, "(U)SIM busy"},
    {315, "(U)SIM wrong"},
    {316, "(U)SIM PUK required"},
    {317, "(U)SIM PIN2 required"},
    {318, "(U)SIM PUK2 required"},
    {320, "Memory failure"},
    {321, "Invalid memory index"},
    {322, "Memory full"},
    {330, "SMSC address unknown"},
    {331, "No network"},
    {332, "Network timeout"},
    {500, "Unknown"},
    {512, "(U)SIM not ready"},
    {513, "Message length exceeds"},
    {514, "Invalid request parameters"},
    {515, "ME storage failure"},
    {517, "Invalid service mode"},
    {528, "More message to send state error"},
    {529, "MO SMS is not allow"},
    {530, "GPRS is suspended"},
    {531, "ME storage full"},
};
// Numbers 300 to 332 also appear in kCmeErrors, worded differently. CmsErrorText reads only this
// table, so a CMS 331 shows "No network".
static_assert(IsStrictlySorted(kCmsErrors));

// Results of commands sent to the module.
constexpr PhraseEntry kCommandResults[] = {
    {0x10100, 469, ""},
    {0x10101, 0, "WRONG CMD STRUCT"},
    {0x10102, 0, "CMD FAILED"},
    {0x10103, 0, "CMD COMPLETED PARTIALLY"},
    {0x10104, 0, "CMD PERMISSION DENIED"},
    {0x10105, 0, "CMD NOT ALLOWED IN SERVICEMODE"},
    {0x10106, 0, "CMD NOT ALLOWED DUE TIMER STATUS"},
    {0x10107, 0, "CMD NOT ALLOWED IF NO SERVICE"},
    {0x10108, 0, "CANT ADD NEW PHNR NO SPACE"},
    {0x10109, 0, "PIN REQUIRED"},
    {0x1010A, 0, "UNKNOWN NUMBER DENIED"},
    {0x1010B, 551, ""},
    {0x10600, 0, "REGISTRATION NOT ALLOWED"},
    {0x10601, 0, "UID TO LONG"},
    {0x10602, 0, "UN TO LONG"},
    {0x10603, 0, "PUB KEY $ WRONG SIZE"},
    {0x10604, 0, "PUB KEY Y WRONG SIZE"},
    {0x10605, 0, "KEY GENERATION FAILED"},
    {0x10606, 0, "SECRET GENERATION FAILED"},
    {0x10607, 0, "USER SAVE FAILED"},
    {0x10700, 0, "USER REMOVE FAILED NO USER"},
    {0x10701, 0, "USER REMOVE FAILED NEED SERVICE"},
    {0x11900, 0, "USEP TABLE TO DEEP"},
    {0x11901, 0, "USEP OUT OF MEM"},
    {0x11902, 0, "USEP SETT NOT FOUND"},
    {0x11903, 0, "USEP NOT ALL SETT SET"},
    {0x11904, 0, "USEP SERV MOD NOT ALLOWED"},
    {0x11905, 0, "USEP UNKN ERR"},
    {0x11906, 0, "USEP USER HAVE NO RIGHT"},
    {0x11F00, 0, "USEP WRONG PIN"},
};
// Keys are whole 32-bit result values in rising hexadecimal order. Two entries carry only a phrase
// number and an empty fixed text, so without a lookup they give an empty string, just as an
// unknown result does.
static_assert(IsStrictlySorted(kCommandResults));

// Cloud frame commands.
constexpr PhraseEntry kCloudCommands[] = {
    {0, 422, ""},
    {2, 423, ""},
    {3, 424, ""},
    {16, 425, ""},
    {17, 426, ""},
    {18, 427, ""},
    {20, 428, ""},
    {25, 429, ""},
    {32, 430, ""},
    {33, 431, ""},
    {34, 432, ""},
    {35, 433, ""},
    {36, 434, ""},
    {38, 440, ""},
    {39, 435, ""},
    {42, 438, ""},
    {44, 439, ""},
    {45, 440, ""},
    {49, 436, ""},
    {53, 441, ""},
    {57, 437, ""},
    {62, 442, ""},
    {68, 443, ""},
    {69, 547, ""},
    {73, 444, ""},
    {81, 445, ""},
    {83, 548, ""},
    {84, 446, ""},
    {86, 447, ""},
    {87, 448, ""},
    {90, 449, ""},
    {91, 450, ""},
    {97, 451, ""},
    {102, 503, ""},
    {103, 552, ""},
    {111, 549, ""},
    {114, 0, "USEP"},
    {115, 0, "USEP PART"},
    {124, 0, "TECH LOG"},
    {256, 452, ""},
    {257, 453, ""},
    {258, 454, ""},
    {259, 455, ""},
    {260, 456, ""},
    {261, 457, ""},
    {262, 458, ""},
    {263, 459, ""},
    {264, 460, ""},
    {265, 461, ""},
    {266, 462, ""},
    {267, 463, ""},
    {268, 464, ""},
    {269, 465, ""},
    {270, 466, ""},
    {271, 462, "2"},
    {272, 463, "2"},
    {273, 0, "TcpServUpdateMyUserID"},
    {274, 0, "TcpServZoneViolTs"},
    {275, 0, "TcpServGetTermostatSett"},
    {276, 0, "TcpServSetTermostatSett"},
    {277, 0, "TcpServGetTermostatStat"},
    {278, 0, "TcpServCtrlTermostat"},
    {279, 0, "TcpServGetTmrSett"},
    {280, 0, "TcpServSetTmrSett"},
    {281, 0, "GetSettList"},
    {282, 0, "GetSettListPrt"},
    {283, 0, "GetSett"},
    {284, 0, "GetSettPrt"},
    {285, 0, "SetSett"},
    {286, 0, "TcpServAddUser"},
    {287, 0, "GetUserRights"},
    {288, 453, "2"},
};
// Several codes share a phrase number, and some add "2" to it, so two codes can show the same
// phrase with and without a suffix (270 and 271 use 466 and 462; 262 and 271 both use 462).
static_assert(IsStrictlySorted(kCloudCommands));

// Keypad-bus events, by byte 4 of the frame.
constexpr TextEntry kKeybusEvents[] = {
    {0, "zi8_PGM_Trouble_PGM1"},
    {1, "zi8_AutoDisarm_SID1_TMR2"},
    {2, "zi8_Disarm_by_RCU_SID1_USR2"},
    {3, "zi8_Disarm_by_USR_SID1_USR2"},
    {4, "zi8_Walk_Test_DAL1_USR2"},
    {5, "zi8_Fire_Test_DAL1_USR2"},
    {6, "zi8_Abort_AutoARM_DAL1_USR2"},
    {7, "zi8_Clear_Alarm_DAL1_USR2"},
    {8, "zi8_Duress_Alarm_USR1"},
    {9, "zi8_3_Wrong_Codes_MOD1"},
    {10, "zi8_Fire_Alarm_MOD1"},
    {11, "zi8_Medical_Alarm_MOD1"},
    {12, "zi8_Panic_Alarm_MOD1"},
    {13, "zi8_Module_Restart_MOD1"},
    {14, "zi8_Service_Mode_Begin_MOD1"},
    {15, "zi8_Service_Mode_End_MOD1"},
    {16, "zi8_TR_Module_Tamper_MOD1"},
    {17, "zi8_AL_Module_Tamper_MOD1"},
    {18, "zi8_Communic_Trouble_oBKk"},
    {19, "zi8_Failure_to_Report_ooKk"},
    {20, "Supervisor trouble"},
    {21, "zi8_Manual_Transm_Test_USR1"},
    {22, "Arm stay"},
    {23, "zi8_Zone_Bypass_ZON1"},
    {24, "zi8_Fire_Zone_Bypass_ZON1"},
    {25, "zi8_24h_Zone_Bypass_ZON1"},
    {26, "zi8_Burg_Zone_Bypass_ZON1"},
    {27, "zi8_Zone_Not_Tested_ZON1"},
    {28, "zi8_Zone_Test_OK_ZON1"},
    {29, "zi8_Burg_Zone_Test_OK_ZON1"},
    {30, "zi8_Panic_Zone_Test_OK_ZON1"},
    {31, "zi8_Fire_Zone_Test_OK_ZON1"},
    {32, "zi8_AL_Entry_Exit"},
    {33, "zi8_AL_Interior"},
    {34, "zi8_AL_Perimeter"},
    {35, "zi8_AL_Instant"},
    {36, "zi8_AL_24H_Burglary"},
    {37, "zi8_AL_PANIC_Silent"},
    {38, "zi8_AL_PANIC_Audible"},
    {39, "zi8_AL_24H_Tamper"},
    {40, "zi8_AL_24H_Fire"},
    {41, "zi8_AL_24H_Smoke"},
    {42, "zi8_AL_FIRE_Button"},
    {43, "zi8_AL_MEDICAL_Button"},
    {44, "zi8_AL_24H_Fire_Supervisory"},
    {45, "zi8_AL_24H_Low_Water_Level"},
    {46, "zi8_AL_24H_Aux_Protect_Loop"},
    {47, "zi8_AL_24H_Aux_Gas_Detected"},
    {48, "zi8_AL_24H_Aux_Water_Leakage"},
    {49, "zi8_AL_24H_Aux_High_Temp"},
    {50, "zi8_AL_24H_Aux_Low_Temp"},
    {51, "zi8_AuoArm_Failed_DAL1_TMR2"},
    {52, "zi8_AL_Sensor_TAMPER_ZON1"},
    {53, "zi8_TR_Sensor_Tamper_ZON1"},
    {54, "zi8_TR_Fire_Tamper_ZON1"},
    {55, "zi8_TR_Loop_Tamper_ZON1"},
    {56, "zi8_AC_loss"},
    {57, "zi8_BattLow_Wir_ZON1"},
    {58, "zi8_Battery_Low"},
    {59, "zi8_AUX_Trouble"},
    {60, "zi8_KRBus_Fault"},
    {61, "zi8_Time_Date_Loss"},
    {62, "zi8_Periodic_Test_OK"},
    {63, "zi8_New_DaTime_U1"},
    {79, "zi8_Old_Date_Time"},
    {81, "PGMState generated event"},
    {84, "Edition_of_User"},
    {87, "zi8_Trouble_Memory_Cleared"},
    {111, "PGMState generated event"},
    {128, "zi8_PGM_Trouble_PGM1_r"},
    {129, "zi8_AutoArm_SID1_TMR2"},
    {130, "zi8_Arm_by_RCU_SID1_USR2"},
    {131, "zi8_Arm_by_USR_SID1_USR2"},
    {132, "zi8_Walk_Test_End_DAL1_USR2"},
    {133, "zi8_Fire_Test_End_DAL1_USR2"},
    {144, "zi8_TR_Module_Tamper_MOD1_r"},
    {145, "zi8_AL_Module_Tamper_MOD1_r"},
    {146, "zi8_Communic_Trouble_oBKK_r"},
    {147, "zi8_Failure_to_Report_ooKk_r"},
    {148, "zi8_Zone_Bypass_ZON1_r"},
    {150, "Arm stay"},
    {151, "zi8_Zone_Bypass_ZON1_r"},
    {152, "zi8_Fire_Zone_Bypass_ZON1_r"},
    {153, "zi8_24h_Zone_Bypass_ZON1_r"},
    {154, "zi8_Burg_Zone_Bypass_ZON1_r"},
    {159, "zi8_Arm_Prv_Ovrrd: MOD Batt_Low"},
    {160, "zi8_AL_Entry_Exit_r"},
    {161, "zi8_AL_Interior_r"},
    {162, "zi8_AL_Perimeter_r"},
    {163, "zi8_AL_Instant_r"},
    {164, "zi8_AL_24H_Burglary_r"},
    {165, "zi8_AL_PANIC_Silent_r"},
    {166, "zi8_AL_PANIC_Audible_r"},
    {167, "zi8_AL_24H_Tamper_r"},
    {168, "zi8_AL_24H_Fire_r"},
    {169, "zi8_AL_24H_Smoke_r"},
    {170, "zi8_AL_FIRE_Button_r"},
    {171, "zi8_AL_MEDICAL_Button_r"},
    {172, "zi8_AL_24H_Fire_Supervisory_r"},
    {173, "zi8_AL_24H_Low_Water_Level_r"},
    {174, "zi8_AL_24H_Aux_Protect_Loop_r"},
    {175, "zi8_AL_24H_Aux_Gas_Detected_r"},
    {176, "zi8_AL_24H_Aux_Water_Leakage_r"},
    {177, "zi8_AL_24H_Aux_High_Temp_r"},
    {178, "zi8_AL_24H_Aux_Low_Temp_r"},
    {180, "zi8_AL_Sensor_TAMPER_ZON1_r"},
    {181, "zi8_TR_Sensor_Tamper_ZON1_r"},
    {182, "zi8_TR_Fire_Tamper_ZON1_r"},
    {183, "zi8_TR_Loop_Tamper_ZON1_r"},
    {184, "zi8_AC_loss"},
    {185, "zi8_BattLow_Wir_ZON1_r"},
    {186, "zi8_Battery_Low"},
    {187, "zi8_AUX_Trouble"},
    {188, "zi8_KRBus_Fault"},
    {207, "PGMState generated event"},
};
// Keys stay below 256 because they are matched against one frame byte. Some texts repeat under
// different keys, so the same name can come from more than one byte value.
static_assert(IsStrictlySorted(kKeybusEvents));

// Sub-groups of panel event group 2.
constexpr TextEntry kPanelSub2[] = {
    {2, "Silent alarm"},
    {3, "Buzzer alarm"},
    {4, "Steady alarm"},
    {5, "Pulsed alarm"},
    {6, "Strobe"},
    {7, "Alarm stopped"},
    {8, "Squawk ON (Partition 1 only)"},
    {9, "Squawk OFF (Partition 1 only)"},
    {10, "Ground start (Partition 1 only)"},
    {11, "Disarm partition"},
    {12, "Arm partition"},
    {13, "Entry delay started"},
    {14, "Exit delay started"},
    {15, "Pre-alarm delay"},
    {99, "Any partition status event"},
};
// Sub-group tables are keyed by the byte that PanelStatusText casts to int. A gap such as 0 or 1
// here gives the group prefix with nothing after it.
static_assert(IsStrictlySorted(kPanelSub2));

// Sub-groups of panel event group 3.
constexpr TextEntry kPanelSub3[] = {
    {1, "Bell ON"},
    {2, "Bell squawk arm"},
    {3, "Bell squawk disarm"},
    {99, "Any bell status event"},
};
// Key 99 is listed like any other key and is found only when the byte is exactly 99.
static_assert(IsStrictlySorted(kPanelSub3));

// Sub-groups of panel event group 6.
constexpr TextEntry kPanelSub6[] = {
    {0, "Telephone line trouble"},
    {1, "[ENTER] / [CLEAR] / [ ] key was pressed (Partition 1 only)"},
    {2, "N/A"},
    {3, "Arm in stay mode"},
    {4, "Arm in sleep mode"},
    {5, "Arm in force mode"},
    {6, "Full arm when armed in stay mode"},
    {7, "PC fail to communicate (Partition 1 only)"},
    {8, "Utility Key 1 pressed (keys [1] and [2]) (Partition 1 only)"},
    {9, "Utility Key 2 pressed (keys [4] and [5]) (Partition 1 only)"},
    {10, "Utility Key 3 pressed (keys [7] and [8]) (Partition 1 only)"},
    {11, "Utility Key 4 pressed (keys [2] and [3]) (Partition 1 only)"},
    {12, "Utility Key 5 pressed (keys [5] and [6]) (Partition 1 only)"},
    {13, "Utility Key 6 pressed (keys [8] and [9]) (Partition 1 only)"},
    {14, "Tamper generated alarm"},
    {15, "Supervision loss generated alarm"},
    {16, "N/A"},
    {17, "N/A"},
    {18, "N/A"},
    {19, "N/A"},
    {20, "Full arm when armed in sleep mode"},
    {21, "Firmware upgrade -Partition 1 only (non-PGM event)"},
    {22, "N/A"},
    {23, "StayD mode activated"},
    {24, "StayD mode deactivated"},
    {99, "Any non-reportable event"},
};
// Entries reading "N/A" are real table rows, so those bytes show "N/A" after the prefix instead of
// showing the prefix alone.
static_assert(IsStrictlySorted(kPanelSub6));

// Sub-groups of panel event group 26.
constexpr TextEntry kPanelSub26[] = {
    {0, "Non-valid source ID"},
    {1, "WinLoad direct"},
    {2, "WinLoad through IP module"},
    {3, "WinLoad through GSM module"},
    {4, "WinLoad through modem"},
    {5, "NEware direct"},
    {6, "NEware through IP module"},
    {7, "NEware through GSM module"},
    {8, "NEware through modem"},
    {9, "IP100 direct"},
    {10, "VDMP3 direct"},
    {11, "Voice through GSM module"},
    {12, "Remote access"},
    {13, "SMS through GSM module"},
    {99, "Any software access"},
};
// Sub-group bytes 14 to 98 are not listed, so for group 26 they give only "Software Access - ".
static_assert(IsStrictlySorted(kPanelSub26));

// Sub-groups of panel event group 27.
constexpr TextEntry kPanelSub27[] = {
    {0, "A bus module was added"},
    {1, "A bus module was removed"},
    {2, "2-way RF Module Communication Failure"},
    {3, "2-way RF Module Communication Restored"},
};
// Only bytes 0 to 3 are listed, with no 99 entry, unlike most other sub-group tables.
static_assert(IsStrictlySorted(kPanelSub27));

// Sub-groups of panel event group 30.
constexpr TextEntry kPanelSub30[] = {
    {0, "Auto-arming (on time/no movement)"},
    {1, "Late to close"},
    {2, "No movement arming"},
    {3, "Partial arming"},
    {4, "Quick arming"},
    {5, "Arming through WinLoad"},
    {6, "Arming with keyswitch"},
    {99, "Any special arming"},
};
// Same key layout as kPanelSub34 below: 0 to 6 or 0 to 7, then 99.
static_assert(IsStrictlySorted(kPanelSub30));

// Sub-groups of panel event group 34.
constexpr TextEntry kPanelSub34[] = {
    {0, "Auto-arm cancelled (on time/no movement)"},
    {1, "Disarming through WinLoad"},
    {2, "Disarming through WinLoad after alarm"},
    {3, "Alarm cancelled through WinLoad"},
    {4, "Paramedical alarm cancelled"},
    {5, "Disarm with keyswitch"},
    {6, "Disarm with keyswitch after an alarm"},
    {7, "Alarm cancelled with keyswitch"},
    {99, "Any special disarming"},
};
// Bytes 8 to 98 are not listed, so they give only "Special disarming - ".
static_assert(IsStrictlySorted(kPanelSub34));

// Sub-groups of panel event group 40.
constexpr TextEntry kPanelSub40[] = {
    {0, "Panic non-medical emergency"},
    {1, "Panic medical (this panic alarm is not UL approved)"},
    {2, "Panic fire"},
    {3, "Recent closing"},
    {4, "Global shutdown"},
    {5, "Duress alarm"},
    {6, "Keypad lockout (Partition 1 only)"},
    {99, "Any special alarm event"},
};
// Groups 40, 44, 45 and 48 end in 99, so a byte of 99 shows that entry's text.
static_assert(IsStrictlySorted(kPanelSub40));

// Sub-groups of panel event group 44.
constexpr TextEntry kPanelSub44[] = {
    {0, "N/A"},
    {1, "AC failure"},
    {2, "Battery failure"},
    {3, "Auxiliary current overload"},
    {4, "Bell current overload"},
    {5, "Bell disconnected"},
    {6, "Clock loss"},
    {7, "Fire loop trouble"},
    {8, "Fail to communicate to monitoring station telephone #1"},
    {9, "Fail to communicate to monitoring station telephone #2"},
    {11, "Fail to communicate to voice report"},
    {12, "RF jamming"},
    {13, "GSM RF jamming"},
    {14, "GSM no service"},
    {15, "GSM supervision lost"},
    {99, "Any new trouble event"},
};
// Key 10 is absent, so group 44 with sub-group 10 shows only "New trouble - ".
static_assert(IsStrictlySorted(kPanelSub44));

// Sub-groups of panel event group 45.
constexpr TextEntry kPanelSub45[] = {
    {0, "Telephone line restored"},
    {1, "AC failure restore"},
    {2, "Battery failure restore"},
    {3, "Auxiliary current overload restore"},
    {4, "Bell current overload restore"},
    {5, "Bell disconnected restore"},
    {6, "Clock loss restore"},
    {7, "Fire loop trouble restore"},
    {8, "Fail to communicate to monitoring station telephone #1 restore"},
    {9, "Fail to communicate to monitoring station telephone #2 restore"},
    {11, "Fail to communicate to voice report restore"},
    {12, "RF jamming restore"},
    {13, "GSM RF jamming restore"},
    {14, "GSM no service restore"},
    {15, "GSM supervision lost restore"},
    {99, "Any trouble restored event"},
};
// Uses the same keys as kPanelSub44, including the gap at 10, so the new and restored texts line
// up by byte.
static_assert(IsStrictlySorted(kPanelSub45));

// Sub-groups of panel event group 46.
constexpr TextEntry kPanelSub46[] = {
    {0, "Bus / EBus / Wireless module communication fault"},
    {1, "Tamper trouble"},
    {2, "Power fail"},
    {3, "Battery failure"},
    {99, "Any bus module new trouble event"},
};
// Bytes 4 to 98 show only the group prefix.
static_assert(IsStrictlySorted(kPanelSub46));

// Sub-groups of panel event group 47.
constexpr TextEntry kPanelSub47[] = {
    {0, "Bus / EBus / Wireless module communication fault restore"},
    {1, "Tamper trouble restore"},
    {2, "Power fail"},
    {3, "Battery failure"},
    {99, "Any bus module trouble restored event"},
};
// Same keys as kPanelSub46: 0 to 3 and 99.
static_assert(IsStrictlySorted(kPanelSub47));

// Sub-groups of panel event group 48.
constexpr TextEntry kPanelSub48[] = {
    {0, "System power up"},
    {1, "Reporting test"},
    {2, "Software log on"},
    {3, "Software log off"},
    {4, "Installer in programming mode"},
    {5, "Installer exited programming mode"},
    {6, "Maintenance in programming mode"},
    {7, "Maintenance exited programming mode"},
    {8, "Closing delinquency delay elapsed"},
    {99, "Any special event"},
};
// Keys 0 to 8 and 99.
static_assert(IsStrictlySorted(kPanelSub48));

// Serial panel event groups: the prefix and what follows it.
constexpr PanelGroup kPanelGroups[] = {
    {0, "Zone OK - ", PanelTail::Number, {}},
    {1, "Zone open - ", PanelTail::Number, {}},
    {2, "Partition status - ", PanelTail::SubGroup, kPanelSub2},
    {3, "Bell status (Partition 1 only) - ", PanelTail::SubGroup, kPanelSub3},
    {6, "Non-reportable event - ", PanelTail::SubGroup, kPanelSub6},
    {8, "Button pressed on remote - ", PanelTail::Number, {}},
    {9, "Button pressed on remote - ", PanelTail::Number, {}},
    {10, "Button pressed on remote - ", PanelTail::Number, {}},
    {11, "Button pressed on remote - ", PanelTail::Number, {}},
    {12, "Cold start wireless zone - ", PanelTail::Number, {}},
    {13, "Cold start wireless module (Partition 1 only) - ", PanelTail::ModuleSuffix, {}},
    {14, "Bypass programming - User ", PanelTail::Number, {}},
    {15, "User code activated output (Partition 1 only) - User ", PanelTail::Number, {}},
    {16, "Wireless smoke maintenance signal - Zone ", PanelTail::Number, {}},
    {17, "Delay zone alarm transmission - Zone ", PanelTail::Number, {}},
    {18, "Zone signal strength weak 1 (Partition 1 only) - Zone ", PanelTail::Number, {}},
    {19, "Zone signal strength weak 2 (Partition 1 only) - Zone ", PanelTail::Number, {}},
    {20, "Zone signal strength weak 3 (Partition 1 only) - Zone ", PanelTail::Number, {}},
    {21, "Zone signal strength weak 4 (Partition 1 only) - Zone ", PanelTail::Number, {}},
    {22, "Button pressed on remote - ", PanelTail::Number, {}},
    {23, "Button pressed on remote - ", PanelTail::Number, {}},
    {24, "Fire Delay started - Zone ", PanelTail::Number, {}},
    {26, "Software Access - ", PanelTail::SubGroup, kPanelSub26},
    {27, "Bus module event - ", PanelTail::SubGroup, kPanelSub27},
    {28, "StayD pass acknowledged - Zone ", PanelTail::Number, {}},
    {29, "Arming with user - User ", PanelTail::Number, {}},
    {30, "Special arming - ", PanelTail::SubGroup, kPanelSub30},
    {31, "Disarming with user - User ", PanelTail::Number, {}},
    {32, "Disarming after alarm with user - User ", PanelTail::Number, {}},
    {33, "Alarm cancelled with user - User ", PanelTail::Number, {}},
    {34, "Special disarming - ", PanelTail::SubGroup, kPanelSub34},
    {35, "Zone bypassed - Zone ", PanelTail::Number, {}},
    {36, "Zone in alarm - Zone ", PanelTail::Number, {}},
    {37, "Fire alarm - Zone ", PanelTail::Number, {}},
    {38, "Zone alarm rest - Zone ", PanelTail::Number, {}},
    {39, "Fire alarm restore - Zone ", PanelTail::Number, {}},
    {40, "Special alarm - ", PanelTail::SubGroup, kPanelSub40},
    {41, "Zone shutdown - Zone ", PanelTail::Number, {}},
    {42, "Zone tampered - Zone ", PanelTail::Number, {}},
    {43, "Zone tamper restore - Zone ", PanelTail::Number, {}},
    {44, "New trouble - ", PanelTail::SubGroup, kPanelSub44},
    {45, "Trouble restored - ", PanelTail::SubGroup, kPanelSub45},
    {46, "Bus / EBus / Wireless module new trouble (Partition 1 only) - ", PanelTail::SubGroup, kPanelSub46},
    {47, "Bus / EBus / Wireless module trouble restored(Partition 1 only) - ", PanelTail::SubGroup, kPanelSub47},
    {48, "Special (Partition 1 only) - ", PanelTail::SubGroup, kPanelSub48},
    {49, "Low battery on zone - Zone ", PanelTail::Number, {}},
    {50, "Low battery on zone restore - Zone ", PanelTail::Number, {}},
    {51, "Zone supervision trouble - Zone ", PanelTail::Number, {}},
    {52, "Zone supervision restore - Zone ", PanelTail::Number, {}},
    {53, "Wireless module supervision trouble (Partition 1 only) - ", PanelTail::ModuleSuffix, {}},
    {54, "Wireless module supervision restore (Partition 1 only) - ", PanelTail::ModuleSuffix, {}},
    {55, "Wireless module tamper trouble (Partition 1 only) - ", PanelTail::ModuleSuffix, {}},
    {56, "Wireless module tamper restore (Partition 1 only) - ", PanelTail::ModuleSuffix, {}},
    {57, "Non-medical alarm (paramedic) - User ", PanelTail::Number, {}},
    {58, "Zone forced - Zone ", PanelTail::Number, {}},
    {59, "Zone included - Zone ", PanelTail::Number, {}},
    {64, "System Status", PanelTail::ModuleSuffix, {}},
};
// Groups 4, 5, 7, 25, 60 to 63 and everything above 64 are not listed, so PanelStatusText gives an
// empty string for them. Groups 8 to 11, 22 and 23 share one prefix with a Number tail, so their
// texts differ only if the sub-group byte differs. Group 0 with byte 5 gives "Zone OK - 5".
static_assert(IsStrictlySorted(kPanelGroups));

// The module's names of its log events, by event number.
constexpr TextEntry kUsbLogEvents[] = {
    {1, "GC_USB_LOG_PARADOX_SEND"},
    {2, "GC_USB_LOG_PARADOX_RECEIVE"},
    {3, "GC_USB_LOG_PSTN_CID_EVENT"},
    {4, "GC_USB_LOG_ALARM_SEND"},
    {5, "GC_USB_LOG_ALARM_RECEIVE"},
    {6, "GC_USB_LOG_TUNEL_SEND"},
    {7, "GC_USB_LOG_TUNEL_RECEIVE"},
    {8, "GC_USB_LOG_DSC_EB"},
    {9, "GC_USB_LOG_DSC_A5"},
    {10, "GC_USB_LOG_DSC_EB_TO_CID"},
    {11, "GC_USB_LOG_DSC_A5_TO_CID"},
    {12, "GC_USB_LOG_PDU_RECEIVED"},
    {13, "GC_USB_LOG_PDU_RECV_NUM"},
    {14, "GC_USB_LOG_PDU_RECV_DEC_MESS"},
    {15, "GC_USB_LOG_SMS_OUT_HEAD_PDU"},
    {16, "GC_USB_LOG_SMS_OUT_FRW_DATA_PDU"},
    {17, "GC_USB_LOG_SMS_OUT_TEXT"},
    {18, "GC_USB_LOG_GPRS1_OUT_E2"},
    {19, "GC_USB_LOG_GPRS1_OUT_CSV"},
    {20, "GC_USB_LOG_GPRS1_OUT_FIBRO"},
    {21, "GC_USB_LOG_GPRS1_OUT_SIA"},
    {22, "GC_USB_LOG_GPRS1_IN_E2"},
    {23, "GC_USB_LOG_GPRS1_IN_CSV"},
    {24, "GC_USB_LOG_GPRS1_IN_FIBRO"},
    {25, "GC_USB_LOG_GPRS1_IN_SIA"},
    {26, "GC_USB_LOG_GPRS2_OUT_E2"},
    {27, "GC_USB_LOG_GPRS2_OUT_CSV"},
    {28, "GC_USB_LOG_GPRS2_OUT_FIBRO"},
    {29, "GC_USB_LOG_GPRS2_OUT_SIA"},
    {30, "GC_USB_LOG_GPRS2_IN_E2"},
    {31, "GC_USB_LOG_GPRS2_IN_CSV"},
    {32, "GC_USB_LOG_GPRS2_IN_FIBRO"},
    {33, "GC_USB_LOG_GPRS2_IN_SIA"},
    {34, "GC_USB_LOG_TECH_INFO"},
    {35, "GC_USB_LOG_CALL_OUT"},
    {36, "GC_USB_LOG_CALL_IN_NUMBER"},
    {37, "GC_USB_LOG_PDU_RECV_PDU_DATA"},
    {38, "GC_USB_LOG_INPUT_EVENT"},
    {39, "GC_USB_LOG_OUTPUT_EVENT"},
    {40, "GC_USB_LOG_PARADOX_INFO"},
    {41, "GC_USB_LOG_PARADOX_ACTION"},
    {42, "GC_USB_LOG_PARADOX_EVENT"},
    {43, "GC_USB_LOG_PARADOX_EVENT_CID"},
    {44, "GC_USB_LOG_PARADOX_EVO_EVENT"},
    {45, "GC_USB_LOG_PARADOX_EVO_EVENT_CID"},
    {46, "GC_USB_LOG_PARADOX_EVO_REC_PACKET"},
    {47, "GC_USB_LOG_PARADOX_REC_PACKET"},
    {48, "GC_USB_LOG_PARADOX_EVO_SND_PACKET"},
    {51, "GC_USB_LOG_GPRS1_OUT_FIBRO_PACKET"},
    {52, "GC_USB_LOG_GPRS2_OUT_FIBRO_PACKET"},
    {53, "GC_USB_LOG_GPRS_INFO"},
    {54, "GC_USB_LOG_REGISTERS"},
    {55, "GC_USB_LOG_MODEM_NAME"},
    {56, "GC_USB_LOG_GPRS1_OUT_FIBRO_ENC"},
    {57, "GC_USB_LOG_GPRS2_OUT_FIBRO_ENC"},
    {58, "GC_USB_LOG_DSC_ARM"},
    {59, "GC_USB_LOG_DSC_DISARM"},
    {60, "GC_USB_LOG_DSC_BYPASS"},
    {61, "GC_USB_LOG_DSC_UNBYPASS"},
    {62, "GC_USB_LOG_PARADOX_ARM_DISARM"},
    {63, "GC_USB_LOG_PARADOX_EVO_ARM_DISARM"},
    {64, "GC_USB_LOG_PARADOX_BYPASS"},
    {65, "GC_USB_LOG_PARADOX_EVO_BYPASS"},
    {66, "GC_USB_LOG_PARADOX_UNBYPASS"},
    {67, "GC_USB_LOG_PARADOX_EVO_UNBYPASS"},
    {68, "GC_USB_LOG_SMS_LONG_COMMAND_EXEC"},
    {69, "GC_USB_LOG_BALANCE_CUSD_ANSWER"},
    {70, "GC_USB_LOG_MODULE_INFO"},
    {71, "GC_USB_LOG_PARADOX_CONFIGURATION"},
    {72, "GC_USB_LOG_PARADOX_FF"},
    {73, "GC_USB_LOG_REMOTE_SERVER_INFO"},
    {74, "GC_USB_LOG_REMOTE_SERVER_IN"},
    {75, "GC_USB_LOG_REMOTE_SERVER_OUT"},
    {76, "GC_USB_LOG_REMOTE_SERVER_CONNECT_TO"},
    {77, "GC_USB_LOG_CME_ERROR"},
    {78, "GC_USB_LOG_CMS_ERROR"},
    {79, "GC_USB_LOG_APN"},
    {80, "GC_USB_LOG_APN_USER"},
    {81, "GC_USB_LOG_APN_PASS"},
    {88, "GC_USB_LOG_ALARM_REC_WRONG_SEQ"},
    {254, "GC_USB_LOG_RAW_DATA"},
};
// The fallback name for an event number that has no sub-table, or whose sub-code is not listed in
// its sub-table. Numbers 49, 50, 82 to 87 and 89 to 253 are not listed and give an empty name.
static_assert(IsStrictlySorted(kUsbLogEvents));

// Names by sub-code that replace the name of event 34.
constexpr TextEntry kUsbLogSub34[] = {
    {1, "GC_USB_LOG_TECH_SUB_MODEM_RESTART"},
    {2, "GC_USB_LOG_TECH_SUB_WRONG_SIM_PIN"},
    {3, "GC_USB_LOG_TECH_SUB_SIM_PIN_REQ"},
    {4, "GC_USB_LOG_TECH_SUB_SIM_PIN2_REQ"},
    {5, "GC_USB_LOG_TECH_SUB_SIM_PUK_REQ"},
    {6, "GC_USB_LOG_TECH_SUB_SIM_PUK2_REQ"},
    {7, "GC_USB_LOG_TECH_SUB_SIM_PIN_DISABLED"},
    {8, "GC_USB_LOG_TECH_SUB_ERR_SENDING_SMS"},
    {9, "GC_USB_LOG_TECH_SUB_CALL_OUT_BUSY"},
    {10, "GC_USB_LOG_TECH_SUB_CALL_INCOMING"},
    {11, "GC_USB_LOG_TECH_SUB_CALL_OUT_PICKUP"},
    {12, "GC_USB_LOG_TECH_SUB_CALL_HANGUP"},
    {13, "GC_USB_LOG_TECH_SUB_CALL_CONV_END"},
    {14, "GC_USB_LOG_TECH_SUB_SMS_UNKNOWN"},
    {15, "GC_USB_LOG_TECH_SUB_SMS_UNKN_PIN"},
    {16, "GC_USB_LOG_TECH_SUB_CMD_ARM"},
    {17, "GC_USB_LOG_TECH_SUB_CMD_DISARM"},
    {18, "GC_USB_LOG_TECH_SUB_CMD_BYPASS"},
    {19, "GC_USB_LOG_TECH_SUB_CMD_UNBYPASS"},
    {20, "GC_USB_LOG_TECH_SUB_CMD_OUTPUT_CONTROL"},
    {21, "GC_USB_LOG_TECH_SUB_CMD_GET_STATUS"},
    {22, "GC_USB_LOG_TECH_SUB_CMD_GET_NAMES"},
    {23, "GC_USB_LOG_TECH_SUB_CMD_FORWARD_SMS"},
    {24, "GC_USB_LOG_TECH_SUB_CMD_NOTIF_SETTINGS"},
    {25, "GC_USB_LOG_TECH_SUB_CMD_PERIODIC_DAYS"},
    {26, "GC_USB_LOG_TECH_SUB_CMD_NEW_NUMBER"},
    {27, "GC_USB_LOG_TECH_SUB_CMD_REMOVE_NUMBER"},
    {28, "GC_USB_LOG_TECH_SUB_CMD_ACCESS_CONTROL"},
    {29, "GC_USB_LOG_TECH_SUB_CMD_PHONE_NUMBERS"},
    {30, "GC_USB_LOG_TECH_SUB_CMD_CLEAR_ALARM"},
    {31, "GC_USB_LOG_TECH_SUB_SMS_WRONG_PIN"},
    {32, "GC_USB_LOG_TECH_SUB_SMS_STRANGERS_NOT_ALLOWED"},
    {33, "GC_USB_LOG_TECH_SUB_MODEM_SETUP"},
    {34, "GC_USB_LOG_TECH_SUB_SOCKET_CREATED"},
    {35, "GC_USB_LOG_TECH_SUB_SOCKET_CLOSED"},
    {36, "GC_USB_LOG_TECH_SUB_SIM_PIN_OK"},
    {37, "GC_USB_LOG_TECH_SUB_CALL_DTMF"},
    {38, "GC_USB_LOG_TECH_SUB_CALL_PIN_OK"},
    {39, "GC_USB_LOG_TECH_SUB_CALL_PIN_WRONG"},
    {40, "GC_USB_LOG_TECH_SUB_CALL_PIN_UNKNOWN"},
    {41, "GC_USB_LOG_TECH_SUB_CALL_BYPASS"},
    {42, "GC_USB_LOG_TECH_SUB_CALL_UNBYPASS"},
    {43, "GC_USB_LOG_TECH_SUB_CALL_ARM"},
    {44, "GC_USB_LOG_TECH_SUB_CALL_DISARM"},
    {45, "GC_USB_LOG_TECH_SUB_CALL_CLEAR"},
    {46, "GC_USB_LOG_TECH_SUB_CALL_CONTROL"},
    {47, "GC_USB_LOG_TECH_SUB_SMS_BAD_COMMAND"},
    {48, "GC_USB_LOG_TECH_SUB_CALL_ANSWER"},
    {49, "GC_USB_LOG_TECH_SUB_CMD_BALANCE"},
    {50, "GC_USB_LOG_TECH_SUB_CALL_STRANGER_HANG"},
    {51, "GC_USB_LOG_TECH_SUB_WATCH_DOG_RESTART"},
    {52, "GC_USB_LOG_TECH_SUB_FACTORY_RESET"},
    {53, "GC_USB_LOG_TECH_SUB_KV_TIMEOUT"},
    {54, "GC_USB_LOG_TECH_SUB_SERVICE_ON_BUTTON"},
    {55, "GC_USB_LOG_TECH_SUB_SERVICE_ON_DSC"},
    {56, "GC_USB_LOG_TECH_SUB_SERVICE_ON_PARADOX"},
    {57, "GC_USB_LOG_TECH_SUB_SERVICE_OFF_BUTTON"},
    {58, "GC_USB_LOG_TECH_SUB_SERVICE_OFF_DSC"},
    {59, "GC_USB_LOG_TECH_SUB_SERVICE_OFF_PARADOX"},
    {63, "GC_USB_LOG_TECH_SUB_SERVICE_ON_SMS"},
    {64, "GC_USB_LOG_TECH_SUB_SERVICE_OFF_SMS"},
};
// Sub-codes 60 to 62 are not listed, so event 34 with one of them keeps the name of event 34 from
// kUsbLogEvents.
static_assert(IsStrictlySorted(kUsbLogSub34));

// Names by sub-code that replace the name of event 38.
constexpr TextEntry kUsbLogSub38[] = {
    {1, "GC_USB_LOG_INPUT_SUB_VIOLATED"},
    {2, "GC_USB_LOG_INPUT_SUB_RESTORED"},
    {3, "GC_USB_LOG_INPUT_SUB_VIOLATED_NO_REACT"},
    {4, "GC_USB_LOG_INPUT_SUB_RESTORED_NO_REACT"},
};
// Sub-codes 1 to 4 only; any other sub-code keeps the plain name of event 38.
static_assert(IsStrictlySorted(kUsbLogSub38));

// Names by sub-code that replace the name of event 39.
constexpr TextEntry kUsbLogSub39[] = {
    {1, "GC_USB_LOG_OUTPUT_SUB_ON"},
    {2, "GC_USB_LOG_OUTPUT_SUB_OFF"},
    {3, "GC_USB_LOG_OUTPUT_SUB_ON_INVERTED"},
    {4, "GC_USB_LOG_OUTPUT_SUB_OFF_INVERTED"},
};
// Sub-codes 1 to 4 only, the same layout as the event 38 table.
static_assert(IsStrictlySorted(kUsbLogSub39));

// Names by sub-code that replace the name of event 40.
constexpr TextEntry kUsbLogSub40[] = {
    {1, "GC_USB_LOG_PARADOX_INFO_SEND_START_COMM"}, {2, "GC_USB_LOG_PARADOX_INFO_SEND_EVO_START_COMM"},
    {3, "GC_USB_LOG_PARADOX_INFO_SEND_INIT"},       {4, "GC_USB_LOG_PARADOX_INFO_SEND_EVO_INIT"},
    {5, "GC_USB_LOG_PARADOX_INFO_SEND_DISCONNECT"}, {6, "GC_USB_LOG_PARADOX_INFO_GET_STATUS"},
    {7, "GC_USB_LOG_PARADOX_INFO_GET_EVO_STATUS"},  {8, "GC_USB_LOG_PARADOX_INFO_EVO_WRONG_PASS"},
    {9, "GC_USB_LOG_PARADOX_INFO_CONNECTED"},       {10, "GC_USB_LOG_PARADOX_INFO_WRONG_PASS"},
    {11, "GC_USB_LOG_PARADOX_INFO_CANNOT_CONNECT"},
};
// The initialiser puts two entries on each line, but the keys still rise in order, as the assert
// checks.
static_assert(IsStrictlySorted(kUsbLogSub40));

// Names by sub-code that replace the name of event 53.
constexpr TextEntry kUsbLogSub53[] = {
    {1, "GC_USB_LOG_GPRS_INFO_GPRS1_TIMEOUT"},
    {2, "GC_USB_LOG_GPRS_INFO_GPRS2_TIMEOUT"},
    {3, "GC_USB_LOG_GPRS_INFO_FAILED"},
    {4, "GC_USB_LOG_GPRS_KV_CONNECTING"},
};
// Sub-codes 1 to 4; any other sub-code gives the plain name of event 53.
static_assert(IsStrictlySorted(kUsbLogSub53));

// Keyed by event number. Only the events listed here look at the second argument of
// UsbLogEventName; for every other event the sub-code is ignored.
constexpr UsbSubTable kUsbLogSubTables[] = {
    {34, kUsbLogSub34}, {38, kUsbLogSub38}, {39, kUsbLogSub39}, {40, kUsbLogSub40}, {53, kUsbLogSub53},
};
// Has to stay sorted like the name tables, because UsbLogEventName finds a sub-table with the same
// binary search.
static_assert(IsStrictlySorted(kUsbLogSubTables));

// The wireless module or output that groups 13, 53-56 and 64 name by their sub-group byte.
struct SuffixRange
{
    // Inclusive lower bound.
    int first;
    // Inclusive upper bound, so {1, 16} covers sixteen byte values.
    int last;
    // Ends in a space, because ModuleSuffix appends the number right after it.
    std::string_view name;
};

// Searched in order by a linear scan, with no sort assert. The ranges as written neither overlap
// nor leave gaps between 1 and 22.
constexpr SuffixRange kModuleSuffixes[] = {
    {1, 16, "Output "},
    {17, 18, "Wireless repeater "},
    {19, 22, "Wireless keypad "},
};

// The number appended is n itself, not its position within the range, so n = 19 gives "Wireless
// keypad 19" and n = 17 gives "Wireless repeater 17".
AnsiString ModuleSuffix(int n)
{
    // The first range that contains n wins. With these disjoint ranges, at most one can match.
    for (const SuffixRange& range : kModuleSuffixes) {
        // Both bounds are checked, so 0 and values above 22 fall through to the empty result.
        if (n >= range.first && n <= range.last)
            return AnsiString(range.name) + Dec(n);
    }
    // Leaves the caller's prefix as the whole text. For example, group 53 with byte 30 shows just
    // its prefix.
    return {};
}

} // namespace

// Text for a "+CME ERROR" number. An unlisted number shows in decimal, so the text is never empty:
// 7 gives "7" and 1016 gives "Normal call clearing".
WideString CmeErrorText(int n)
{
    // The explicit TextEntry lets the plain array convert to std::span; without it, deduction
    // fails.
    const TextEntry* entry = FindEntry<TextEntry>(kCmeErrors, n);
    // Both branches give a wide string, so the result does not depend on whether the number was
    // found.
    return entry != nullptr ? Widen(entry->text) : Widen(Dec(n));
}

// Same as CmeErrorText, but over the "+CMS ERROR" table. An unlisted number, such as 516, comes
// back as "516".
WideString CmsErrorText(int n)
{
    // Searches kCmsErrors only, never kCmeErrors, even for numbers the two tables share.
    const TextEntry* entry = FindEntry<TextEntry>(kCmsErrors, n);
    return entry != nullptr ? Widen(entry->text) : Widen(Dec(n));
}

// v is the whole result value, for example 0x10102, which gives "CMD FAILED". An unlisted value
// gives an empty string, not a number.
WideString CommandResultText(std::uint32_t v, const PhraseLookup& phrase)
{
    return PhraseText(kCommandResults, v, phrase);
}

// c is widened to the table's 32-bit key. An unlisted code gives an empty string.
WideString CloudCommandName(std::uint16_t c, const PhraseLookup& phrase)
{
    return PhraseText(kCloudCommands, c, phrase);
}

// Names a keypad-bus frame only when it has at least 10 bytes and starts 0, 31; any other frame
// gives an empty name.
AnsiString KeybusEventName(const tduomenys& frame)
{
    // The size check runs first, so the reads of bytes 0, 1 and 4 stay inside the frame.
    if (frame.size() <= 9 || frame[0] != 0 || frame[1] != 31)
        return {};
    // The event is taken from byte 4 alone; the other bytes of the frame do not affect the name.
    const TextEntry* entry = FindEntry<TextEntry>(kKeybusEvents, frame[4]);
    // An event byte with no entry, such as 70, gives an empty name, the same as a frame of the
    // wrong shape.
    return entry != nullptr ? AnsiString(entry->text) : AnsiString();
}

// Builds the text for one panel event from its group byte and sub-group byte. An unlisted group
// gives an empty string; a listed group always yields at least its prefix.
AnsiString PanelStatusText(std::uint8_t group, std::uint8_t n)
{
    // n is not used in this search; it only fills in or picks the tail below.
    const PanelGroup* entry = FindEntry<PanelGroup>(kPanelGroups, group);
    if (entry == nullptr)
        return {};
    // Copied from the row's string_view, so every tail is appended to this copy.
    AnsiString text(entry->prefix);
    switch (entry->tail) {
    case PanelTail::Number:
        // Prints the byte in decimal: group 36 with byte 12 gives "Zone in alarm - Zone 12".
        return text + Dec(n);
    case PanelTail::ModuleSuffix:
        // Group 13 with byte 3 gives "Cold start wireless module (Partition 1 only) - Output 3". A
        // byte outside 1 to 22 leaves the prefix alone.
        return text + ModuleSuffix(n);
    case PanelTail::SubGroup:
        // The cast makes the key type int, which matches TextEntry. Because subGroups is already a
        // span, the Entry type deduces without being named.
        if (const TextEntry* sub = FindEntry(entry->subGroups, static_cast<int>(n)))
            text += sub->text;
        // Returned whether or not the sub-group was found: group 2 with byte 12 gives "Partition
        // status - Arm partition", and with byte 0 it gives "Partition status - ".
        return text;
    }
    // Reached only for a tail value outside the three enumerators; the prefix is then the whole
    // text.
    return text;
}

// Reads a module-info frame whose first byte has 7 in its high nibble, and gives a six-byte name
// followed by a version and a serial number. Any other frame, or a frame whose name comes out
// empty, gives an empty string.
AnsiString ModuleInfoText(const tduomenys& p)
{
    // Bytes past the end of a short frame read as 0, so a truncated frame gives a shorter name or none.
    const auto at = [&p](std::size_t i) -> std::uint8_t { return i < p.size() ? p[i] : 0; };
    // Only the high nibble is tested, so first bytes 0x70 to 0x7F all pass.
    if ((at(0) >> 4) != 7)
        return {};
    // The name always comes from bytes 28 to 33, whatever the frame length. With the zero fill, a
    // frame shorter than 29 bytes gives six NUL characters here.
    AnsiString name;
    // Appends all six bytes, including NULs and padding; trimming them is left to CutTrim.
    for (std::size_t i = 28; i <= 33; ++i)
        name += static_cast<char>(at(i));
    // Called over the name's whole length. Only its result decides whether the frame is named at
    // all.
    name = CutTrim(name, static_cast<int>(name.size()));
    // No version or serial number is shown without a name, even if bytes 9 to 15 are present.
    if (name.empty())
        return {};
    // Bytes 12 to 15 form the serial number, most significant byte first: 00 01 E2 40 gives
    // 0x0001E240.
    const std::uint32_t serial = (static_cast<std::uint32_t>(at(12)) << 24) |
                                 (static_cast<std::uint32_t>(at(13)) << 16) |
                                 (static_cast<std::uint32_t>(at(14)) << 8) | at(15);
    // The longest tail, " v255.255 SN:FFFFFFFF", takes 21 characters plus the terminator, so 40
    // bytes always leave room.
    char tail[40];
    // Byte 9 is the major number and byte 10 the minor number, padded to two digits. Bytes 2 and 5
    // with the serial above give " v2.05 SN:0001E240".
    std::snprintf(tail, sizeof tail, " v%u.%02u SN:%08X", static_cast<unsigned>(at(9)), static_cast<unsigned>(at(10)),
                  static_cast<unsigned>(serial));
    // The tail is appended right after the trimmed name, with its own leading space as the only
    // separator.
    return name + tail;
}

// a is the event number and b the sub-code. A listed sub-code of an event that has a sub-table
// replaces the event's name; otherwise the event's own name is used, or an empty one. So (34, 2)
// gives "GC_USB_LOG_TECH_SUB_WRONG_SIM_PIN", and (34, 60) falls back to "GC_USB_LOG_TECH_INFO".
AnsiString UsbLogEventName(int a, int b)
{
    // Looks for a sub-table first; b is read only when event a has one.
    if (const UsbSubTable* sub = FindEntry<UsbSubTable>(kUsbLogSubTables, a)) {
        // When b is missing from the sub-table, control goes on to the plain name of event a
        // instead of returning an empty one.
        if (const TextEntry* entry = FindEntry(sub->names, b))
            return AnsiString(entry->text);
    }
    // Also reached for events that have no sub-table, such as 12, where b makes no difference.
    const TextEntry* entry = FindEntry<TextEntry>(kUsbLogEvents, a);
    // An unknown event number gives an empty name, whatever b is.
    return entry != nullptr ? AnsiString(entry->text) : AnsiString();
}

// The number of entries in kCmeErrors, known at compile time. It is the count of listed numbers,
// not the highest error number.
std::size_t CmeErrorCount()
{
    // std::size of the constexpr array, so the count follows the table when entries are added or
    // removed.
    return std::size(kCmeErrors);
}

// The number of entries in kCmsErrors, counted the same way as CmeErrorCount.
std::size_t CmsErrorCount()
{
    // Counts only kCmsErrors; the CME numbers it shares with kCmeErrors are counted once in each
    // table.
    return std::size(kCmsErrors);
}

} // namespace qrl
