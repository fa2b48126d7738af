#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace folivo::gui {

// The task list's "look here" blink: an inverted two-pixel frame drawn over
// the target by an overlay, on and off for `cycles` rounds of 50 ms each way.
// The window stays responsive; `done` runs after the last round, and not at
// all when the target is gone or hidden by then (the author went to another
// page: nothing may change where it cannot be seen).
void FlashControl(QWidget* target, int cycles, std::function<void()> done);

// Whether a blink runs in the window: the task list takes no other click
// until it has ended.
bool FlashRunning(const QWidget* window);

// The task list's click for the user: a button is clicked as a button is;
// any other widget gets a left press and release just inside its top-left
// corner. The pointer is never moved.
void ClickControl(QWidget* target);

// The overlay FlashControl shows (exposed for tests).
class FlashOverlay : public QWidget {
    Q_OBJECT
public:
    FlashOverlay(QWidget* target, int cycles, std::function<void()> done);
    int CyclesLeft() const { return cycles_; }
    bool Inverted() const { return inverted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPointer<QWidget> target_;
    int cycles_;
    bool inverted_ = false;
    std::function<void()> done_;
    int timer_;
};

} // namespace folivo::gui
