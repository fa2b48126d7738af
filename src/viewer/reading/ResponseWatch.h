#pragma once

#include <cstdint>

namespace folivo::reader {

// Whether the page view's renderer still answers. The window sends the page
// a trivial script now and then (a ping) and says when it was answered; a
// page that has left a ping unanswered for kUnresponsiveMs is not
// responding: a script of its own may never end, and the renderer can
// neither show another page nor take any other order until it is replaced.
// Times are milliseconds of one steady clock.
class ResponseWatch {
public:
    static constexpr int64_t kUnresponsiveMs = 2000;
    // A page the reader asks to leave has this long to answer. A renderer
    // that is alive answers a ping within milliseconds; one that is not
    // holds the navigation while the reader waits. Replacing a renderer that
    // was only slow costs the start of a new one (well under this) and
    // nothing of the page, which the reader leaves anyway.
    static constexpr int64_t kLeaveMs = 300;
    // How long after an answer the next ping goes.
    static constexpr int64_t kPingEveryMs = 500;

    // The number of a ping to send now, or 0: one is on its way already, or
    // the last answer is recent and no navigation is waiting for one.
    uint64_t PingDue(int64_t now);
    // Ping `ping` was answered: the page lives (an answer to a ping from
    // before the last Reset counts for nothing).
    void Answered(uint64_t ping, int64_t now);
    // A new renderer, or a page that finished loading: no answer is awaited.
    void Reset();

    // A ping has waited kUnresponsiveMs or longer.
    bool Unresponsive(int64_t now) const;
    // The reader asks to leave the page. True: a ping has waited kLeaveMs
    // already, the renderer is to be replaced before the navigation. False:
    // the navigation goes ahead at once (a ping is due now), and RestartDue
    // says when a ping has waited kLeaveMs without an answer.
    bool Leave(int64_t now);
    // A navigation went ahead on a page that has not answered since: it is
    // to be done again in a new renderer.
    bool RestartDue(int64_t now) const;

    // The bar that offers to stop the page: shown while it is not
    // responding, unless the reader chose to wait for it (until it answers
    // again or another page comes).
    bool BarShown(int64_t now) const { return Unresponsive(now) && !waiting_; }
    void Wait() { waiting_ = true; }

private:
    uint64_t lastPing_ = 0;
    uint64_t outstanding_ = 0; // 0: none on its way
    int64_t sentAt_ = 0;
    int64_t answeredAt_ = INT64_MIN / 2;
    bool leaving_ = false;
    bool waiting_ = false;
};

} // namespace folivo::reader
