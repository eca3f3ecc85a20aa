#pragma once

// "Generate LangFile": a language file written from the windows as they are, the starting point of a new
// translation. The GUI describes its windows and controls; this writes them in the file's format.

#include "util/bytes.h"

#include <string>
#include <vector>

namespace qrl {

// One named control of a window, with the class key it is written with.
struct ControlDescription
{
    AnsiString name;
    AnsiString classKey;
    WideString text;               // caption (radio group: its title)
    WideString hint;               // tool tip
    std::vector<WideString> items; // combo box items or radio group buttons
};

struct WindowDescription
{
    AnsiString name;
    WideString caption;
    std::vector<ControlDescription> controls;
};

// The generated file holds one language with this name and charset; its texts are in that charset's
// code page.
inline constexpr const char* kGeneratedLanguageName = "Lithuania";
inline constexpr int kGeneratedCharset = 186;

// The file's lines: "%Lithuania<TAB>186<TAB>number", then per named window "=" name TAB caption and per
// named control with a non-empty text "&" name TAB class key TAB text TAB hint. A combo box's text is its
// items, each followed by a TAB; a radio group's hint is its items, each followed by a TAB. TABs and line
// breaks inside a text become blanks so that every entry stays one line with its fields.
std::vector<AnsiString> GenerateLangFileLines(const std::vector<WindowDescription>& windows, int number);

// Writes the generated lines (CR LF) to fileName; false and the reason in *error when it cannot.
bool WriteGeneratedLangFile(const std::string& fileName, const std::vector<WindowDescription>& windows, int number,
                            std::string* error = nullptr);

} // namespace qrl
