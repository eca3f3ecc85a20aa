/*
 * Tests the generator that turns window descriptions into one language block in the language file
 * format. GenerateLangFileLines gives the lines and WriteGeneratedLangFile saves them. Loading the
 * saved file with TLangObject must give back the same forms and controls in the same order.
 * SampleWindows supplies a main window with a control of each handled kind, plus entries that must
 * be left out.
 */
#include "lang/class_keys.h"
#include "lang/lang_file.h"
#include "lang/lang_generate.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

std::vector<WindowDescription> SampleWindows()
{
    // A WindowDescription holds a name, a caption and controls. A ControlDescription holds a name,
    // class key, text, hint and items.
    WindowDescription main{"Form1", u"QRL0 / QRL1 Loader", {}};
    main.controls = {
        {"Label1", "TLabel", u"Būsena", u"Modulio būsena", {}},
        {"Button1", "TButton", u"Send Settings", u"", {}},
        {"ComboBox4", "TComboBox", u"", u"", {u"Not Used", u"Send CID", u""}},
        {"RadioGroup1", "TRadioGroup", u"Mode", u"", {u"One", u"Two"}},
        {"TabSheet1", "TTabSheet", u"GSM Modem", u"Modem\tsettings\r\nhere", {}},
        {"Label2", "TLabel", u"", u"not written: no text", {}},
        {"", "TLabel", u"not written: no name", u"", {}},
        {"ComboBox5", "TComboBox", u"", u"", {}}, // no items: no text
    };
    WindowDescription log{"LogForm", u"Log", {{"CheckBox1", "TCheckBox", u"Copy", u"", {}}}};
    // This window has no name, so neither it nor its controls are written.
    WindowDescription unnamed{"", u"Not written", {{"Label1", "TLabel", u"Text", u"", {}}}};
    return {main, log, unnamed};
}

TEST(LangFileGenerate, WritesOneLanguageInTheFileFormat)
{
    // The header carries the name Lithuania, charset 186 and the given number. Combo box items
    // take the place of the text and each ends with a TAB, so the empty third item leaves two TABs
    // at the end. Radio group items follow the text. A control without a hint still ends with a
    // TAB. In a hint, a TAB becomes one space and CR LF becomes two.
    const std::vector<AnsiString> expected = {
        "%Lithuania\t186\t7",
        "=Form1\tQRL0 / QRL1 Loader",
        "&Label1\tTLabel\tB\xFBsena\tModulio b\xFBsena",
        "&Button1\tTButton\tSend Settings\t",
        "&ComboBox4\tTComboBox\tNot Used\tSend CID\t\t",
        "&RadioGroup1\tTRadioGroup\tMode\tOne\tTwo\t",
        "&TabSheet1\tTTabSheet\tGSM Modem\tModem settings  here",
        "=LogForm\tLog",
        "&CheckBox1\tTCheckBox\tCopy\t",
    };
    EXPECT_EQ(GenerateLangFileLines(SampleWindows(), 7), expected);
}

TEST(LangFileGenerate, LoadsBackAsTheSameEntries)
{
    test::TempDir dir;
    const std::string path = dir.File("comps2.txt");
    std::string error;
    // The number 3 given here must come back as the language number.
    ASSERT_TRUE(WriteGeneratedLangFile(path, SampleWindows(), 3, &error)) << error;

    TLangObject lang(path);
    const LoadResult loaded = lang.Load();
    ASSERT_TRUE(loaded.ok) << loaded.message;
    ASSERT_EQ(lang.LanguageCount(), 1);
    const Language& language = lang.Languages()[0];
    EXPECT_EQ(language.name, "Lithuania");
    EXPECT_EQ(language.charset, 186);
    EXPECT_EQ(language.number, 3);
    ASSERT_EQ(language.forms.size(), 2u);
    EXPECT_EQ(lang.ToWide(language.forms[0].caption), u"QRL0 / QRL1 Loader");

    const std::vector<WindowDescription> windows = SampleWindows();
    // Only the first two windows are compared, because the unnamed third one is not in the file.
    for (std::size_t f = 0; f < 2; ++f) {
        const WindowDescription& window = windows[f];
        const FormEntry& form = language.forms[f];
        EXPECT_EQ(form.name, window.name);
        std::size_t next = 0;
        for (const ControlDescription& control : window.controls) {
            // Per the expected lines, a control is written only with a name and either text or
            // items. So Label2, the nameless label and ComboBox5 are skipped, and next advances
            // only over written controls.
            const bool written = !control.name.empty() && (!control.text.empty() || !control.items.empty());
            if (!written)
                continue;
            SCOPED_TRACE(control.name);
            ASSERT_LT(next, form.controls.size());
            const ControlEntry& entry = form.controls[next++];
            EXPECT_EQ(entry.name, control.name);
            EXPECT_EQ(entry.classKey, control.classKey);
            std::vector<WideString> items;
            // A combo box's items come back from its whole text, split at TABs.
            if (control.classKey == "TComboBox") {
                for (const AnsiString& item : SplitItems(entry.text))
                    items.push_back(lang.ToWide(item));
            } else {
                EXPECT_EQ(lang.ToWide(entry.text), control.text);
                // A radio group's items come back from the hint, where the loader puts the rest of
                // its line.
                if (control.classKey == "TRadioGroup") {
                    for (const AnsiString& item : SplitItems(entry.hint))
                        items.push_back(lang.ToWide(item));
                } else if (control.name != "TabSheet1") {
                    EXPECT_EQ(lang.ToWide(entry.hint), control.hint);
                }
            }
            // For controls without items both lists are empty, so this also checks that no items
            // were read where none were written.
            EXPECT_EQ(items, control.items);
        }
        // Every loaded control must have been matched, so no skipped control was written to the
        // file.
        EXPECT_EQ(next, form.controls.size());
    }
}

} // namespace
} // namespace qrl
