// When the page view's page counts as not responding, and when a navigation
// must wait for a new renderer: the watchdog's rule, on a clock of our own.

#include "reading/ResponseWatch.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

constexpr int64_t kSilent = ResponseWatch::kUnresponsiveMs;

TEST(ResponseWatch, APageThatLeavesAPingUnansweredIsNotResponding)
{
    ResponseWatch watch;
    const uint64_t first = watch.PingDue(0);
    ASSERT_NE(first, 0u);
    // One ping at a time.
    EXPECT_EQ(watch.PingDue(100), 0u);
    EXPECT_FALSE(watch.Unresponsive(kSilent - 1));
    EXPECT_TRUE(watch.Unresponsive(kSilent));
    EXPECT_TRUE(watch.BarShown(kSilent));

    // A late answer: the page lives again, the bar goes, the next ping waits its time.
    watch.Answered(first, kSilent + 10);
    EXPECT_FALSE(watch.Unresponsive(kSilent + 10));
    EXPECT_FALSE(watch.BarShown(kSilent + 10));
    EXPECT_EQ(watch.PingDue(kSilent + 10 + ResponseWatch::kPingEveryMs - 1), 0u);
    const uint64_t second = watch.PingDue(kSilent + 10 + ResponseWatch::kPingEveryMs);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);

    // An answer to a ping from before a new renderer counts for nothing.
    watch.Reset();
    const uint64_t third = watch.PingDue(5000);
    watch.Answered(second, 5001);
    EXPECT_TRUE(watch.Unresponsive(5000 + kSilent));
    watch.Answered(third, 5000 + kSilent);
    EXPECT_FALSE(watch.Unresponsive(5000 + kSilent));
}

TEST(ResponseWatch, LeavingAPageKnownSilentReplacesItsRendererFirst)
{
    struct Case {
        const char* what;
        int64_t leaveAt; // the ping went at 0
        bool answeredAt1000;
        bool replaceFirst; // Leave's answer
    };
    const Case cases[] = {
        {"silent for the whole time: at once", kSilent + 500, false, true},
        {"silent, but not long enough yet: goes, redone once the ping is old", 800, false, false},
        {"the page answered: goes, redone if it falls silent now", 1200, true, false},
    };
    for (const Case& c : cases) {
        ResponseWatch watch;
        const uint64_t ping = watch.PingDue(0);
        if (c.answeredAt1000)
            watch.Answered(ping, 1000);
        EXPECT_EQ(watch.Leave(c.leaveAt), c.replaceFirst) << c.what;
        if (c.replaceFirst)
            continue;
        // The navigation wants an answer at once, whatever the usual pace of pings.
        const uint64_t asked = watch.PingDue(c.leaveAt);
        EXPECT_EQ(asked != 0, c.answeredAt1000) << c.what;
        const int64_t silentAt = (asked != 0 ? c.leaveAt : 0) + kSilent;
        EXPECT_FALSE(watch.RestartDue(silentAt - 1)) << c.what;
        EXPECT_TRUE(watch.RestartDue(silentAt)) << c.what;
        // An answer in time settles it.
        watch.Answered(asked != 0 ? asked : ping, silentAt - 1);
        EXPECT_FALSE(watch.RestartDue(silentAt)) << c.what;
    }
}

TEST(ResponseWatch, WaitingHidesTheBarUntilThePageAnswers)
{
    ResponseWatch watch;
    const uint64_t ping = watch.PingDue(0);
    watch.Wait();
    EXPECT_FALSE(watch.BarShown(kSilent * 5));
    // Still not responding: leaving does not wait for it.
    EXPECT_TRUE(watch.Leave(kSilent * 5));
    watch.Answered(ping, kSilent * 5);
    const uint64_t next = watch.PingDue(kSilent * 6);
    ASSERT_NE(next, 0u);
    EXPECT_TRUE(watch.BarShown(kSilent * 7));
}

} // namespace
} // namespace folivo::reader
