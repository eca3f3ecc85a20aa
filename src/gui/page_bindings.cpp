#include "gui/page_bindings.h"

#include "gui/lang_adapter.h"
#include "util/codepage.h"

#include <algorithm>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <utility>

namespace qrl::gui {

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

} // namespace

PageBindings::PageBindings(ModuleConfig& config) : config_(config) {}

void PageBindings::ShowAll()
{
    ++showing_;
    for (const Refresher& r : refreshers_)
        r.show();
    --showing_;
}

void PageBindings::Show(SettingsGroup group)
{
    ++showing_;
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
    if (rule.maxLength > 0) {
        edit->setMaxLength(rule.maxLength);
        FitToLength(edit, rule.maxLength, QString(rule.allowed) == kDigits);
    }
    if (rule.allowed && *rule.allowed)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("%1*").arg(rule.allowed)), edit));
    OnShow(group, [edit, get] {
        const QString text = get();
        // Only a different text is set: setting the same one would move the cursor of a field being typed in.
        if (edit->text() != text)
            ShowQuietly(edit, [&] { edit->setText(text); });
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, group, set](const QString& text) {
        set(text);
        Edited(group);
    });
}

void PageBindings::Check(QAbstractButton* box, SettingsGroup group, std::function<bool()> get,
                         std::function<void(bool)> set)
{
    box->setCheckable(true);
    OnShow(group, [box, get] { ShowQuietly(box, [&] { box->setChecked(get()); }); });
    QObject::connect(box, &QAbstractButton::toggled, box, [this, group, set](bool on) {
        set(on);
        Edited(group);
    });
}

void PageBindings::Choice(QComboBox* box, SettingsGroup group, std::function<int()> get, std::function<void(int)> set)
{
    OnShow(group, [box, get] { ShowQuietly(box, [&] { box->setCurrentIndex(get()); }); });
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
        for (std::size_t i = 0; i < buttons.size(); ++i)
            ShowQuietly(buttons[i], [&] { buttons[i]->setChecked(static_cast<int>(i) == current); });
        for (QAbstractButton* b : buttons)
            b->setAutoExclusive(true);
    });
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setCheckable(true);
        QObject::connect(buttons[i], &QAbstractButton::clicked, buttons[i], [this, group, set, i] {
            set(static_cast<int>(i));
            Edited(group);
        });
    }
}

void PageBindings::Number(QSpinBox* box, SettingsGroup group, std::function<int()> get, std::function<void(int)> set)
{
    OnShow(group, [box, get] { ShowQuietly(box, [&] { box->setValue(get()); }); });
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
        const int seconds = std::clamp(getSeconds(), 0, kSecondsPerDay - 1);
        ShowQuietly(edit, [&] { edit->setTime(QTime(0, 0).addSecs(seconds)); });
    });
    QObject::connect(edit, &QTimeEdit::timeChanged, edit, [this, group, setSeconds](const QTime& time) {
        setSeconds(QTime(0, 0).secsTo(time));
        Edited(group);
    });
}

} // namespace qrl::gui
