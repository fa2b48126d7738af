#include "reading/ResponseWatch.h"

namespace folivo::reader {

uint64_t ResponseWatch::PingDue(int64_t now)
{
    if (outstanding_ != 0 || (!leaving_ && now - answeredAt_ < kPingEveryMs))
        return 0;
    outstanding_ = ++lastPing_;
    sentAt_ = now;
    return outstanding_;
}

void ResponseWatch::Answered(uint64_t ping, int64_t now)
{
    if (ping == 0 || ping != outstanding_)
        return;
    outstanding_ = 0;
    answeredAt_ = now;
    leaving_ = false;
    waiting_ = false;
}

void ResponseWatch::Reset()
{
    outstanding_ = 0;
    answeredAt_ = INT64_MIN / 2;
    leaving_ = false;
    waiting_ = false;
}

bool ResponseWatch::Unresponsive(int64_t now) const { return outstanding_ != 0 && now - sentAt_ >= kUnresponsiveMs; }

bool ResponseWatch::Leave(int64_t now)
{
    leaving_ = true;
    return RestartDue(now);
}

bool ResponseWatch::RestartDue(int64_t now) const
{
    // The ping on its way may be older than the request to leave: a page
    // that has not answered for as long is not worth waiting for either.
    return leaving_ && outstanding_ != 0 && now - sentAt_ >= kLeaveMs;
}

} // namespace folivo::reader
