#pragma once
// A window of the program whose content comes with a later version: it has its place in the start-up order,
// its name for the language file and its caption, and says that it is empty.

#include <QSize>
#include <QString>
#include <QWidget>

namespace qrl::gui {

class PlaceholderWindow : public QWidget
{
public:
    PlaceholderWindow(const char* objectName, const QString& caption, QSize size, QWidget* parent = nullptr);

    // Shows the window in front.
    void Open();
};

} // namespace qrl::gui
