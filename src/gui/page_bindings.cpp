/*
 * Implements the bindings the header declares. Each binding method registers a refresher that
 * writes the model's value into its control with the control's signals blocked. It also connects
 * the control's user-edit signal to the setter, followed by Edited, which passes the group to
 * ModuleConfig::NotifyChanged. ShowAll and Show run the refreshers with showing_ raised, so
 * Showing() is true while they run. Text fields also take a minimum width from their rule and,
 * with a character class, a key filter that drops disallowed printable keys.
 */
#include "gui/page_bindings.h"

#include "gui/lang_adapter.h"
#include "util/codepage.h"

#include <algorithm>
#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <utility>

namespace qrl::gui {

// Both conversions pass through a wide string: AnsiToWide then ToQString, and ToWideString then
// WideToAnsi.
QString FromAnsi(const AnsiString& text)
{
    return ToQString(AnsiToWide(text));
}

AnsiString ToAnsi(const QString& text)
{
    return WideToAnsi(ToWideString(text));
}

namespace {

constexpr int kSecondsPerDay = 24 * 3600;
constexpr int kFieldPadding = 12; // the frame and the text margins of a line edit

// A field as wide as its longest allowed value: that many digits, or that many characters of average width.
void FitToLength(QLineEdit* edit, int maxLength, bool digitsOnly)
{
    const QFontMetrics metrics = edit->fontMetrics();
    // For digits a string of maxLength zeros is measured, e.g. maxLength 4 measures "0000". Other
    // text takes the average character width times maxLength, so a 20-character field gets 20
    // average widths plus kFieldPadding.
    const int textWidth = digitsOnly ? metrics.horizontalAdvance(QString(maxLength, QLatin1Char('0')))
                                     : metrics.averageCharWidth() * maxLength;
    edit->setMinimumWidth(textWidth + kFieldPadding);
}

// Sets a control's value with its signals blocked: showing a value is not an edit.
template <class Control, class Apply>
void ShowQuietly(Control* control, Apply apply)
{
    const QSignalBlocker blocker(control);
    apply();
}

// The filter is parented to its edit, so it is destroyed with it. The class is wrapped as "^%1$",
// so "[0-9]" becomes "^[0-9]$", which matches exactly one allowed character.
class TypedKeyFilter : public QObject
{
public:
    TypedKeyFilter(const char* allowed, QObject* parent) : QObject(parent), allowed_(QString("^%1$").arg(allowed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only the key text's first character is tested. Keys with Ctrl, Alt or Meta, keys
            // without text and non-printable characters pass, so editing keys and Ctrl+V still
            // work. Returning true swallows the key.
            const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (!shortcut && !text.isEmpty() && text.at(0).isPrint() && !allowed_.match(text.left(1)).hasMatch())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRegularExpression allowed_;
};

} // namespace

void FilterTypedKeys(QLineEdit* edit, const char* allowed)
{
    edit->installEventFilter(new TypedKeyFilter(allowed, edit));
}

PageBindings::PageBindings(ModuleConfig& config) : config_(config) {}

void PageBindings::ShowAll()
{
    // showing_ is a counter, not a flag, so a refresher that calls Show itself leaves Showing()
    // true until the outer call returns.
    ++showing_;
    for (const Refresher& r : refreshers_)
        r.show();
    --showing_;
}

void PageBindings::Show(SettingsGroup group)
{
    ++showing_;
    // Refreshers run in the order they were registered; a group with none registered shows
    // nothing.
    for (const Refresher& r : refreshers_)
        if (r.group == group)
            r.show();
    --showing_;
}

void PageBindings::OnShow(SettingsGroup group, std::function<void()> show)
{
    refreshers_.push_back({group, std::move(show)});
}

void PageBindings::Edited(SettingsGroup group)
{
    config_.NotifyChanged(group);
}

void PageBindings::Text(QLineEdit* edit, SettingsGroup group, std::function<QString()> get,
                        std::function<void(const QString&)> set, TextRule rule)
{
    // A null or empty allowed means no key filter.
    const bool filtered = rule.allowed && *rule.allowed;
    if (rule.maxLength > 0)
        FitToLength(edit, rule.maxLength, QString(rule.allowed) == kDigits);
    // With a filter the edit gets no max length, so a long paste reaches the setter, which the
    // TextRule comment says cleans and cuts it.
    if (filtered)
        FilterTypedKeys(edit, rule.allowed);
    else if (rule.maxLength > 0)
        edit->setMaxLength(rule.maxLength);
    OnShow(group, [edit, get] {
        const QString text = get();
        // Only a different text is set, and the cursor stays where it was: a setter that cleans the typed text
        // (capitals, a cut) must not throw the cursor to the end of a field being typed in.
        if (edit->text() != text) {
            const int cursor = edit->cursorPosition();
            ShowQuietly(edit, [&] {
                edit->setText(text);
                // Example: with the cursor at 6 in "ABCDEFG" and the setter cutting it to "ABCD",
                // the cursor goes to 4.
                edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
            });
        }
    });
    // textEdited fires only on user edits, not on setText, so a refresher's setText never calls
    // set.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, group, set](const QString& text) {
        set(text);
        Edited(group);
    });
}

void PageBindings::Check(QAbstractButton* box, SettingsGroup group, std::function<bool()> get,
                         std::function<void(bool)> set)
{
    box->setCheckable(true);
    // setChecked would emit toggled, but the blocker keeps the refresher's value from reaching
    // set.
    OnShow(group, [box, get] { ShowQuietly(box, [&] { box->setChecked(get()); }); });
    QObject::connect(box, &QAbstractButton::toggled, box, [this, group, set](bool on) {
        set(on);
        Edited(group);
    });
}

void PageBindings::Choice(QComboBox* box, SettingsGroup group, std::function<int()> get, std::function<void(int)> set)
{
    OnShow(group, [box, get] { ShowQuietly(box, [&] { box->setCurrentIndex(get()); }); });
    // activated fires only when the user picks an entry, not on setCurrentIndex.
    QObject::connect(box, &QComboBox::activated, box, [this, group, set](int index) {
        set(index);
        Edited(group);
    });
}

void PageBindings::Radios(const std::vector<QAbstractButton*>& buttons, SettingsGroup group, std::function<int()> get,
                          std::function<void(int)> set)
{
    OnShow(group, [buttons, get] {
        const int current = get();
        // Exclusive buttons cannot all be unchecked: before the first read none is.
        for (QAbstractButton* b : buttons)
            b->setAutoExclusive(false);
        // Only the button whose index equals current is checked; with -1, or any value outside the
        // list, none is.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            ShowQuietly(buttons[i], [&] { buttons[i]->setChecked(static_cast<int>(i) == current); });
        for (QAbstractButton* b : buttons)
            b->setAutoExclusive(true);
    });
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setCheckable(true);
        // clicked fires for the user's clicks; each lambda captures its own i, which is the index
        // passed to set.
        QObject::connect(buttons[i], &QAbstractButton::clicked, buttons[i], [this, group, set, i] {
            set(static_cast<int>(i));
            Edited(group);
        });
    }
}

void PageBindings::Number(QSpinBox* box, SettingsGroup group, std::function<int()> get, std::function<void(int)> set)
{
    OnShow(group, [box, get] { ShowQuietly(box, [&] { box->setValue(get()); }); });
    // valueChanged fires on every change of the value, including each typed digit, so each one
    // goes through set and Edited.
    QObject::connect(box, &QSpinBox::valueChanged, box, [this, group, set](int value) {
        set(value);
        Edited(group);
    });
}

void PageBindings::Time(QTimeEdit* edit, SettingsGroup group, std::function<int()> getSeconds,
                        std::function<void(int)> setSeconds)
{
    edit->setDisplayFormat("HH:mm:ss");
    OnShow(group, [edit, getSeconds] {
        // Example: 90000 from the model shows as 23:59:59, and -5 shows as 00:00:00. secsTo from
        // midnight gives back a value in 0 to 86399.
        const int seconds = std::clamp(getSeconds(), 0, kSecondsPerDay - 1);
        ShowQuietly(edit, [&] { edit->setTime(QTime(0, 0).addSecs(seconds)); });
    });
    QObject::connect(edit, &QTimeEdit::timeChanged, edit, [this, group, setSeconds](const QTime& time) {
        setSeconds(QTime(0, 0).secsTo(time));
        Edited(group);
    });
}

} // namespace qrl::gui
