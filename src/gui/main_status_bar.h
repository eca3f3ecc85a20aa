#pragma once
// The main window's status bar: the hidden indicator LED, the module label, the uploaded voice language,
// the GSM signal picture and operator label (shown while a module is open), the main status message and
// the module information panel.

#include <optional>
#include <QColor>
#include <QStatusBar>
#include <QString>

class QLabel;

namespace qrl::gui {

class MainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit MainStatusBar(const QString& pictureFolder, QWidget* parent = nullptr);

    // A module is open (or a template shown): the GSM picture and label.
    void ShowModulePresent(bool on);
    void SetModuleLabel(const QString& text);
    // nullopt hides the field.
    void SetVoiceLanguage(const std::optional<QString>& text);
    void SetSignalPicture(int index);
    int SignalPicture() const;
    void SetOperatorText(const QString& text);
    // The module information panel.
    void SetInformation(const QString& text);
    // The main status message (what the progress window said last), in its colour.
    void SetMessage(const QString& text, const QColor& colour);
    // The indicator LED mirrors the module's indicator bit; it stays hidden.
    void SetIndicator(bool on);

signals:
    // The GSM signal picture was clicked.
    void SignalPictureClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pictureFolder_;
    QLabel* indicatorLed_;
    QLabel* moduleLabel_;
    QLabel* voiceLanguage_;
    QLabel* vlLabel_;
    QLabel* gsmPicture_;
    QLabel* gsmLabel_;
    QLabel* message_;
    QLabel* information_;
};

} // namespace qrl::gui
