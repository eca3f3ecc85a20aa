#pragma once
// The service page ("Log" tab of service and engineering mode): the GPRS log of the modem's traffic with
// its command line, the Keybus log memo (cleared, saved as text and folded by hand), the module's status grid and
// lamps, the session buttons ("Send Settings", "Read QRL5 Settings", "Set default", "Read on connect"), the testing
// numbers, the debug SMS commands, the language-file tools and, in engineering mode, the modem's third identity
// text.

#include "settings/module_state.h"
#include "util/bytes.h"

#include <array>
#include <QString>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qrl {
class StatusDisplay;
}

namespace qrl::gui {

class ServicePage : public QWidget
{
    Q_OBJECT
public:
    explicit ServicePage(OperatingMode mode, QWidget* parent = nullptr);

    // One line of the GPRS log; not shown while "Lock" is ticked.
    void AppendGprsLine(const QString& line);
    void ClearGprsLog();
    void ShowStatus(const StatusDisplay& status);
    void SetReadOnConnect(bool on);
    // Service mode: the testing numbers of Settings.ini and the commands of DebugSmsCommands.txt (program
    // folder); at close the numbers go back.
    void LoadServiceLists();
    void SaveTestingNumbers() const;
    const std::vector<AnsiString>& TestingNumbers() const { return numbers_; }
    // Engineering mode: the modem's third identity text.
    void SetEngineeringText(const QString& text);
    // While a long operation runs, nothing here starts another.
    void SetBusy(bool busy);
    // The Keybus log memo's lines as plain text into a file; ".txt" is added to a name without extension.
    // False (after a message) when the file cannot be written.
    bool SaveKeybusLog(const QString& fileName);

    // Heights of the Keybus log panel, unfolded ("Expand" ticked) and folded.
    static constexpr int kKeybusLogExpandedHeight = 250;

    static constexpr int kDebugSmsRows = 20;

signals:
    void SendSettingsClicked();
    void ReadSettingsClicked();
    void SetDefaultClicked();
    void ReadOnConnectToggled(bool on);
    void PutRegistersToggled(bool on);
    // The command line: the typed text goes to the module's modem as it is.
    void RawCommandEntered(const QString& text);
    // "Show log form": the live log window.
    void ShowLogFormClicked();
    // The language-file tools: "Comps OK?", "Add phrase to comps.txt" (the phrase editor), "Generate LangFile".
    void CompsCheckClicked();
    void AddPhraseClicked();
    void GenerateLangFileClicked();

private:
    // "Itraukti Nr.": asks for a number (Settings.ini's PhoneNumber proposes one); a valid one goes to the top
    // of the list and to PhoneNumber1 at once.
    void AddTestingNumber();
    void ShowTestingNumbers();
    QWidget* BuildLogColumn();
    QWidget* BuildKeybusLog(QWidget* parent);
    void ExpandKeybusLog(bool expanded);
    void SaveKeybusLogClicked();
    QWidget* BuildStatusColumn();
    QWidget* BuildTestingColumn();
    QWidget* BuildLangTools(QWidget* parent);

    OperatingMode mode_;
    QPlainTextEdit* gprsLog_ = nullptr;
    QCheckBox* lockLog_ = nullptr;
    QWidget* keybusLog_ = nullptr;
    QPlainTextEdit* keybusMemo_ = nullptr;
    QLineEdit* rawCommand_ = nullptr;
    QTableWidget* statusGrid_ = nullptr;
    std::array<QLabel*, 3> lamps_{}; // power, configured, registered
    QLabel* channelCaption_ = nullptr;
    QLabel* channelCounts_ = nullptr;
    QCheckBox* readOnConnect_ = nullptr;
    QPushButton* sendSettings_ = nullptr;
    QPushButton* readSettings_ = nullptr;
    QPushButton* setDefault_ = nullptr;
    QListWidget* testingNumbers_ = nullptr;
    std::vector<AnsiString> numbers_;
    QTableWidget* debugSms_ = nullptr;
    QLineEdit* engineeringField_ = nullptr;
};

} // namespace qrl::gui
