#pragma once

// Waiting in a window test while the application runs as it does for a
// reader. QTest::qWaitFor sleeps 10 ms between its passes over the events,
// and the web engine's browser side runs on those events: a page change of
// some 20 ms takes a second under it. Waits whose time a test measures go
// through here.

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace folivo::reader::test {

// True once `done` holds, false if it did not within `timeoutMs`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start(5);
    loop.exec();
    return done();
}

} // namespace folivo::reader::test
