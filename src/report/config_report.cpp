#include "report/config_report.h"

#include "settings/settings_listing.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qrl {
namespace {

// The settings a customer's report never shows in clear, as listing paths with every item index written "[]".
// The "Use password to prevent GPRS Settings changing" tick (QRL2CR.gprsSettingsPassword) only says whether
// the USB password guards the GPRS step, so the password itself is what is kept.
constexpr std::string_view kSecretSettings[] = {
    "reporting.usbPassword",    // USB password
    "reporting.channels[].key", // encryption key of each reporting channel
    "remoteServer.key",         // encryption key of the cloud's remote server
    "panelLink.pcPassword",     // PC password of the panel link
    "gsmModem.simPin",          // SIM PIN
    "gsmModem.password",        // password of the GPRS access point
    "users.AccessPIN",          // access PIN of SMS and call control
};

// A listing path with its item indexes taken out: "reporting.channels[1].key" gives "reporting.channels[].key".
std::string WithoutIndexes(std::string_view path)
{
    std::string out;
    bool inIndex = false;
    for (const char c : path) {
        if (c == ']')
            inIndex = false;
        if (!inIndex)
            out += c;
        if (c == '[')
            inIndex = true;
    }
    return out;
}

std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A leaf as a person reads it: texts without quotes, ticks as yes or no, rows as the listing prints them.
std::string ValueText(const Json& value)
{
    switch (value.kind) {
    case Json::Kind::String:
        return value.text;
    case Json::Kind::Bool:
        return value.flag ? "yes" : "no";
    default:
        return Render(value);
    }
}

struct ReportRow
{
    std::string setting;
    std::string value;
};

struct ReportStep
{
    std::string name; // as PlaceOf names it
    std::vector<ReportRow> rows;
};

// The leaves of the written view grouped by the step that shows them, the steps in the order the listing
// first reaches them.
std::vector<ReportStep> StepsOf(const Json& listing, bool showSecrets)
{
    std::vector<ReportStep> steps;
    for (const ListingLeaf& leaf : ListingLeaves(listing)) {
        const SettingPlace place = PlaceOf(leaf.path);
        auto step =
            std::find_if(steps.begin(), steps.end(), [&place](const ReportStep& s) { return s.name == place.page; });
        if (step == steps.end())
            step = steps.insert(steps.end(), ReportStep{place.page, {}});
        std::string value = ValueText(*leaf.value);
        if (!showSecrets && !value.empty() && IsSecretSetting(leaf.path))
            value = kMaskedSecret;
        // An item of a step that is a list itself ("inputs[1].SmsText") is named by its number alone.
        const std::size_t start = std::min(place.setting.find_first_not_of(' '), place.setting.size());
        step->rows.push_back({place.setting.substr(start), std::move(value)});
    }
    return steps;
}

constexpr const char* kStyle = "body { font-family: sans-serif; font-size: 9pt; }"
                               "h1 { font-size: 16pt; }"
                               "h2 { font-size: 12pt; margin-top: 14px; }"
                               "th { background-color: #E0E0E0; text-align: left; }"
                               "th, td { padding: 2px; }";

void AddFact(std::string& out, std::string_view name, const std::string& value)
{
    out += "<tr><th width=\"25%\">" + std::string(name) + "</th><td>" + Escaped(value) + "</td></tr>\n";
}

} // namespace

bool IsSecretSetting(std::string_view path)
{
    const std::string pattern = WithoutIndexes(path);
    return std::find(std::begin(kSecretSettings), std::end(kSecretSettings), pattern) != std::end(kSecretSettings);
}

std::string BuildConfigReport(const ModuleConfig& config, const ReportFacts& facts)
{
    const std::string title = "Configuration report";
    const std::string product = facts.product.empty() ? std::string("\u2014") : facts.product;
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      Escaped(title + " \u2014 " + product) + "</title>\n<style>" + kStyle +
                      "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    out += "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
    AddFact(out, "Product", product);
    AddFact(out, "Serial number", facts.serial.empty() ? std::string("\u2014") : facts.serial);
    AddFact(out, "Firmware", facts.firmware.empty() ? std::string("\u2014") : facts.firmware);
    AddFact(out, "Date", facts.date);
    out += "</table>\n";
    if (!facts.showSecrets)
        out += "<p>Passwords, PINs and encryption keys are shown as " + std::string(kMaskedSecret) +
               "; an empty one is not set.</p>\n";

    // The headings come from the caller: the settings steps have no numbered phrases of their own, and the
    // program shows them in its language through its step buttons.
    for (const ReportStep& step : StepsOf(ModelJson(config, ModelView::Written), facts.showSecrets)) {
        const auto heading = facts.stepHeadings.find(step.name);
        out += "<h2>" + Escaped(heading != facts.stepHeadings.end() ? heading->second : step.name) + "</h2>\n";
        out += "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
               "<thead><tr><th width=\"45%\">Setting</th><th>Value</th></tr></thead>\n";
        for (const ReportRow& row : step.rows)
            out += "<tr><td>" + Escaped(row.setting) + "</td><td>" + Escaped(row.value) + "</td></tr>\n";
        out += "</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

} // namespace qrl
