// qrl-tool gsl decrypt / gsl encrypt: the enciphered log files (*.gsl) from the command line.

#include "cli/subcommand.h"
#include "util/cipher.h"
#include "util/file_io.h"

#include <optional>
#include <string>

namespace qrl::cli {
namespace {

// A leading dash is an option, and these commands have none; "-" alone would be a file name.
bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

int CheckArguments(const char* name, const Args& args, std::size_t expected, const char* usage, std::ostream& err)
{
    for (const std::string& arg : args) {
        if (IsOption(arg))
            return UsageError(name, "unknown option '" + arg + "'", err);
    }
    if (args.size() != expected)
        return UsageError(name, "wrong number of arguments; usage: qrl-tool " + std::string(name) + " " + usage, err);
    return kExitOk;
}

std::optional<std::string> ReadInput(const char* name, const std::string& fileName, std::ostream& err)
{
    std::error_code error;
    auto bytes = ReadFileBytes(fileName, &error);
    if (!bytes)
        UsageError(name, "cannot read '" + fileName + "': " + error.message(), err);
    return bytes;
}

int RunGslDecrypt(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "gsl decrypt";
    if (const int status = CheckArguments(kName, args, 1, "FILE", err); status != kExitOk)
        return status;
    const auto bytes = ReadInput(kName, args[0], err);
    if (!bytes)
        return kExitUsage;
    const auto lines = DecodeEncryptedLines(*bytes, LogFilePassPhrase);
    if (!lines) {
        err << "qrl-tool " << kName << ": the RC4 cipher is not available (OpenSSL legacy provider)\n";
        return kExitFailure;
    }
    // The lines go out as the bytes they are, so that "gsl encrypt" of this output gives the file back.
    for (const AnsiString& line : *lines)
        out << line << '\n';
    return kExitOk;
}

int RunGslEncrypt(const Args& args, std::ostream&, std::ostream& err)
{
    constexpr const char* kName = "gsl encrypt";
    if (const int status = CheckArguments(kName, args, 2, "IN OUT", err); status != kExitOk)
        return status;
    const auto text = ReadInput(kName, args[0], err);
    if (!text)
        return kExitUsage;
    const auto bytes = EncodeEncryptedLines(SplitTextLines(*text), LogFilePassPhrase);
    if (!bytes) {
        err << "qrl-tool " << kName << ": the RC4 cipher is not available (OpenSSL legacy provider)\n";
        return kExitFailure;
    }
    std::error_code error;
    if (!WriteFileAtomically(args[1], *bytes, &error)) {
        err << "qrl-tool " << kName << ": cannot write '" << args[1] << "': " << error.message() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

QRL_SUBCOMMAND("gsl decrypt", "FILE", "Print the lines of an enciphered log file (*.gsl).", &RunGslDecrypt);
QRL_SUBCOMMAND("gsl encrypt", "IN OUT", "Encipher the lines of the text file IN into the log file OUT.",
               &RunGslEncrypt);

} // namespace qrl::cli
