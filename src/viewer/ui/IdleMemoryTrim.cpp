/*
 * Each WorkEnded() restarts a one-shot timer, so work ending at 0 and 600 ms leads to one
 * ReturnFreeMemory, at about 1600 ms.
 */
#include "ui/IdleMemoryTrim.h"

#include "reading/FreeMemory.h"

#include <QThreadPool>
#include <QTimer>

namespace folivo::reader {

IdleMemoryTrim::IdleMemoryTrim(QObject* parent) : QObject(parent), quiet_(new QTimer(this))
{
    quiet_->setSingleShot(true);
    quiet_->setInterval(kQuietMs);
    connect(quiet_, &QTimer::timeout, this, [] { QThreadPool::globalInstance()->start(&ReturnFreeMemory); });
}

void IdleMemoryTrim::WorkEnded() { quiet_->start(); }

} // namespace folivo::reader
