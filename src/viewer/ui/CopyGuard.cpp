/*
 * Filters key events for the view and the widgets inside it, and lets all others pass.
 */
#include "ui/CopyGuard.h"

#include <QKeyEvent>
#include <QWidget>

namespace folivo::reader {

CopyGuard::CopyGuard(QWidget* view, QObject* parent) : QObject(parent), view_(view) {}

bool CopyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride &&
        event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != view_ && !view_->isAncestorOf(widget)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
        // Accepting a ShortcutOverride stops Qt from firing a shortcut bound to the same keys; the
        // key press that follows is then swallowed here too.
        event->accept();
        return true;
    }
    return false;
}

} // namespace folivo::reader
