#pragma once

// What a finished update check offers, and when checks start: plain rules without network or window.

#include "update/update_description.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::update {

// This program's version text; its version number is 145.
inline constexpr const char* kOwnVersion = " v1.45";

// The sections of the update window that apply. A section is shown when its link is not empty.
struct UpdateOffer
{
    std::string loaderVersion;
    std::string loaderLink; // section 1: a newer version of this program
    std::string firmwareVersion;
    std::string firmwareLink;           // section 2: newer firmware for the connected module
    bool withVoice = false;             // the firmware link is the one with English voice messages (the note shows)
    std::string upgradeToolLink;        // section 3: only with section 2
    std::vector<std::string> changelog; // section 4: only with section 2
    bool ProgramUpdate() const { return !loaderLink.empty(); }
    bool ModuleUpdate() const { return !firmwareLink.empty(); }
    // Nothing is shown (and a check the user asked for says so) unless section 1 or 2 applies.
    bool Any() const { return ProgramUpdate() || ModuleUpdate(); }
    bool operator==(const UpdateOffer&) const = default;
};

// The sections for a description found on the server and its changelog:
//  - this program, when its version number is below LOADERVERSION's and a link is given;
//  - the module, only while one is connected (moduleFirmware is its firmware version number) and its number is
//    below FIRMWAREVERSION's: the link with voice messages when given, else the plain firmware link;
//  - with the module's section only: the upgrade tool's link when given, the changelog when it has lines.
UpdateOffer DecideUpdateOffer(const UpdateDescription& description, const std::vector<std::string>& changelog,
                              std::string_view ownVersion, std::optional<int> moduleFirmware);

// When checks start. The automatic check runs at most once per run, after a completed read of a module's
// settings and only with the automatic-check setting on; once any check has started it is skipped. The user can
// check again at any time; a click while a check runs only marks that check as asked for.
class UpdateCheckState
{
public:
    explicit UpdateCheckState(bool autoUpdate) : autoUpdate_(autoUpdate) {}

    // "Check for updates": true when a check is to start now.
    bool Ask();
    // A read of all settings completed: true when the automatic check is to start now.
    bool ReadCompleted();
    // The check ended; found: the server gave a valid description, whose result is now the valid one.
    // Returns whether the user asked for this check.
    bool Finish(bool found);

    bool AutoUpdate() const { return autoUpdate_; }
    void SetAutoUpdate(bool on) { autoUpdate_ = on; }
    bool StartedThisRun() const { return started_; }
    bool Running() const { return running_; }
    bool ResultValid() const { return resultValid_; }
    bool Asked() const { return asked_; }

private:
    bool Start();

    bool autoUpdate_;
    bool started_ = false;
    bool running_ = false;
    bool resultValid_ = false;
    bool asked_ = false;
};

} // namespace qrl::update
