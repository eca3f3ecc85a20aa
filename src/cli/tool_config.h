#pragma once

#include "link/qrl2.h"
#include "settings/module_config.h"
#include "settings/template_file.h"

#include <memory>
#include <ostream>
#include <string>

namespace qrl::cli {

// The model the tool works on: phrases of the first language of the delivered language file and the
// catalogues beside it. Missing files leave those parts empty (with a note on err).
std::unique_ptr<ModuleConfig> MakeToolConfig(std::ostream& err);

// What is wrong with a template file that did not load, as one line naming the file:
// "x.mpf: not a template file (File is corrupted)", "x.mpf: cannot be read (No such file or directory)".
std::string TemplateProblem(const std::string& fileName, const TemplateLoadResult& result);

// Saves the configuration a completed bulk read brought into config as a template (used by `read -o`).
int SaveReadTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName, std::ostream& err);

} // namespace qrl::cli
