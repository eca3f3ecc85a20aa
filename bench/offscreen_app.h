#pragma once
// The one QApplication of a window benchmark, on Qt's offscreen platform, made at first use.

#include <QApplication>

namespace qrl::bench {

inline QApplication& OffscreenApp()
{
    static int argc = 1;
    static char name[] = "qrl-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace qrl::bench
