#pragma once
// Makes a control blink to catch the eye: its emphasis (a bold font, a colour) is switched on and off every
// 500 ms, six times, and then left off. A new Start begins the six again.

#include <functional>
#include <QObject>
#include <QTimer>

namespace qrl::gui {

class Blinker : public QObject
{
public:
    static constexpr int kIntervalMs = 500;
    static constexpr int kToggles = 6;

    // emphasize(true) shows the emphasis, emphasize(false) takes it away.
    explicit Blinker(std::function<void(bool on)> emphasize, QObject* parent = nullptr);

    void Start();
    bool Running() const { return timer_.isActive(); }

private:
    void Toggle();

    std::function<void(bool on)> emphasize_;
    QTimer timer_;
    int toggles_ = 0;
};

} // namespace qrl::gui
