/*
 * Turns a JSON changes file into a flat list of setting edits keyed by dotted paths.
 * ReadChangesFile reads at most one byte past the size limit and hands the bytes to ParseChanges,
 * which checks the size and the JSON shape, then walks each top-level member through Collect.
 * Collect descends nested objects, joining names with dots, and turns each bool, whole-number or
 * string leaf into one edit. The first error ends the read with no edits kept, and a path given
 * twice counts as an error.
 */
#include "cli/changes_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <set>

namespace qrl::cli {

namespace {

// The largest whole number a JSON number (a double) holds exactly.
constexpr double kMaxExactNumber = 9007199254740992.0;

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// One value of the object: a leaf becomes an edit, an object adds its names to the path. Returns an error.
std::string Collect(const std::string& path, const QJsonValue& value, std::vector<SettingEdit>& edits,
                    std::set<std::string>& seen)
{
    // The set holds every path already taken, so {"a.b": 1, "a": {"b": 2}} reaches "a.b" twice and
    // is refused on the second.
    const auto add = [&](SettingValue v) -> std::string {
        if (!seen.insert(path).second)
            return path + ": given twice";
        edits.push_back({path, std::move(v)});
        return {};
    };
    switch (value.type()) {
    case QJsonValue::Bool:
        return add(value.toBool());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON numbers arrive as doubles: 3.0 passes, while 3.5 truncates to 3, differs, and is
        // refused.
        if (std::trunc(number) != number)
            return path + ": " + Utf8(QString::number(number, 'g', 17)) + " is not a whole number";
        // Past 2^53 not every whole number has an exact double, so the value read may not be the
        // one written.
        if (std::fabs(number) > kMaxExactNumber)
            return path + ": " + Utf8(QString::number(number, 'g', 17)) + " is too large";
        return add(static_cast<long long>(number));
    }
    case QJsonValue::String:
        return add(Utf8(value.toString()));
    case QJsonValue::Object: {
        // A setting takes one value; the object stands only for a group of settings.
        if (const auto type = SettingTypeOf(path))
            return path + ": takes " + std::string(SettingTypeWords(*type)) + ", not an object";
        // Each member extends the path, so {"gsmModem": {"apn": "x"}} becomes the edit
        // gsmModem.apn = "x"; an error from any depth is returned unchanged.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string name = Utf8(it.key());
            if (std::string error = Collect(path + "." + name, it.value(), edits, seen); !error.empty())
                return error;
        }
        return {};
    }
    case QJsonValue::Array:
        return path + ": an array is not taken; give each item its own path (" + path + "[0], ...)";
    case QJsonValue::Null:
        return path + ": null is not a value; leave the setting out to keep it";
    case QJsonValue::Undefined:
        // Falls through to the general message below.
        break;
    }
    return path + ": not a value";
}

} // namespace

ChangesRead ParseChanges(std::string_view bytes)
{
    ChangesRead read;
    // Checked before parsing, so oversized input never reaches the JSON parser.
    if (bytes.size() > kMaxChangesFileBytes) {
        read.error = "larger than " + std::to_string(kMaxChangesFileBytes) + " bytes";
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parseError);
    if (document.isNull()) {
        read.error = "not JSON: " + Utf8(parseError.errorString()) + " at byte " + std::to_string(parseError.offset);
        return read;
    }
    if (!document.isObject()) {
        read.error = "the changes are one JSON object of setting paths and values, such as "
                     "{\"gsmModem.apn\": \"web.example\"}";
        return read;
    }
    std::set<std::string> seen;
    const QJsonObject top = document.object();
    for (auto it = top.begin(); it != top.end(); ++it) {
        // An empty key would give an empty path, or paths starting with a dot for its members.
        if (it.key().isEmpty())
            read.error = "an empty name is not a setting path";
        else
            read.error = Collect(Utf8(it.key()), it.value(), read.edits, seen);
        if (!read.ok()) {
            // Edits from earlier members are dropped, so a refused file yields none.
            read.edits.clear();
            return read;
        }
    }
    return read;
}

ChangesRead ReadChangesFile(const std::string& fileName)
{
    ChangesRead read;
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        read.error = "cannot be read: not a file";
        return read;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        read.error = "cannot be read";
        return read;
    }
    std::string bytes;
    // One byte over the limit is enough for ParseChanges to tell an oversized file from one
    // exactly at the limit, without reading the rest.
    bytes.resize(kMaxChangesFileBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets only eof and fail, so just bad() marks a read error;
    // gcount then gives the bytes actually read.
    if (in.bad()) {
        read.error = "cannot be read";
        return read;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseChanges(bytes);
}

} // namespace qrl::cli
