/*
 * Creates named labels and buttons and paints a lamp or a missing field through style sheets and
 * palettes. Each painter also stores the state as a dynamic property ("on", "missing"), so it can
 * be read back without parsing colours.
 */
#include "gui/widget_helpers.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace qrl::gui {

QLabel* MakeLamp(QWidget* parent, const char* objectName)
{
    auto* lamp = new QLabel(parent);
    lamp->setObjectName(objectName);
    // A 12 × 12 size with the 6-pixel radius below makes the label round.
    lamp->setFixedSize(12, 12);
    SetLamp(lamp, false);
    return lamp;
}

void SetLamp(QLabel* lamp, bool on, const char* colour)
{
    lamp->setStyleSheet(
        QString("border-radius: 6px; border: 1px solid #555; background: %1;").arg(on ? colour : "#5A5A5A"));
    lamp->setProperty("on", on);
}

QColor FromBgr(std::uint32_t bgr)
{
    // The low byte is red and the third byte blue: 0x0000FF gives red 255, green 0, blue 0.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

void PaintMissing(QWidget* field, bool missing)
{
    static const QColor kMissing(0xFF, 0xEA, 0xEA);
    QPalette palette = field->palette();
    // When not missing, Base goes back to a default palette's colour rather than keeping a colour
    // set earlier.
    const QColor base = missing ? kMissing : QPalette().color(QPalette::Active, QPalette::Base);
    palette.setColor(QPalette::Active, QPalette::Base, base);
    palette.setColor(QPalette::Inactive, QPalette::Base, base);
    field->setPalette(palette);
    field->setProperty("missing", missing);
}

QLabel* MakeCaption(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

} // namespace qrl::gui
