// qrl-tool template dump: the records of a template file, as the loader would replay them.

#include "cli/subcommand.h"
#include "settings/template_file.h"
#include "util/codecs.h"

#include <cstdio>

namespace qrl::cli {
namespace {

// The messages of a failed load, then a line that says it failed.
int ReportTemplateFailure(const std::string& fileName, const TemplateLoadResult& result, std::ostream& err)
{
    for (const std::string& message : result.messages)
        err << message << '\n';
    switch (result.error) {
    case TemplateError::NotTemplateName:
        err << fileName << ": not a template file (the name must end in .mpf)\n";
        break;
    case TemplateError::Unreadable:
        err << result.detail << '\n';
        break;
    case TemplateError::TooShort:
    case TemplateError::BadLength:
        err << fileName << ": not a complete template file\n";
        break;
    case TemplateError::RecordBeforeHeader:
        err << fileName << ": a setting record comes before the template header\n";
        break;
    default:
        break;
    }
    err << fileName << ": the template cannot be loaded\n";
    return kExitFailure;
}

int RunTemplateDump(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
        return UsageError("template dump", "give one template file", err);
    const TemplateLoadResult result = LoadTemplateFile(args[0]);
    if (!result.ok())
        return ReportTemplateFailure(args[0], result, err);
    for (const std::string& message : result.messages)
        err << message << '\n';
    out << result.headerText << '\n';
    for (const TemplateRecord& record : result.records) {
        char code[3];
        std::snprintf(code, sizeof code, "%02X", record.code);
        out << code << ' ' << BytesToHex(record.body, 0, static_cast<int>(record.body.size())) << '\n';
    }
    return kExitOk;
}

QRL_SUBCOMMAND("template dump", "FILE.mpf",
               "Print the header text of a template, then each record: its code and its body in hex", &RunTemplateDump);

} // namespace
} // namespace qrl::cli
