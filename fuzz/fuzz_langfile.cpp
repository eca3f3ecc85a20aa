// Arbitrary bytes as the language file: loading, every lookup, the check, the generated file and both
// insertion modes must neither crash nor read out of bounds.

#include "lang/class_keys.h"
#include "lang/lang_file.h"
#include "lang/lang_generate.h"
#include "lang/phrase_insert.h"
#include "util/codecs.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Tries every language index from -1 up to LanguageCount inclusive, and within each every phrase
// number from -1 to PhraseCount + 1, so each lookup also gets indexes one past both ends; with 2
// languages, indexes -1, 0, 1 and 2 are used.
void ExerciseLookups(qrl::TLangObject& lang)
{
    const int count = lang.LanguageCount();
    for (int language = -1; language <= count; ++language) {
        const int phrases = lang.PhraseCount(language);
        for (int number = -1; number <= phrases + 1; ++number)
            (void)lang.PhraseWide(number, language);
        (void)lang.Charset(language);
        (void)lang.Select(language);
        (void)lang.Phrase(1);
        (void)lang.CurrentName();
    }
    (void)lang.Phrase(1, qrl::kCurrentLanguage);
    (void)lang.DisplayNames();
    (void)lang.Check();
    // Each loaded language is selected by its name, and each control's text and hint are split
    // into items, with its class key checked against every widget kind (all bits set).
    for (const qrl::Language& language : lang.Languages()) {
        (void)lang.SelectByName(language.name);
        for (const qrl::FormEntry& form : language.forms) {
            for (const qrl::ControlEntry& control : form.controls) {
                (void)qrl::SplitItems(control.text);
                (void)qrl::SplitItems(control.hint);
                (void)qrl::TreatmentFor(control.classKey, ~qrl::WidgetKinds{0});
            }
        }
    }
}

// The loaded entries described as windows, as the GUI would describe them, and written back.
void ExerciseGeneration(const qrl::TLangObject& lang)
{
    std::vector<qrl::WindowDescription> windows;
    for (const qrl::Language& language : lang.Languages()) {
        for (const qrl::FormEntry& form : language.forms) {
            qrl::WindowDescription window{form.name, lang.ToWide(form.caption, 0), {}};
            for (const qrl::ControlEntry& control : form.controls) {
                // Items are taken from the split control text, as the lookups above split it, so a
                // control with list-like text gives its items too.
                qrl::ControlDescription description{
                    control.name, control.classKey, lang.ToWide(control.text, 0), lang.ToWide(control.hint, 0), {}};
                for (const qrl::AnsiString& item : qrl::SplitItems(control.text))
                    description.items.push_back(lang.ToWide(item, 0));
                window.controls.push_back(std::move(description));
            }
            windows.push_back(std::move(window));
        }
    }
    // A second object loads the generated lines, so whatever the first load accepted is written
    // out and parsed once more.
    qrl::TLangObject again;
    (void)again.LoadFromText(qrl::JoinTextLines(qrl::GenerateLangFileLines(windows, 1)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    qrl::TLangObject lang;
    (void)lang.LoadFromText(content);
    ExerciseLookups(lang);
    ExerciseGeneration(lang);

    // The insertions work on the input's raw lines, not the loaded object, so they also meet text
    // the loader skipped; a label is inserted into each listed form and each listed class key gets
    // a default name.
    const std::vector<qrl::AnsiString> lines = qrl::SplitTextLines(content);
    (void)qrl::InsertLangEntry(lines, {"MESSAGE", "", "", u"New", u"Naujas"});
    for (const qrl::AnsiString& form : qrl::FormListEntries(lines))
        (void)qrl::InsertLangEntry(lines, {form, "Label9", "TLabel", u"New", u""});
    for (const qrl::AnsiString& key : qrl::ClassListEntries(lines))
        (void)qrl::DefaultEntryName(key);
    return 0;
}
