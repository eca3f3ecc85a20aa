// Changes files come from the person who runs config apply: any bytes must be read without a crash into
// edits or one error, and applying the edits must hold what it reports. An edit that is taken shows in the
// listing exactly as given; one that is refused names its path and leaves the model as it was.

#include "cli/changes_file.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/settings_edit.h"
#include "settings/settings_listing.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace qrl;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A model as the program has it after a template load with no module: nothing is sent anywhere.
struct Model
{
    Model()
    {
        config.SetUpModel("QRL0G_(VP) v1.05", /*fromTemplate=*/true, {});
        SetAllDefaults(config, false);
    }
    ModuleConfig config{{}, {}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const cli::ChangesRead read = cli::ParseChanges(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(read.ok() || read.edits.empty());
    // Each edit alone: taken as given, or refused with its path and no trace.
    for (const SettingEdit& edit : read.edits) {
        Model model;
        const std::string before = Render(ModelJson(model.config));
        const std::optional<std::string> refusal = ApplySetting(model.config, edit.path, edit.value);
        const Json after = ModelJson(model.config);
        if (refusal) {
            Check(refusal->starts_with(edit.path + ": "));
            Check(Render(after) == before);
        } else {
            Check(SettingTypeOf(edit.path).has_value());
            Check(EditsNotHeld(after, {edit}).empty());
        }
    }
    // All of them together: every message names one of the edits, and what is reported held holds.
    Model model;
    const std::vector<std::string> messages = ApplySettings(model.config, read.edits);
    for (const std::string& message : messages) {
        bool named = false;
        for (const SettingEdit& edit : read.edits)
            named = named || message.starts_with(edit.path + ": ");
        Check(named);
    }
    Check(messages.size() <= read.edits.size());
    if (messages.empty())
        Check(EditsNotHeld(ModelJson(model.config), read.edits).empty());
    return 0;
}
