/*
 * Compares write lists item by item so that only changed commands are sent, and turns write lists
 * back into readable settings. ItemsOf keys each command by the read item its payload answers to,
 * plus a count of earlier commands with the same item; ChangedCommands matches a list against a
 * baseline by those keys. ModelCopy is a model on a simulated bus and clock that takes each write
 * command back as if it were the module's answer, which is how DescribeWriteDifference and
 * TemplateWrite get a model to list or compose from. PlanChanges chains the checks, the baseline,
 * the diff and the preview.
 */
#include "settings/write_changes.h"

#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"

#include <algorithm>
#include <map>

namespace qrl {
namespace {

// Setting this bit on a write code gives the code of the read that answers it.
constexpr std::uint8_t kReadBit = 0x80;

std::span<const std::uint8_t> PayloadOf(const tduomenys& report)
{
    // Byte 0 is the command code, and the payload is what follows it; a report of one byte or none
    // has no payload.
    return report.size() > 1 ? std::span(report).subspan(1) : std::span<const std::uint8_t>();
}

// A command that addresses no item of the read (a command only the write sends) is told apart by its code.
ItemAddress AddressOf(const tduomenys& report)
{
    const std::uint8_t code = report.empty() ? 0 : report[0];
    // A command that no read answers keeps its own code with zero indexes, so it still gets a key
    // of its own.
    return ResponseItem(code | kReadBit, PayloadOf(report)).value_or(ItemAddress{code, 0, 0});
}

// The commands of a list by their item.
std::map<CommandItem, const PlannedCommand*> ByItem(const CommandList& commands)
{
    std::map<CommandItem, const PlannedCommand*> byItem;
    const std::vector<CommandItem> items = ItemsOf(commands);
    // ItemsOf yields one item per command in list order, so index i matches in both vectors. The
    // occurrence count makes every key distinct.
    for (std::size_t i = 0; i < commands.size(); ++i)
        byItem.emplace(items[i], &commands[i]);
    return byItem;
}

// A copy of a model with no module: the commands of a write are read into it as the module's answers, the
// way a template is loaded.
struct ModelCopy
{
    // Uses the catalogues and phrases of `like` but its own link and clock, so it never touches a
    // real module.
    explicit ModelCopy(const ModuleConfig& like) : config(like.Catalogues(), like.Phrases())
    {
        config.Attach(link, clock);
        // The firmware is copied, so the gate lambda does not depend on `like` outliving the copy.
        const FirmwareId firmware = like.State().firmware;
        // The product string of the connected module, else the model a template named.
        const ModuleState& state = like.State();
        const AnsiString model = !state.product.empty()     ? state.product
                                 : !state.modelName.empty() ? state.modelName
                                                            : AnsiString(kRequiredTemplateModel);
        config.SetUpModel(
            model, /*fromTemplate=*/true,
            [firmware](int minVersion, const std::string& variant) {
                return PassesFirmwareGate(minVersion, variant, firmware.version, firmware.variant);
            },
            firmware);
    }
    ~ModelCopy() { config.Detach(); }
    ModelCopy(const ModelCopy&) = delete;
    ModelCopy& operator=(const ModelCopy&) = delete;

    void Read(const CommandList& commands)
    {
        for (const PlannedCommand& command : commands) {
            if (command.report.empty())
                continue;
            const std::uint8_t code = command.report[0] | kReadBit;
            const std::size_t length = link.CommandTable().ResponseLength(code);
            if (length == 0)
                continue;
            // The answer is laid out as byte 0 zero, byte 1 the read code, then the payload cut or
            // zero-padded to the table's length. For example, a length of 4 with a 2-byte payload
            // gives 6 bytes, with the last 2 zero.
            tduomenys response(2 + length, 0);
            response[1] = code;
            const std::span<const std::uint8_t> payload = PayloadOf(command.report);
            std::copy_n(payload.begin(), std::min(length, payload.size()), response.begin() + 2);
            link.ParseReport(response);
        }
        // Applied once, after every report has been parsed, and as module answers rather than as a
        // template.
        config.ApplyReadResults(/*fromTemplate=*/false);
    }

    // Replays a template as "Load Template" does; its headers set the copy up for the model they name.
    void Load(const TemplateLoadResult& loaded) { ApplyTemplate(config, link, loaded); }

    // Declaration order is construction order: the bus needs the clock, and the link needs both.
    // The destructor body detaches the config before any member is destroyed.
    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    ModuleConfig config;
};

} // namespace

std::vector<CommandItem> ItemsOf(const CommandList& commands)
{
    std::vector<CommandItem> items;
    items.reserve(commands.size());
    // For example, two commands to address a give {a,0} and {a,1}.
    std::map<ItemAddress, int> seen;
    for (const PlannedCommand& command : commands) {
        const ItemAddress address = AddressOf(command.report);
        items.push_back({address, seen[address]++});
    }
    return items;
}

CommandList ChangedCommands(const CommandList& baseline, const CommandList& current)
{
    const auto before = ByItem(baseline);
    const std::vector<CommandItem> items = ItemsOf(current);
    CommandList changed;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const auto it = before.find(items[i]);
        // Only the bytes are compared, not the pauses. Items that only the baseline has yield
        // nothing.
        if (it == before.end() || it->second->report != current[i].report)
            changed.push_back(current[i]);
    }
    return changed;
}

std::vector<ItemAddress> ReadBackItems(const CommandList& commands)
{
    std::vector<ItemAddress> items;
    for (const PlannedCommand& command : commands) {
        if (command.report.empty())
            continue;
        const auto item = ResponseItem(command.report[0] | kReadBit, PayloadOf(command.report));
        // Keeps the first-seen order without duplicates and drops commands whose code maps to no
        // read item.
        if (item && std::find(items.begin(), items.end(), *item) == items.end())
            items.push_back(*item);
    }
    return items;
}

std::vector<SettingChange> DescribeWriteDifference(const ModuleConfig& like, const CommandList& before,
                                                   const CommandList& after)
{
    // Two separate copies, so each listing reflects only its own list.
    ModelCopy left(like);
    left.Read(before);
    ModelCopy right(like);
    right.Read(after);
    std::vector<SettingChange> changes;
    for (SettingDifference& d :
         DiffListings(ModelJson(left.config, ModelView::Written), ModelJson(right.config, ModelView::Written)))
        changes.push_back({PlaceOf(d.path), std::move(d.before), std::move(d.after)});
    return changes;
}

std::optional<CommandList> TemplateWrite(const ModuleConfig& like, const TemplateLoadResult& loaded)
{
    if (!loaded.ok())
        return std::nullopt;
    ModelCopy copy(like);
    copy.Load(loaded);
    // In template mode the PIN-length and channel-address checks are skipped, and the lock is
    // taken as not set.
    WriteAllPlan plan = PlanWriteAll(copy.config, /*settingsLocked=*/false, WriteAllMode::Template);
    if (plan.refusal)
        return std::nullopt;
    return std::move(plan.commands);
}

std::optional<CommandList> ComposeBaseline(const ModuleConfig& config, bool settingsLocked)
{
    // Only the conversion checks decide whether a baseline exists; it is still composed with the
    // module's pauses.
    if (CheckWriteAll(config, WriteAllMode::Template))
        return std::nullopt;
    return ComposeWriteAll(config, settingsLocked, WriteAllMode::Module);
}

ChangesPlan PlanChanges(const ModuleConfig& config, bool settingsLocked)
{
    ChangesPlan plan;
    // A refusal returns before the baseline is looked at, so noBaseline stays false.
    plan.refusal = CheckWriteAll(config, WriteAllMode::Module);
    if (plan.refusal)
        return plan;
    if (!config.Baseline()) {
        plan.noBaseline = true;
        return plan;
    }
    const CommandList current = ComposeWriteAll(config, settingsLocked, WriteAllMode::Module);
    plan.commands = ChangedCommands(*config.Baseline(), current);
    // The preview is built only when there is something to send.
    if (!plan.commands.empty())
        plan.preview = DescribeWriteDifference(config, *config.Baseline(), current);
    return plan;
}

CommandList NotTaken(const CommandList& sent, const CommandList& heldNow)
{
    // The arguments are swapped on purpose: heldNow serves as the baseline, so each sent command
    // comes back when heldNow lacks its item or holds other bytes for it.
    return ChangedCommands(heldNow, sent);
}

} // namespace qrl
