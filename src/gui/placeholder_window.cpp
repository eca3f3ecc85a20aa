#include "gui/placeholder_window.h"

#include <QLabel>

namespace qrl::gui {

PlaceholderWindow::PlaceholderWindow(const QString& moduleText, QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle("QRL0 / QRL1 Loader");
    auto* label = new QLabel(moduleText, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(640, 480);
}

} // namespace qrl::gui
