#pragma once
// The base of every settings page of the wizard. A page is a view of its groups of the configuration model:
// it shows them through its bindings (page_bindings.h) and changes them only through the groups' setters
// and the model's choices. The wizard sheet owns the pages and calls the steps below for all of them, so a
// new page needs no line in the main window: it is built in settings_pages.cpp and placed by its index.

#include "gui/page_bindings.h"
#include "settings/session_controller.h"
#include "settings/settings_group.h"

#include <functional>
#include <QString>
#include <QWidget>

class QLabel;

namespace qrl {
class TLangObject;
} // namespace qrl

namespace qrl::gui {

// What every page may use of the program around it.
struct PageContext
{
    ModuleConfig& config;
    SessionController& session;
    const TLangObject& lang;
    QString pictureFolder; // the program's pictures
    // Shows the wizard sheet with the step at this position (another page sends the user there); the pages
    // of that step make the controls of blinkMarks (kBlink... of module_state.h) blink.
    std::function<void(int stepPosition, int blinkMarks)> openStep;
};

class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    // wizardPage: the index of the wizard page the page fills.
    SettingsPage(PageContext& context, int wizardPage, QWidget* parent = nullptr);

    int WizardPage() const { return wizardPage_; }
    // The wizard page's title label (set when the sheet places the page); messages name the page by it.
    void SetTitleLabel(const QLabel* title) { title_ = title; }
    QString Title() const;

    // ---- The steps every page has.

    // The model was set up, read, loaded from a template or reset: the layout, then every value.
    virtual void ShowModel();
    // One group of the model changed.
    virtual void ShowGroup(SettingsGroup group);
    // What the page shows of the model changed: the model, the module type, the SIM type or the language.
    virtual void ShowLayout() {}
    // The module's periodic status report.
    virtual void ShowStatus(const StatusDisplay& status);
    // The language was put on the windows; texts the language file does not give are made again.
    virtual void Retranslate() {}
    // The module's settings lock: locked, the protected controls are hidden.
    virtual void ApplyLock(bool locked);
    // Before a write or a template recording: edits that are not in the model yet go there.
    virtual void StorePendingEdits() {}
    // A long operation of the session runs (None: none): what would start another is disabled.
    virtual void ShowBusy(LongOperation running);
    // Another page sent the user here: the marked controls blink (see Blinker).
    virtual void Blink(int marks);

protected:
    ModuleConfig& Config() { return context_.config; }
    const ModuleConfig& Config() const { return context_.config; }
    PageContext& Context() { return context_; }
    PageBindings& Bind() { return bindings_; }

private:
    PageContext& context_;
    PageBindings bindings_;
    int wizardPage_;
    const QLabel* title_ = nullptr;
};

} // namespace qrl::gui
