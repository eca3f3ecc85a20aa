#include "lang/lang_generate.h"

#include "lang/class_keys.h"
#include "lang/lang_file.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/file_io.h"
#include "util/gcc_false_positives.h"

#include <system_error>

namespace qrl {
namespace {

// 8-bit text in the generated language's code page, kept on one line and inside its field.
AnsiString FieldText(std::u16string_view text)
{
    AnsiString narrow = WideToAnsi(text, CodePageOfCharset(kGeneratedCharset));
    for (char& c : narrow) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return narrow;
}

AnsiString ItemsText(const std::vector<WideString>& items)
{
    std::vector<AnsiString> narrow;
    narrow.reserve(items.size());
    for (const WideString& item : items)
        narrow.push_back(FieldText(item));
    return JoinItems(narrow);
}

// A name is written as it is; only a TAB or line break, which would break the line, is replaced.
AnsiString NameText(const AnsiString& name)
{
    AnsiString clean = name;
    for (char& c : clean) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return clean;
}

} // namespace

// Each line's mark is put in front of a fresh string, which cannot overlap it.
QRL_GCC12_FALSE_POSITIVE_BEGIN("-Wrestrict")
std::vector<AnsiString> GenerateLangFileLines(const std::vector<WindowDescription>& windows, int number)
{
    std::vector<AnsiString> lines;
    lines.push_back(std::string("%") + kGeneratedLanguageName + "\t" + std::to_string(kGeneratedCharset) + "\t" +
                    std::to_string(number));
    for (const WindowDescription& window : windows) {
        if (window.name.empty())
            continue;
        lines.push_back("=" + NameText(window.name) + "\t" + FieldText(window.caption));
        for (const ControlDescription& control : window.controls) {
            if (control.name.empty() || control.classKey.empty())
                continue;
            const ClassKeyRule* rule = FindClassKeyRule(control.classKey);
            const ControlTreatment treatment = rule ? rule->treatment : ControlTreatment::None;
            const AnsiString prefix = "&" + NameText(control.name) + "\t" + NameText(control.classKey) + "\t";
            if (treatment == ControlTreatment::ComboItems) {
                // The items fill the rest of the line: a further TAB for the (empty) hint would read back
                // as one more, empty item.
                const AnsiString items = ItemsText(control.items);
                if (!items.empty())
                    lines.push_back(prefix + items);
                continue;
            }
            const AnsiString text = FieldText(control.text);
            if (text.empty())
                continue;
            const AnsiString hint =
                treatment == ControlTreatment::RadioGroup ? ItemsText(control.items) : FieldText(control.hint);
            lines.push_back(prefix + text + "\t" + hint);
        }
    }
    return lines;
}
QRL_GCC12_FALSE_POSITIVE_END

bool WriteGeneratedLangFile(const std::string& fileName, const std::vector<WindowDescription>& windows, int number,
                            std::string* error)
{
    std::error_code code;
    if (WriteFileAtomically(fileName, JoinTextLines(GenerateLangFileLines(windows, number)), &code))
        return true;
    if (error)
        *error = "Cannot write " + fileName + ": " + code.message();
    return false;
}

} // namespace qrl
