// qrl-tool template dump: the records of a template file, as the loader would replay them.

#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "settings/template_file.h"
#include "util/codecs.h"

#include <cstdio>

namespace qrl::cli {
namespace {

int RunTemplateDump(const Args& args, std::ostream& out, std::ostream& err)
{
    // Anything but exactly one argument is rejected, as is a lone argument starting with '-'; a
    // bare "-" still passes as a file name.
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
        return UsageError("template dump", "give one template file", err);
    const TemplateLoadResult result = LoadTemplateFile(args[0]);
    if (!result.ok()) {
        err << TemplateProblem(args[0], result) << '\n';
        // A template that does not load prints one problem line and exits 2, with nothing on out.
        return kExitUsage;
    }
    // Load messages go to err, so out holds only the header line and the records.
    for (const std::string& message : result.messages)
        err << message << '\n';
    out << result.headerText << '\n';
    for (const TemplateRecord& record : result.records) {
        char code[3];
        // The code is printed as two uppercase hex digits, so code 10 prints "0A"; three bytes
        // hold the two digits and the terminator.
        std::snprintf(code, sizeof code, "%02X", record.code);
        out << code << ' ' << BytesToHex(record.body, 0, static_cast<int>(record.body.size())) << '\n';
    }
    return kExitOk;
}

QRL_SUBCOMMAND("template dump", "FILE.mpf",
               "Print the header text of a template, then each record: its code and its body in hex", &RunTemplateDump);

} // namespace
} // namespace qrl::cli
