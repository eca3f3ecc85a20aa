/*
 * Joins the module library to the model and the link. KeepConfiguration records the configuration
 * as a template and hands the records, with the module's facts from the link, to
 * ModuleLibrary::Add. The two difference functions turn each side into a write command list,
 * through KeptWrite or a fresh recording, and then let DescribeWriteDifference compare the two
 * lists. Each failure returns nullopt and, when error is given, fills it with a message that names
 * the file or the step.
 */
#include "library/library_ops.h"

#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "util/codepage.h"

namespace qrl::library {
namespace {

// The write a kept file holds, or why there is none.
std::optional<CommandList> KeptWrite(const ModuleConfig& like, const std::string& file, std::string* error)
{
    // The two load failures are told apart: an unreadable file carries the load's detail, and any
    // other failure is reported as not a template file.
    const TemplateLoadResult loaded = LoadTemplateFile(file);
    if (!loaded.ok()) {
        if (error)
            *error = file + ": " +
                     (loaded.error == TemplateError::Unreadable ? "cannot be read (" + loaded.detail + ")"
                                                                : std::string("not a template file"));
        return std::nullopt;
    }
    // A file that loads can still hold a value TemplateWrite refuses; its optional is passed on as
    // it is, with only the message added.
    std::optional<CommandList> write = TemplateWrite(like, loaded);
    if (!write && error)
        *error = file + ": holds a value that cannot be written";
    return write;
}

} // namespace

EntryKind KindOf(Settlement how)
{
    switch (how) {
    case Settlement::Read:
        return EntryKind::Read;
    case Settlement::FullWrite:
        return EntryKind::FullWrite;
    case Settlement::ChangesWritten:
        return EntryKind::ChangesWritten;
    }
    // Reached only for a value outside the three enumerators, which then counts as a read.
    return EntryKind::Read;
}

ModuleFacts FactsOf(const ModuleConfig& config, const TQRL2& link)
{
    return {link.SerialNumber(), link.ProductName(), FirmwareText(link.ProductName()),
            WideToUtf8(config.Names().ownerName)};
}

std::optional<Entry> KeepConfiguration(ModuleLibrary& library, const ModuleConfig& config, TQRL2& link, EntryKind kind,
                                       std::int64_t timeMs, std::string* error)
{
    // The library's own notice tells why it is off.
    if (!library.Available()) {
        if (error)
            *error = library.Notice();
        return std::nullopt;
    }
    const TemplateRecording recording = RecordConfiguration(config, link);
    if (recording.refusal) {
        if (error)
            *error = "the configuration holds a value that cannot be kept (" + recording.refusal->step + ")";
        return std::nullopt;
    }
    return library.Add(FactsOf(config, link), kind, recording.records, timeMs, error);
}

std::optional<std::vector<SettingChange>> DescribeDifference(const ModuleConfig& like, const std::string& beforeFile,
                                                             const std::string& afterFile, std::string* error)
{
    const auto before = KeptWrite(like, beforeFile, error);
    if (!before)
        return std::nullopt;
    const auto after = KeptWrite(like, afterFile, error);
    if (!after)
        return std::nullopt;
    return DescribeWriteDifference(like, *before, *after);
}

std::optional<std::vector<SettingChange>> DescribeDifferenceFromPages(const ModuleConfig& pages, TQRL2& link,
                                                                      const std::string& keptFile, std::string* error)
{
    const auto before = KeptWrite(pages, keptFile, error);
    if (!before)
        return std::nullopt;
    const TemplateRecording recording = RecordConfiguration(pages, link);
    // The pages take the same build-and-parse round trip a kept file took, so both command lists
    // come from template records; a refused recording is reported like an unwritable value.
    const std::optional<CommandList> after =
        recording.refusal ? std::nullopt
                          : TemplateWrite(pages, ParseTemplateFile(BuildTemplateFile(recording.records)));
    if (!after) {
        if (error)
            *error = "the pages hold a value that cannot be written";
        return std::nullopt;
    }
    return DescribeWriteDifference(pages, *before, *after);
}

} // namespace qrl::library
