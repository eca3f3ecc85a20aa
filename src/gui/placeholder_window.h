#pragma once

#include <QMainWindow>

namespace qrl::gui {

// The program's window until the main window with its settings steps exists.
class PlaceholderWindow : public QMainWindow
{
public:
    explicit PlaceholderWindow(const QString& moduleText, QWidget* parent = nullptr);
};

} // namespace qrl::gui
