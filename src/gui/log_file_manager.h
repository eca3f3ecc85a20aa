#pragma once
// Shows a written file in the desktop's file manager without waiting for it: file managers that offer the
// freedesktop.org FileManager1 interface open the file's folder with the file selected; otherwise the
// folder opens with the desktop's default application.

class QString;

namespace qrl::gui {

// path is a file (selected in its folder) or a folder (opened).
void ShowInFileManager(const QString& path);

} // namespace qrl::gui
