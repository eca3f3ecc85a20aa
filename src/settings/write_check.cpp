/*
 * Checks a write by reading back what it touched. ItemReadBack asks the module for a list of items
 * one at a time, and CheckWrite compares the commands sent with those composed again from the
 * model that the answers updated. A read-back moves through Start, AskNext, Answer or Late, and
 * Finish. It holds the link's OnItemAnswered handler only while running, and its single timer
 * guards the item at next_.
 */
#include "settings/write_check.h"

#include "link/commands.h"
#include "settings/module_config.h"
#include "settings/write_all.h"
#include "util/codecs.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qrl {

// ---- ItemReadBack ----

ItemReadBack::ItemReadBack(TQRL2& link, TimerService& timers)
    : link_(link), timeout_(timers.CreateTimer([this] { Late(); }))
{
}

ItemReadBack::~ItemReadBack()
{
    // The installed handler captures this, so it is cleared before the object goes away; when not
    // running, Finish has already cleared it.
    if (running_)
        link_.OnItemAnswered = nullptr;
}

bool ItemReadBack::Start(std::vector<ItemAddress> items)
{
    if (running_ || !link_.Connected())
        return false;
    items_ = std::move(items);
    next_ = 0;
    completed_ = false;
    running_ = true;
    // Installed only here and cleared only in Finish, so answers arriving outside a read-back
    // never move next_.
    link_.OnItemAnswered = [this](const ItemAddress& item) { Answer(item); };
    AskNext();
    return true;
}

void ItemReadBack::AskNext()
{
    // An empty list finishes at once as completed, and OnFinished is raised from inside Start.
    if (next_ == items_.size()) {
        Finish(true);
        return;
    }
    // Each item gets its own single resend.
    resent_ = false;
    const ItemAddress& item = items_[next_];
    link_.Send(cmd::RequestItem(item.code, item.b, item.c));
    timeout_->Start(kAnswerTimeoutMs);
}

void ItemReadBack::Answer(const ItemAddress& item)
{
    // Only the answer to the item now being asked for counts. An answer to another item, or one
    // arriving after all were answered, is dropped and the timer keeps running.
    if (!running_ || next_ == items_.size() || item != items_[next_])
        return;
    ++next_;
    AskNext();
}

void ItemReadBack::Late()
{
    if (!running_)
        return;
    // A second timeout on the same item, or a lost link, ends the read-back as not completed;
    // Answered() then tells how many items came in.
    if (!link_.Connected() || resent_) {
        Finish(false);
        return;
    }
    resent_ = true;
    const ItemAddress& item = items_[next_];
    link_.Send(cmd::RequestItem(item.code, item.b, item.c));
    timeout_->Start(kAnswerTimeoutMs);
}

void ItemReadBack::Finish(bool completed)
{
    timeout_->Stop();
    link_.OnItemAnswered = nullptr;
    running_ = false;
    // Set before OnFinished so the handler reads the final state; running_ is already false, so
    // the handler may start a new read-back.
    completed_ = completed;
    if (OnFinished)
        OnFinished();
}

// ---- CheckWrite ----

namespace {

// The commands of `list` whose items are among `items`.
CommandList CommandsOfItems(const CommandList& list, const std::vector<CommandItem>& items)
{
    // The set drops duplicate items. The loop pairs list[i] with listItems[i], so ItemsOf must
    // give one item per command, in order.
    const std::set<CommandItem> wanted(items.begin(), items.end());
    const std::vector<CommandItem> listItems = ItemsOf(list);
    CommandList out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (wanted.contains(listItems[i]))
            out.push_back(list[i]);
    return out;
}

std::string HexOf(const tduomenys& report)
{
    return BytesToHex(report, 0, static_cast<int>(report.size()));
}

} // namespace

WriteCheck CheckWrite(const ModuleConfig& config, bool settingsLocked, const CommandList& sent, bool readBack)
{
    WriteCheck check;
    check.readBack = readBack;
    CommandList held;
    // If composing throws, held stays empty and the comparison below runs against no commands at
    // all.
    try {
        held = ComposeWriteAll(config, settingsLocked, WriteAllMode::Module);
    } catch (const ConvertError&) {
        // The module answered a value the write cannot send again: nothing it holds can be compared.
    }
    const CommandList missing = NotTaken(sent, held);
    if (missing.empty())
        return check;
    // The model's current commands for the same items, so the description can put what was sent
    // beside what was read back.
    const CommandList answered = CommandsOfItems(held, ItemsOf(missing));
    check.notTaken = DescribeWriteDifference(config, missing, answered);
    if (check.notTaken.empty()) {
        // The bytes differ where no setting of the listing looks: name the commands.
        for (const PlannedCommand& command : missing)
            check.notTaken.push_back(
                {{"", "command " + HexOf(tduomenys(command.report.begin(),
                                                   command.report.begin() +
                                                       std::min<std::ptrdiff_t>(3, std::ssize(command.report))))},
                 HexOf(command.report),
                 "(not held)"});
    }
    return check;
}

} // namespace qrl
