/*
 * Points the user to a widget with a blinking frame, and clicks widgets on the user's behalf.
 * FlashControl puts an overlay on the target's top-level window; its timer flips a flag, painting
 * follows the flag, and the overlay deletes itself at the end. FlashRunning keeps no state of its
 * own: a visible overlay among the window's children means a blink is running.
 */
#include "shell/TaskActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace folivo::gui {

namespace {
constexpr int kHalfCycleMs = 50;
}

FlashOverlay::FlashOverlay(QWidget* target, int cycles, std::function<void()> done)
    : QWidget(target->window()), target_(target), cycles_(cycles), done_(std::move(done))
{
    setObjectName(QStringLiteral("qt_flash_overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Taken once, in window coordinates; the overlay does not follow a target that moves later.
    setGeometry(QRect(target->mapTo(target->window(), QPoint(0, 0)), target->size()));
    show();
    raise();
    timer_ = startTimer(kHalfCycleMs);
}

void FlashOverlay::paintEvent(QPaintEvent*)
{
    if (!inverted_)
        return;
    QPainter painter(this);
    // XOR with white inverts what lies below, so the frame shows on dark and light alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A two-pixel pen is centred on its path, so the path is drawn one pixel inside the edge to
    // keep the whole stroke visible.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void FlashOverlay::timerEvent(QTimerEvent*)
{
    if (!target_ || !target_->isVisible()) {
        killTimer(timer_);
        hide();
        deleteLater();
        return;
    }
    // A round is counted when its inverted half ends. With 2 cycles the ticks give on, off (1
    // left), on, off (0 left): four ticks, about 200 ms.
    if (inverted_)
        --cycles_;
    inverted_ = !inverted_ && cycles_ > 0;
    update();
    if (cycles_ > 0)
        return;
    killTimer(timer_);
    // Hidden before the callback runs, so FlashRunning() no longer counts this overlay inside
    // done_().
    hide();
    target_->update();
    if (done_)
        done_();
    deleteLater();
}

void FlashControl(QWidget* target, int cycles, std::function<void()> done)
{
    if (cycles <= 0) {
        if (done)
            done();
        return;
    }
    new FlashOverlay(target, cycles, std::move(done));
}

bool FlashRunning(const QWidget* window)
{
    // A finished overlay hides itself before it goes.
    for (const FlashOverlay* overlay : window->window()->findChildren<FlashOverlay*>())
        if (overlay->isVisible())
            return true;
    return false;
}

void ClickControl(QWidget* target)
{
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->click();
        return;
    }
    const QPointF local(5, 1);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The button is already up on release, so the set of held buttons is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace folivo::gui
