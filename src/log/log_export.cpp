/*
 * Writes chosen log rows as CSV. For each of a row's three fields, NULs are dropped, an apostrophe
 * is prefixed if the field starts like a formula, quotes are added when needed, and the result is
 * converted to UTF-8. Also appends a default extension to file names that have none.
 */
#include "log/log_export.h"

#include "log/log_store.h"
#include "util/codepage.h"

#include <algorithm>

namespace qrl {
namespace {

bool NeedsQuotes(std::u16string_view field)
{
    if (field.empty())
        return false;
    if (field.front() == u' ' || field.back() == u' ')
        return true;
    return std::any_of(field.begin(), field.end(),
                       [](char16_t c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
}

bool LooksLikeFormula(std::u16string_view field)
{
    // Example: "-12" becomes "'-12", and "=SUM(A1)" becomes "'=SUM(A1)".
    return !field.empty() && std::u16string_view(u"=+-@\t\r").find(field.front()) != std::u16string_view::npos;
}

void AppendField(std::string& out, std::u16string_view text)
{
    WideString field;
    field.reserve(text.size() + 1);
    std::copy_if(text.begin(), text.end(), std::back_inserter(field), [](char16_t c) { return c != 0; });
    // The apostrophe comes before the quoting test, so "=a,b" is written as "'=a,b" inside quotes.
    if (LooksLikeFormula(field))
        field.insert(field.begin(), u'\'');
    if (!NeedsQuotes(field)) {
        out += WideToUtf8(field);
        return;
    }
    WideString quoted = u"\"";
    for (const char16_t c : field) {
        // Example: a"b is written as "a""b".
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
    out += WideToUtf8(quoted);
}

} // namespace

std::string RowsAsCsv(const LogStore& store, std::span<const std::uint32_t> rows)
{
    std::string out = "DATETIME,SHORT,DATA\r\n";
    for (const std::uint32_t index : rows) {
        // Indices at or past RowCount are skipped. The others keep the given order, duplicates
        // included.
        if (index >= store.RowCount())
            continue;
        AppendField(out, AnsiToWide(store.Time(index)));
        out += ',';
        AppendField(out, store.Short(index));
        out += ',';
        AppendField(out, store.Data(index));
        out += "\r\n";
    }
    return out;
}

std::string WithDefaultExtension(std::string_view fileName, std::string_view extension)
{
    // Only '/' separates folders. Example: "logs.v2/run" gets the extension, "run.txt" keeps its
    // name, and ".hidden" gets the extension.
    const std::size_t slash = fileName.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name that only begins with a dot (a hidden file) has no extension either.
    if (dot != std::string_view::npos && dot > 0)
        return std::string(fileName);
    return std::string(fileName) + std::string(extension);
}

} // namespace qrl
