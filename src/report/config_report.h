#pragma once

// The configuration report an installer leaves with the customer: every setting of a module in a person's
// words, step by step, as an HTML text or laid out as a PDF.

#include "settings/module_config.h"
#include "settings/module_state.h"

#include <map>
#include <string>
#include <string_view>

namespace qrl {

// What the report says about the module besides its settings (UTF-8 texts).
struct ReportFacts
{
    std::string product;  // the module's product string, or the model a template names
    std::string serial;   // empty when unknown (a template): shown as a dash
    std::string firmware; // "v1.05.a"
    std::string date;     // as it is printed
    bool showSecrets = false;
    // The headings of the settings steps in the program's language, by the English step name the listing
    // places a setting on ("GSM Modem", "Users", ...). A step not given keeps its English name.
    std::map<std::string, std::string> stepHeadings;
};

// The text a masked secret shows instead of its value.
inline constexpr std::string_view kMaskedSecret = "\u2022\u2022\u2022\u2022\u2022\u2022";

// Whether the setting at a listing path ("reporting.channels[1].key") is kept from readers of the report.
bool IsSecretSetting(std::string_view path);

// The whole report as a UTF-8 HTML document: the title, the module's facts, then one table (setting, value)
// per settings step with every setting the write of all settings sends. Secrets are masked unless
// facts.showSecrets; an empty secret stays empty so that the reader sees it is not set.
std::string BuildConfigReport(const ModuleConfig& config, const ReportFacts& facts);

// Writes a report made by BuildConfigReport to a file chosen by its extension: ".html" the text itself, ".pdf"
// the text laid out on A4 pages (needs a QGuiApplication). The file is replaced only by a complete new one.
// False with a one-line reason naming the file in *error when nothing was written.
bool WriteConfigReport(const std::string& fileName, const std::string& html, std::string* error = nullptr);

} // namespace qrl
