/*
 * Builds the tool's configuration model attached to an offline link and virtual clock, and loads a
 * template into it as the program would with no module connected.
 */
#include "cli/offline_model.h"

#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "util/codepage.h"

#include <vector>

namespace qrl::cli {

std::unique_ptr<OfflineModel> MakeOfflineModel(std::ostream& err)
{
    auto model = std::make_unique<OfflineModel>();
    model->config = MakeToolConfig(err);
    model->config->Attach(model->link, model->clock);
    return model;
}

std::unique_ptr<OfflineModel> LoadOffline(const std::string& fileName, std::ostream& err, int& status)
{
    auto model = MakeOfflineModel(err);
    const TemplateLoadResult result = LoadTemplate(*model->config, model->link, fileName);
    // Load messages are printed only for a template that loaded. A failed load prints just its one
    // problem line and sets status; otherwise status is left untouched.
    for (const std::string& message : result.ok() ? result.messages : std::vector<std::string>{})
        err << message << '\n';
    if (!result.ok()) {
        err << TemplateProblem(fileName, result) << '\n';
        status = kExitUsage;
        return nullptr;
    }
    if (result.model)
        model->modelWord = result.model->modelWord;
    model->headerText = WideToUtf8(AnsiToWide(result.headerText));
    return model;
}

} // namespace qrl::cli
