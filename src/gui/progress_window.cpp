/*
 * A dialog that follows a read or a write of the module. ShowFor picks the title line and, when
 * the window is not yet visible, resets the wait line, message and bar before showing it centred
 * on its parent. SetProgress and SetMessage then update it, and SetMessage also emits MessageSet
 * with the same text and colour. Any hide, by Close or otherwise, emits Closed.
 */
#include "gui/progress_window.h"

#include <algorithm>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrl::gui {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent), readingLabel_(new QLabel("Reading QRL3 Settings", this)),
      writingLabel_(new QLabel("Writing QRL3 Settings", this)), waitLabel_(new QLabel("Please wait...", this)),
      messageLabel_(new QLabel(this)), bar_(new QProgressBar(this)), closeButton_(new QPushButton("Close", this))
{
    setObjectName("Form5");
    setWindowTitle("QRL0 / QRL1 Loader");
    readingLabel_->setObjectName("Label1");
    writingLabel_->setObjectName("Label2");
    waitLabel_->setObjectName("Label3");
    messageLabel_->setObjectName("MessageLabel");
    bar_->setObjectName("ProgressBar1");
    closeButton_->setObjectName("Button1");
    QFont titleFont = readingLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    readingLabel_->setFont(titleFont);
    writingLabel_->setFont(titleFont);
    messageLabel_->setWordWrap(true);
    messageLabel_->hide();
    bar_->setTextVisible(true);
    // The bar reads as done over total, for example "3 / 10".
    bar_->setFormat("%v / %m");
    // A range of 0..1 at value 0 shows an empty bar; a 0..0 range would make QProgressBar show a
    // busy indicator instead.
    bar_->setRange(0, 1);
    bar_->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(readingLabel_, 0, Qt::AlignHCenter);
    layout->addWidget(writingLabel_, 0, Qt::AlignHCenter);
    layout->addWidget(waitLabel_, 0, Qt::AlignHCenter);
    layout->addWidget(messageLabel_);
    layout->addWidget(bar_);
    layout->addWidget(closeButton_, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::hide);
}

void ProgressWindow::ShowFor(Title title)
{
    title_ = title;
    readingLabel_->setVisible(title == Title::Reading);
    writingLabel_->setVisible(title == Title::Writing);
    // A second ShowFor while the window is shown only switches the title and keeps the progress
    // and the message.
    if (!isVisible()) {
        waitLabel_->show();
        messageLabel_->hide();
        bar_->setRange(0, 1);
        bar_->setValue(0);
        if (parentWidget())
            move(parentWidget()->geometry().center() - rect().center());
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
}

void ProgressWindow::SetProgress(std::size_t done, std::size_t total)
{
    // A zero total returns at once, so the bar never gets a 0..0 range and keeps its last range
    // and value.
    if (total == 0)
        return;
    bar_->setRange(0, static_cast<int>(total));
    // done is clamped to total: done 12 of total 10 shows "10 / 10".
    bar_->setValue(static_cast<int>(std::min(done, total)));
}

void ProgressWindow::SetMessage(const QString& text, const QColor& colour)
{
    waitLabel_->hide();
    messageLabel_->setText(text);
    // The colour is applied through a style sheet by its #rrggbb name.
    messageLabel_->setStyleSheet(QString("color: %1;").arg(colour.name()));
    messageLabel_->show();
    emit MessageSet(text, colour);
}

int ProgressWindow::ProgressValue() const
{
    return bar_->value();
}

int ProgressWindow::ProgressMaximum() const
{
    return bar_->maximum();
}

void ProgressWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit Closed();
}

} // namespace qrl::gui
