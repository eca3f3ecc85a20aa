/*
 * Routes message boxes, input boxes, file dialogs and opening documents through one MessageService
 * instance that can also run without a user. Queued answers are taken first, in order; next, the
 * unattended flag gives fixed answers without any dialog; only then is a real Qt dialog shown.
 * Each message box is recorded in shown_ with its result, and each prompt and document is recorded
 * too. ClearRecord and ClearAnswers empty these lists. Texts come from the language file through
 * Phrase, with an English fallback.
 */
#include "gui/dialogs.h"

#include "gui/lang_adapter.h"
#include "lang/lang_file.h"
#include "util/phrase_ids.h"

#include <array>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace qrl::gui {
namespace {

struct KindLook
{
    int titlePhrase;
    const char* fallback;
    QMessageBox::Icon icon;
};
// Indexed by MessageKind.
constexpr std::array<KindLook, 4> kKinds{{
    {phrase::WarningTitle, "Warning", QMessageBox::Warning},
    {phrase::ErrorTitle, "Error", QMessageBox::Critical},
    {phrase::InformationTitle, "Information", QMessageBox::Information},
    {phrase::ConfirmationTitle, "Confirm", QMessageBox::Question},
}};

struct ButtonLook
{
    int bit;
    QMessageBox::StandardButton standard;
    int result;
    int captionPhrase; // 0: the standard caption
    const char* fallback;
};
// Ties each button bit to its Qt button, its result and its caption; a captionPhrase of 0 keeps
// Qt's own OK caption.
constexpr std::array<ButtonLook, 4> kButtons{{
    {kButtonYes, QMessageBox::Yes, kResultYes, phrase::YesButton, "&Yes"},
    {kButtonNo, QMessageBox::No, kResultNo, phrase::NoButton, "&No"},
    {kButtonOk, QMessageBox::Ok, kResultOk, 0, "OK"},
    {kButtonCancel, QMessageBox::Cancel, kResultCancel, phrase::CancelButton, "Cancel"},
}};

// The answer of an unattended box: the safest button it has.
int DefaultAnswer(int buttons)
{
    // The bits are checked in this order. Yes|No gives No and Ok|Cancel gives Ok; a mask with none
    // of these bits gives Ok.
    for (const auto& [bit, result] : {std::pair{kButtonOk, kResultOk}, std::pair{kButtonNo, kResultNo},
                                      std::pair{kButtonCancel, kResultCancel}, std::pair{kButtonYes, kResultYes}})
        if (buttons & bit)
            return result;
    return kResultOk;
}

} // namespace

MessageService& MessageService::Instance()
{
    // A function-local static, built on first use and shared by every caller.
    static MessageService service;
    return service;
}

QString MessageService::Phrase(int number, const char* fallback) const
{
    // With no language file, or an empty phrase, the fallback text is used.
    if (lang_) {
        const WideString text = lang_->PhraseWide(number);
        if (!text.empty())
            return ToQString(text);
    }
    return QString::fromUtf8(fallback);
}

QString MessageService::TitleOf(MessageKind kind) const
{
    // kind indexes kKinds directly, so it must be one of its four entries.
    const KindLook& look = kKinds[static_cast<std::size_t>(kind)];
    return Phrase(look.titlePhrase, look.fallback);
}

int MessageService::WideMessagedlg(const WideString& text, MessageKind kind, int buttons)
{
    return WideMessagedlg(ToQString(text), kind, buttons);
}

int MessageService::WideMessagedlg(const QString& text, MessageKind kind, int buttons)
{
    // A call with no buttons gets an OK button.
    if (buttons == 0)
        buttons = kButtonOk;
    Shown shown{kind, TitleOf(kind), text, buttons, 0};
    // A queued answer is returned as it stands, even if the box would not have that button.
    if (!answers_.empty()) {
        shown.result = answers_.front();
        answers_.pop_front();
    } else if (unattended_) {
        shown.result = DefaultAnswer(buttons);
    } else {
        QMessageBox box(kKinds[static_cast<std::size_t>(kind)].icon, shown.title, text, QMessageBox::NoButton, parent_);
        box.setObjectName("WideMessageBox");
        for (const ButtonLook& b : kButtons) {
            if (!(buttons & b.bit))
                continue;
            QPushButton* button = box.addButton(b.standard);
            if (b.captionPhrase != 0)
                button->setText(Phrase(b.captionPhrase, b.fallback));
        }
        const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        // A box closed without a button, for example with the title-bar close, keeps the default.
        // For Yes|No that default is No.
        shown.result = DefaultAnswer(buttons); // closed without a button
        for (const ButtonLook& b : kButtons)
            if (b.standard == pressed)
                shown.result = b.result;
    }
    // Every box is recorded, however it was answered.
    shown_.push_back(shown);
    return shown.result;
}

std::optional<QString> MessageService::InputBox(const QString& title, const QString& prompt, const QString& text)
{
    prompts_.push_back(prompt);
    if (!inputs_.empty()) {
        // A queued nullopt acts as a cancelled input box.
        const std::optional<QString> answer = inputs_.front();
        inputs_.pop_front();
        return answer;
    }
    if (unattended_)
        return std::nullopt;
    bool ok = false;
    const QString typed = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return typed;
}

QString MessageService::OpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    // Open and save dialogs draw from the same queue of names.
    if (!fileNames_.empty()) {
        QString name = fileNames_.front();
        fileNames_.pop_front();
        return name;
    }
    if (unattended_)
        return {};
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

QString MessageService::SaveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    if (!fileNames_.empty()) {
        QString name = fileNames_.front();
        fileNames_.pop_front();
        return name;
    }
    if (unattended_)
        return {};
    // The overwrite question is the program's own (a message of its language file).
    return QFileDialog::getSaveFileName(parent_, caption, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

bool MessageService::OpenDocument(const QString& path)
{
    // The path is recorded even when unattended, and an unattended open reports success without
    // opening anything.
    documents_.push_back(path);
    if (unattended_)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MessageService::ClearRecord()
{
    shown_.clear();
    prompts_.clear();
    documents_.clear();
}

void MessageService::ClearAnswers()
{
    answers_.clear();
    inputs_.clear();
    fileNames_.clear();
}

void MessageService::ShowLater(const QString& text, MessageKind kind)
{
    later_.emplace_back(text, kind);
    // Only the first message into an empty queue schedules a run. Messages added while boxes are
    // showing are picked up by the loop below.
    if (later_.size() == 1 && !showingLater_)
        QTimer::singleShot(0, [this] { ShowPendingNow(); });
}

void MessageService::ShowPendingNow()
{
    // Each box runs a nested event loop, so a scheduled run may fire inside it. This guard returns
    // at once, and the outer loop drains the queue.
    if (showingLater_)
        return;
    showingLater_ = true;
    while (!later_.empty()) {
        const auto [text, kind] = later_.front();
        later_.pop_front();
        WideMessagedlg(text, kind, kButtonOk);
    }
    showingLater_ = false;
}

QString PhraseText(int number, const char* fallback)
{
    return MessageService::Instance().Phrase(number, fallback);
}

int WideMessagedlg(const WideString& text, MessageKind kind, int buttons)
{
    return MessageService::Instance().WideMessagedlg(text, kind, buttons);
}

int WideMessagedlg(const QString& text, MessageKind kind, int buttons)
{
    return MessageService::Instance().WideMessagedlg(text, kind, buttons);
}

bool ConfirmOverwrite(const QString& fileName)
{
    // A missing file needs no question. Unattended, the Yes/No box answers No, so the function
    // returns false.
    if (!QFileInfo::exists(fileName))
        return true;
    const QString question = PhraseText(phrase::OverwriteBeforeName, "File ") + QFileInfo(fileName).fileName() +
                             PhraseText(phrase::OverwriteAfterName, " already exists. Overwrite?");
    return WideMessagedlg(question, MessageKind::Confirmation, kButtonYes | kButtonNo) == kResultYes;
}

} // namespace qrl::gui
