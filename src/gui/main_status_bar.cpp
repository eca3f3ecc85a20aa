/*
 * Builds the main window's status bar from labels added in a fixed order from left to right, with
 * the information panel pinned at the right edge. The signal picture is loaded from
 * pictureFolder/signal_N.svg, and its index is stored as a dynamic property that SignalPicture
 * reads back. Clicks on that picture are caught by an event filter and re-emitted as
 * SignalPictureClicked. The bar starts with picture 0, with no module present and with the
 * indicator, voice language and VL fields hidden.
 */
#include "gui/main_status_bar.h"

#include "gui/widget_helpers.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace qrl::gui {

MainStatusBar::MainStatusBar(const QString& pictureFolder, QWidget* parent)
    : QStatusBar(parent), pictureFolder_(pictureFolder), indicatorLed_(MakeLamp(this, "IndicatorLed")),
      moduleLabel_(MakeCaption(this, "ModuleLabel", {})), voiceLanguage_(MakeCaption(this, "VoiceLanguageLabel", "M")),
      vlLabel_(MakeCaption(this, "VLLabel", "VL")), gsmPicture_(MakeCaption(this, "GsmSignalImage", {})),
      gsmLabel_(MakeCaption(this, "GsmLabel", "GSM")), message_(MakeCaption(this, "MainStatusLabel", {})),
      information_(MakeCaption(this, "InfoPanel", {}))
{
    setObjectName("StatusBar1");
    indicatorLed_->hide();
    voiceLanguage_->hide();
    vlLabel_->hide();
    // A fixed size with scaled contents makes every signal picture fill the same 28×18 area.
    gsmPicture_->setFixedSize(28, 18);
    gsmPicture_->setScaledContents(true);
    gsmPicture_->setCursor(Qt::PointingHandCursor);
    // The filter lets eventFilter see the label's mouse events, because a QLabel has no clicked
    // signal.
    gsmPicture_->installEventFilter(this);
    addWidget(indicatorLed_);
    addWidget(moduleLabel_);
    addWidget(voiceLanguage_);
    addWidget(vlLabel_);
    addWidget(gsmPicture_);
    addWidget(gsmLabel_);
    // Stretch 1 gives the message the spare width. The information panel is added as permanent so
    // it stays at the right.
    addWidget(message_, 1);
    addPermanentWidget(information_);
    // This sets the "signal" property before anything can call SignalPicture.
    SetSignalPicture(0);
    ShowModulePresent(false);
}

void MainStatusBar::ShowModulePresent(bool on)
{
    gsmPicture_->setVisible(on);
    gsmLabel_->setVisible(on);
}

void MainStatusBar::SetModuleLabel(const QString& text)
{
    moduleLabel_->setText(text);
}

void MainStatusBar::SetVoiceLanguage(const std::optional<QString>& text)
{
    voiceLanguage_->setVisible(text.has_value());
    // A missing value also clears the text, so no stale language remains behind the hidden label.
    voiceLanguage_->setText(text.value_or(QString()));
}

void MainStatusBar::SetSignalPicture(int index)
{
    // For example, index 3 loads pictureFolder_ + "/signal_3.svg". A missing file gives a null
    // pixmap and an empty label.
    gsmPicture_->setPixmap(QPixmap(pictureFolder_ + QString("/signal_%1.svg").arg(index)));
    gsmPicture_->setProperty("signal", index);
}

int MainStatusBar::SignalPicture() const
{
    return gsmPicture_->property("signal").toInt();
}

void MainStatusBar::SetOperatorText(const QString& text)
{
    gsmLabel_->setText(text);
}

void MainStatusBar::SetInformation(const QString& text)
{
    information_->setText(text);
}

void MainStatusBar::SetMessage(const QString& text, const QColor& colour)
{
    message_->setText(text);
    // QColor::name() gives "#rrggbb", so a colour of red becomes "color: #ff0000;".
    message_->setStyleSheet(QString("color: %1;").arg(colour.name()));
}

void MainStatusBar::SetIndicator(bool on)
{
    SetLamp(indicatorLed_, on, "#E8C000");
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // The signal fires on the mouse release. The event still goes to the base class, so nothing is
    // swallowed.
    if (watched == gsmPicture_ && event->type() == QEvent::MouseButtonRelease)
        emit SignalPictureClicked();
    return QStatusBar::eventFilter(watched, event);
}

} // namespace qrl::gui
