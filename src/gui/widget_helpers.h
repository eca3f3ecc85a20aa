#pragma once
// Small widgets every window of the program makes the same way.

#include <cstdint>
#include <QColor>

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace qrl::gui {

// A round lamp: a 12 × 12 label painted green (or the given colour) when on, grey when off; its "on"
// property says which.
QLabel* MakeLamp(QWidget* parent, const char* objectName);
void SetLamp(QLabel* lamp, bool on, const char* colour = "#2EB82E");

// A field that must be filled but is empty is painted light red; its "missing" property says so. A field
// that is disabled takes the palette's grey.
void PaintMissing(QWidget* field, bool missing);

// A colour of the decoders and the module's tables (0x00BBGGRR) as Qt's colour.
QColor FromBgr(std::uint32_t bgr);

// A named label and a named push button with their design texts (the language file replaces them).
QLabel* MakeCaption(QWidget* parent, const char* objectName, const QString& text);
QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& text);

} // namespace qrl::gui
