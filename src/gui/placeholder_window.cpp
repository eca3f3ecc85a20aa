/*
 * Builds a separate window that holds only a centred notice, with the given object name, caption
 * and size; Open brings it to the front and activates it.
 */
#include "gui/placeholder_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qrl::gui {

PlaceholderWindow::PlaceholderWindow(const char* objectName, const QString& caption, QSize size, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* label = new QLabel("This window is not part of this version yet.", this);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    resize(size);
}

void PlaceholderWindow::Open()
{
    show();
    raise();
    activateWindow();
}

} // namespace qrl::gui
