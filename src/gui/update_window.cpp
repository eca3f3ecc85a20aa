/*
 * Shows an update offer in a non-modal, always-on-top window. LinkLabel shows one link elided in
 * the middle and opens it only when it is a web link. UpdateWindow stacks five sections indexed by
 * UpdateSection, and ShowOffer hides the ones the offer does not need. UpdateNotice ties the
 * update check to the main window: it gives the check the connected module's firmware version,
 * shows offers in the window, and on close stores the auto-update choice.
 */
#include "gui/update_window.h"

#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/main_window.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <array>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr int kWindowWidth = 560;
constexpr int kChangelogHeight = 160;
constexpr int kSectionSpacing = 12;
constexpr int kChangelogLines = 1000; // the box keeps this many lines; a longer changelog is cut

QString FromUtf8(const std::string& text)
{
    // Converts with the explicit length, so the whole string is taken even if it holds a null
    // byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Heading(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// ---- LinkLabel

LinkLabel::LinkLabel(QWidget* parent, const char* objectName) : QLabel(parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText); // a link from the network is never markup
    setMinimumWidth(0);
    // An ignored width lets the layout make the label as narrow as it likes; ShowText then elides
    // the link to fit that width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // By default a link opens through the desktop's handler; UpdateWindow replaces this with its
    // own OpenLink.
    Open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void LinkLabel::SetLink(const QString& link)
{
    link_ = link;
    // Only a web link is underlined, drawn in the link colour, focusable and openable; any other
    // text looks like ordinary text.
    openable_ = update::IsWebLink(link.toStdString());
    QFont f = font();
    f.setUnderline(openable_);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, openable_ ? p.color(QPalette::Link) : p.color(QPalette::Text));
    setPalette(p);
    setCursor(openable_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(openable_ ? Qt::StrongFocus : Qt::NoFocus);
    // The tooltip and the accessible name keep the whole link, since the text shown may be elided.
    setToolTip(link);
    setAccessibleName(link);
    ShowText();
}

bool LinkLabel::Activate()
{
    if (!openable_ || !Open)
        return false;
    // In StrictMode a malformed link stays an invalid URL instead of being corrected.
    return Open(QUrl(link_, QUrl::StrictMode));
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The link opens only when the button is released inside the label, so a press dragged outside
    // it cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Activate();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space open an openable link and are consumed; every other key goes to
    // QLabel.
    if (openable_ &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowText();
}

void LinkLabel::ShowText()
{
    // Eliding in the middle keeps both the start and the end of a long link visible. The width is
    // at least 1 even before the label has a size.
    setText(QFontMetrics(font()).elidedText(link_, Qt::ElideMiddle, std::max(width(), 1)));
}

// ---- UpdateWindow

UpdateWindow::UpdateWindow(const TLangObject* lang, QWidget* parent) : QDialog(parent), lang_(lang)
{
    setObjectName("UpdateForm");
    setWindowTitle("Update");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    // A notice left open does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    OpenLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size, so hidden sections shrink the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(kSectionSpacing);

    QWidget* program = AddSection(UpdateSection::Program, "ProgramSection");
    program->layout()->addWidget(Heading(program, "ProgramUpdateLabel", "Update for QRL5 Loader is available:"));
    programLink_ = new LinkLabel(program, "ProgramLink");
    program->layout()->addWidget(programLink_);

    QWidget* module = AddSection(UpdateSection::Module, "ModuleSection");
    module->layout()->addWidget(Heading(module, "ModuleUpdateLabel", "Update for QRL5 Module is available:"));
    firmwareLink_ = new LinkLabel(module, "FirmwareLink");
    module->layout()->addWidget(firmwareLink_);
    voiceNote_ = new QLabel("Update file contains English voice messages used in call conversations with a module. "
                            "Contact your distributor if you prefer voice messages in other language.",
                            module);
    voiceNote_->setObjectName("VoiceNoteLabel");
    voiceNote_->setWordWrap(true);
    module->layout()->addWidget(voiceNote_);

    QWidget* tool = AddSection(UpdateSection::UpgradeTool, "UpgradeToolSection");
    tool->layout()->addWidget(Heading(
        tool, "UpgradeToolLabel", "Please use the latest version of the firmware upgrade tool to update the module:"));
    toolLink_ = new LinkLabel(tool, "UpgradeToolLink");
    tool->layout()->addWidget(toolLink_);

    QWidget* changelog = AddSection(UpdateSection::Changelog, "ChangelogSection");
    auto* changelogLabel = Heading(changelog, "ChangelogLabel", "QRL5 version changelog:");
    changelog_ = new QPlainTextEdit(changelog);
    changelog_->setObjectName("ChangelogBox");
    changelog_->setReadOnly(true);
    changelog_->setTabChangesFocus(true);
    changelog_->setFixedHeight(kChangelogHeight);
    changelog_->document()->setMaximumBlockCount(kChangelogLines);
    changelogLabel->setBuddy(changelog_);
    changelog->layout()->addWidget(changelogLabel);
    changelog->layout()->addWidget(changelog_);

    QWidget* last = AddSection(UpdateSection::AutoUpdate, "AutoUpdateSection");
    auto* row = new QHBoxLayout;
    autoUpdate_ = new QCheckBox("Check for updates automatically", last);
    autoUpdate_->setObjectName("AutoUpdateBox");
    auto* close = new QPushButton("Close", last);
    close->setObjectName("CloseButton");
    close->setDefault(true);
    row->addWidget(autoUpdate_);
    row->addStretch();
    row->addWidget(close);
    static_cast<QVBoxLayout*>(last->layout())->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Esc, the title bar and the button all end in finished.
    connect(this, &QDialog::finished, this, [this] {
        if (Closed)
            Closed(autoUpdate_->isChecked());
    });
    for (LinkLabel* link : {programLink_, firmwareLink_, toolLink_})
        link->Open = [this](const QUrl& url) { return OpenLink && OpenLink(url); };
}

QWidget* UpdateWindow::AddSection(UpdateSection section, const char* objectName)
{
    auto* widget = new QWidget(this);
    widget->setObjectName(objectName);
    widget->setFixedWidth(kWindowWidth);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    layout()->addWidget(widget);
    // The vector is resized to this section's index plus one. With sections added in UpdateSection
    // order, each call grows it by one and the new slot is filled at once.
    sections_.resize(static_cast<std::size_t>(section) + 1);
    sections_[static_cast<std::size_t>(section)] = widget;
    return widget;
}

bool UpdateWindow::SectionShown(UpdateSection section) const
{
    // isHidden reads the section's own flag, so the answer holds even while the window itself is
    // not shown.
    return !sections_[static_cast<std::size_t>(section)]->isHidden();
}

void UpdateWindow::ShowOffer(const update::UpdateOffer& offer, bool autoUpdate, QWidget* over)
{
    // The texts are translated for each offer, so a language chosen since the last offer is used.
    if (lang_)
        TranslateWindows(*lang_, kCurrentLanguage, {this});
    // The tool link and the changelog appear only with a module update, and only when the offer
    // has them. The last section, with the auto-update box and Close, is always shown. Example: an
    // offer for the program alone shows the program section and the last section.
    const std::array<bool, 5> shown{offer.ProgramUpdate(), offer.ModuleUpdate(),
                                    offer.ModuleUpdate() && !offer.upgradeToolLink.empty(),
                                    offer.ModuleUpdate() && !offer.changelog.empty(), true};
    for (std::size_t i = 0; i < shown.size(); ++i)
        sections_[i]->setVisible(shown[i]);
    // Every link is set, even in a hidden section, so no link from an earlier offer remains.
    programLink_->SetLink(FromUtf8(offer.loaderLink));
    firmwareLink_->SetLink(FromUtf8(offer.firmwareLink));
    voiceNote_->setVisible(offer.withVoice);
    toolLink_->SetLink(FromUtf8(offer.upgradeToolLink));
    QStringList lines;
    for (const std::string& line : offer.changelog)
        lines << FromUtf8(line);
    changelog_->setPlainText(lines.join('\n'));
    autoUpdate_->setChecked(autoUpdate);

    // adjustSize runs before the move, so rect() already has the new size when the window is
    // centred.
    adjustSize();
    if (over)
        move(over->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

// ---- UpdateNotice

UpdateNotice::UpdateNotice(MainWindow& main, update::UpdateCheckOptions options,
                           std::unique_ptr<update::UpdateFetcher> fetcher)
    : main_(main), check_(std::move(options), std::move(fetcher)), window_(std::make_unique<UpdateWindow>(&main.Lang()))
{
    main_.OpenUpdateCheck = [this] { check_.Ask(); };
    // window_ is the context object, so the connection ends with the window and its lambda never
    // outlives this notice.
    QObject::connect(&main_, &MainWindow::SettingsReadCompleted, window_.get(),
                     [this] { check_.ModuleReadCompleted(); });
    check_.ModuleFirmware = [this]() -> std::optional<int> {
        if (!main_.Link().Connected())
            return std::nullopt;
        return main_.Link().FirmwareVersion();
    };
    check_.OfferUpdate = [this](const update::UpdateOffer& offer) {
        window_->ShowOffer(offer, check_.State().AutoUpdate(), &main_);
    };
    check_.NothingFound = [] {
        WideMessagedlg(PhraseText(phrase::NoUpdates, "No updates available."), MessageKind::Information, kButtonOk);
    };
    window_->Closed = [this](bool autoUpdate) {
        check_.SetAutoUpdate(autoUpdate);
        // The choice is kept both in the running check and as "1" or "0" under AutoUpdate in the
        // ini file's Settings section.
        WriteIniValue("Settings", "AutoUpdate", autoUpdate ? "1" : "0");
    };
}

UpdateNotice::~UpdateNotice()
{
    // The window goes with the notice: nothing of it reaches the check any more.
    window_->Closed = nullptr;
    // The main window's command is cleared as well, since its lambda points to this notice.
    main_.OpenUpdateCheck = nullptr;
}

} // namespace qrl::gui
