#pragma once

// The check of a write: the module is asked again for what was written, and what it holds is compared with
// what was sent (see NotTaken). After the write of all settings the read-back is the read of all settings;
// after "Send changes" only the items the sent commands touch are asked for, each with its own read request.

#include "link/qrl2.h"
#include "link/timer_service.h"
#include "settings/command_list.h"
#include "settings/write_changes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace qrl {

class ModuleConfig;

// Asks the module for items one after another, each once more when its answer is late, and waits for every
// answer. The answers reach the model through the link's events, as those of any read do.
class ItemReadBack
{
public:
    static constexpr int kAnswerTimeoutMs = 2000;

    ItemReadBack(TQRL2& link, TimerService& timers);
    ~ItemReadBack();
    ItemReadBack(const ItemReadBack&) = delete;
    ItemReadBack& operator=(const ItemReadBack&) = delete;

    // False, with nothing asked, when no module is open or a read-back runs.
    bool Start(std::vector<ItemAddress> items);
    bool Running() const { return running_; }
    // Every item was answered.
    bool Completed() const { return completed_; }
    std::size_t Answered() const { return next_; }
    std::size_t Total() const { return items_.size(); }

    // Raised once every item is answered, or an item stayed unanswered after its second request, or the
    // module went away.
    std::function<void()> OnFinished;

private:
    void AskNext();
    void Answer(const ItemAddress& item);
    void Late();
    void Finish(bool completed);

    TQRL2& link_;
    std::unique_ptr<Timer> timeout_;
    std::vector<ItemAddress> items_;
    std::size_t next_ = 0;
    bool resent_ = false;
    bool running_ = false;
    bool completed_ = false;
};

// What the check of a write found.
struct WriteCheck
{
    bool readBack = false;               // the module answered everything it was asked
    std::vector<SettingChange> notTaken; // before: as sent, after: as read back
    bool Verified() const { return readBack && notTaken.empty(); }
};

// Compares what was sent with the write composed from the model once the module's answers are in it.
// readBack says whether every answer came; without it nothing counts as verified.
WriteCheck CheckWrite(const ModuleConfig& config, bool settingsLocked, const CommandList& sent, bool readBack);

} // namespace qrl
