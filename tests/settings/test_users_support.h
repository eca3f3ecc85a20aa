#pragma once

// A small custom event catalogue and phrase set shared by the Users tests.

#include "settings/catalogues.h"
#include "settings/command_list.h"
#include "util/bytes.h"
#include "util/phrase_ids.h"
#include "util/phrase_source.h"

#include <map>
#include <string>
#include <vector>

namespace qrl::users_test {

// Catalogue indexes of kCatalogue.
enum Entry
{
    E130 = 0,  // burglary, names a zone: covered by "Alarm SMS"
    R130,      // its restore
    E401,      // arming by a user: covered by "Arming SMS"
    R401,      // disarming: covered by "Disarming SMS"
    E570,      // bypass: covered by "Bypass raports"
    E602,      // periodic test: never covered
    E130Again, // a second entry with the same code and sense: slots match the first one
    E50,       // below 100: no row in the tree
    R309,      // trouble restore: covered by "Trouble SMS"; longer than the 25 characters a slot holds
};

inline TCustomCIDSMS CatalogueEntry(bool event, int code, const char* word1, const char* word2, int phrase,
                                    const char16_t* description)
{
    TCustomCIDSMS entry;
    entry.Event = event;
    entry.Code = code;
    entry.Word1 = word1;
    entry.Word2 = word2;
    entry.Phrase = phrase;
    entry.DefaultDescription = description;
    return entry;
}

inline std::vector<TCustomCIDSMS> Catalogue()
{
    return {
        CatalogueEntry(true, 130, "zone", "partition", 900, u"Burglary"),
        CatalogueEntry(false, 130, "zone", "null", -1, u"Burglary restored"),
        CatalogueEntry(true, 401, "user", "partition", -1, u"Armed by"),
        CatalogueEntry(false, 401, "user", "partition", -1, u"Disarmed by"),
        CatalogueEntry(true, 570, "zone", "null", -1, u"Bypass"),
        CatalogueEntry(true, 602, "null", "null", -1, u"Periodic test"),
        CatalogueEntry(true, 130, "zone", "null", -1, u"Burglary again"),
        CatalogueEntry(true, 50, "null", "null", -1, u"Low code"),
        CatalogueEntry(false, 309, "null", "null", -1, u"Trouble over, the power supply works again"),
    };
}

// The token words are the English SMS vocabulary; phrase 900 is the text of E130.
inline PhraseLookup Phrases()
{
    static const std::map<int, WideString> texts{
        {phrase::SmsTokenWord1, u"Zone"},
        {phrase::SmsTokenWord2, u"User"},
        {phrase::SmsTokenWord3, u"Partition"},
        {phrase::PinTooShort, u"PIN must have 4 digits"},
        {phrase::DuplicatePhoneNumber, u"Number already used"},
        {phrase::CustomEventsGroup, u"Custom events"},
        {phrase::ExampleSms, u"Example"},
        {321, u"Burglary 130-139"},
        {900, u"Alarm zone partition"},
    };
    return [](int number) {
        const auto it = texts.find(number);
        return it == texts.end() ? WideString() : it->second;
    };
}

// What the module answers to a write once it has stored it: the code with the top bit set and the write's
// payload, cut to the response length the link delivers to the event.
inline tduomenys ResponsePayload(const PlannedCommand& command, std::size_t length)
{
    return tduomenys(command.report.begin() + 1, command.report.begin() + 1 + static_cast<long>(length));
}

} // namespace qrl::users_test
