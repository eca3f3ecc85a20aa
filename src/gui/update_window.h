#pragma once
// The update notice "UpdateForm" and the update check around it. The window shows what a check offers in
// sections, top to bottom, each only when it applies: the program, the module's firmware (with the voice note
// for the firmware with voice messages), the firmware upgrade tool, the changelog, and always the automatic-
// check box; its height is that of the sections shown. It stays on top, centred on the main window.
//
// Links come from the network: each is shown as its own text, and only an http or https link is underlined
// and opened (with the desktop's browser); anything else stays plain text that nothing opens.

#include "update/update_check.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QLabel>
#include <QUrl>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace qrl {
class TLangObject;
}

namespace qrl::gui {

class MainWindow;

// A link of the notice: its text in one line (the middle elided when it is too long, the whole link as tool
// tip). A web link is underlined, takes the focus and opens on a click, Enter or Space.
class LinkLabel : public QLabel
{
public:
    LinkLabel(QWidget* parent, const char* objectName);
    void SetLink(const QString& link);
    QString Link() const { return link_; }
    bool Openable() const { return openable_; }
    // Asks for the link to be opened; false (and nothing happens) unless it is a web link.
    bool Activate();

    std::function<bool(const QUrl&)> Open;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowText();
    QString link_;
    bool openable_ = false;
};

enum class UpdateSection : int
{
    Program = 0,
    Module,
    UpgradeTool,
    Changelog,
    AutoUpdate,
};

class UpdateWindow : public QDialog
{
public:
    // lang: the language the window's texts come from when it is shown (null: the design texts).
    explicit UpdateWindow(const TLangObject* lang = nullptr, QWidget* parent = nullptr);

    // Fills the sections from an offer, ticks the box as the setting says, and shows the window in front of
    // `over`, centred on it.
    void ShowOffer(const update::UpdateOffer& offer, bool autoUpdate, QWidget* over);
    bool SectionShown(UpdateSection section) const;
    LinkLabel* ProgramLink() const { return programLink_; }
    LinkLabel* FirmwareLink() const { return firmwareLink_; }
    LinkLabel* UpgradeToolLink() const { return toolLink_; }
    QPlainTextEdit* Changelog() const { return changelog_; }
    QCheckBox* AutoUpdateBox() const { return autoUpdate_; }

    // Opens a web link; the desktop's browser unless a test replaces it.
    std::function<bool(const QUrl&)> OpenLink;
    // The window was closed (by its button, Esc or the title bar) with the box as it stands.
    std::function<void(bool autoUpdate)> Closed;

private:
    QWidget* AddSection(UpdateSection section, const char* objectName);
    const TLangObject* lang_;
    std::vector<QWidget*> sections_;
    QLabel* voiceNote_ = nullptr;
    LinkLabel* programLink_ = nullptr;
    LinkLabel* firmwareLink_ = nullptr;
    LinkLabel* toolLink_ = nullptr;
    QPlainTextEdit* changelog_ = nullptr;
    QCheckBox* autoUpdate_ = nullptr;
};

// The update check of the program: "Check for updates" of the wizard and the automatic check after the first
// completed read of a module (Settings.ini AutoUpdate), the notice when something is offered, phrase 411 when a
// check the user asked for found nothing, and AutoUpdate written back when the notice closes.
class UpdateNotice
{
public:
    UpdateNotice(MainWindow& main, update::UpdateCheckOptions options,
                 std::unique_ptr<update::UpdateFetcher> fetcher = std::make_unique<update::UpdateFetcher>());
    ~UpdateNotice();
    UpdateNotice(const UpdateNotice&) = delete;
    UpdateNotice& operator=(const UpdateNotice&) = delete;

    UpdateWindow& Window() { return *window_; }
    update::UpdateCheck& Check() { return check_; }

private:
    MainWindow& main_;
    update::UpdateCheck check_;
    std::unique_ptr<UpdateWindow> window_;
};

} // namespace qrl::gui
