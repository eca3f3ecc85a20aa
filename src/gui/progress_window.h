#pragma once
// The small window shown while the module is read or written: a title line, "Please wait...", a message
// line, a progress bar and "Close".

#include <QColor>
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qrl::gui {

class ProgressWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Title
    {
        Reading,
        Writing,
    };

    explicit ProgressWindow(QWidget* parent = nullptr);

    // Shows the window with one of the two titles (without taking the focus from the main window), the
    // progress bar at zero and "Please wait...".
    void ShowFor(Title title);
    Title CurrentTitle() const { return title_; }
    // done of total; a total of 0 leaves the bar at zero.
    void SetProgress(std::size_t done, std::size_t total);
    // The message line replaces "Please wait..."; the main window's status label gets the same text.
    void SetMessage(const QString& text, const QColor& colour);
    int ProgressValue() const;
    int ProgressMaximum() const;

signals:
    void MessageSet(const QString& text, const QColor& colour);
    void Closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    Title title_ = Title::Reading;
    QLabel* readingLabel_;
    QLabel* writingLabel_;
    QLabel* waitLabel_;
    QLabel* messageLabel_;
    QProgressBar* bar_;
    QPushButton* closeButton_;
};

} // namespace qrl::gui
