#include "gui/blinker.h"

#include <utility>

namespace qrl::gui {

Blinker::Blinker(std::function<void(bool on)> emphasize, QObject* parent)
    : QObject(parent), emphasize_(std::move(emphasize))
{
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &Blinker::Toggle);
}

void Blinker::Start()
{
    toggles_ = 0;
    emphasize_(true);
    timer_.start();
}

void Blinker::Toggle()
{
    ++toggles_;
    // Six changes after the first: on, off, on, off, on, off.
    const bool on = toggles_ % 2 == 0;
    emphasize_(on && toggles_ < kToggles);
    if (toggles_ >= kToggles)
        timer_.stop();
}

} // namespace qrl::gui
