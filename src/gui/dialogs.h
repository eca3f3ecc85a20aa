#pragma once
// The one way the program asks the user anything: message boxes, the input box and the file dialogs.
// Every answer can be given in advance (tests, scripted screenshots), so no dialog needs a person.

#include "util/bytes.h"

#include <deque>
#include <optional>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace qrl {
class TLangObject;
}

namespace qrl::gui {

enum class MessageKind
{
    Warning = 0,
    Error = 1,
    Information = 2,
    Confirmation = 3,
};

// Buttons of a message box, combined as a set.
inline constexpr int kButtonYes = 1;
inline constexpr int kButtonNo = 2;
inline constexpr int kButtonOk = 4;
inline constexpr int kButtonCancel = 8;

// The button that closed a message box.
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

class MessageService
{
public:
    static MessageService& Instance();

    // The language file the titles and button captions come from; null: English texts.
    void SetLanguage(const TLangObject* lang) { lang_ = lang; }
    // The window the dialogs are centred on.
    void SetParentWindow(QWidget* parent) { parent_ = parent; }

    // A modal message box; returns kResultYes, kResultNo, kResultOk or kResultCancel.
    int WideMessagedlg(const WideString& text, MessageKind kind, int buttons);
    int WideMessagedlg(const QString& text, MessageKind kind, int buttons);
    // Before a file is replaced: "File NAME already exists. Overwrite?". True when the file does not exist or
    // the user answers yes.
    bool ConfirmOverwrite(const QString& fileName);
    // A message box (OK only) shown once the current event is handled, so that what asked for it (decoding a
    // record, a save at disconnect) goes on at once; boxes asked for meanwhile follow one after the other.
    void ShowLater(const QString& text, MessageKind kind);
    // Shows the boxes still waiting (before the program closes).
    void ShowPendingNow();
    // A line of text from the user; nullopt when cancelled.
    std::optional<QString> InputBox(const QString& title, const QString& prompt, const QString& text = {});
    // A file to open or to save; empty when cancelled.
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter);
    QString SaveFileName(const QString& caption, const QString& folder, const QString& filter);
    // Opens a document (a manual) with the desktop's default application; unattended, it is only recorded.
    bool OpenDocument(const QString& path);

    // ---- Answers given in advance, used first in first out.
    void SetNextAnswer(int result) { answers_.push_back(result); }
    void SetNextInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }
    void SetNextFileName(const QString& name) { fileNames_.push_back(name); }
    // Unattended: a dialog without an answer given in advance does not wait for anyone; a message box then
    // takes its first button of OK, No, Cancel, Yes, the input box and the file dialogs are cancelled.
    void SetUnattended(bool on) { unattended_ = on; }

    // What was asked, for tests.
    struct Shown
    {
        MessageKind kind = MessageKind::Information;
        QString title;
        QString text;
        int buttons = 0;
        int result = 0;
    };
    const std::vector<Shown>& Messages() const { return shown_; }
    const std::vector<QString>& InputPrompts() const { return prompts_; }
    const std::vector<QString>& OpenedDocuments() const { return documents_; }
    void ClearRecord();
    void ClearAnswers();

    // Title and button captions of the current language.
    QString TitleOf(MessageKind kind) const;
    QString Phrase(int number, const char* fallback) const;

private:
    MessageService() = default;
    const TLangObject* lang_ = nullptr;
    QWidget* parent_ = nullptr;
    bool unattended_ = false;
    std::deque<int> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> fileNames_;
    std::vector<Shown> shown_;
    std::vector<QString> prompts_;
    std::vector<QString> documents_;
    std::deque<std::pair<QString, MessageKind>> later_;
    bool showingLater_ = false;
};

// Phrase number of the current language, or fallback when the language file has none (MessageService::Phrase).
QString PhraseText(int number, const char* fallback);

// The program's message box (see MessageService::WideMessagedlg).
int WideMessagedlg(const WideString& text, MessageKind kind, int buttons);
int WideMessagedlg(const QString& text, MessageKind kind, int buttons);
// Before a file is replaced: "File NAME already exists. Overwrite?". True when the file does not exist or
// the user answers yes.
bool ConfirmOverwrite(const QString& fileName);

} // namespace qrl::gui
