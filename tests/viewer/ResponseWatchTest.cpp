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

TEST(ResponseWatch, LeavingAPageThatDoesNotAnswerReplacesItsRenderer)
{
    constexpr int64_t kLeave = ResponseWatch::kLeaveMs;
    struct Case {
        const char* what;
        int64_t leaveAt; // the first ping went at 0
        bool answeredAt100;
        bool replaceFirst; // Leave's answer
        int64_t restartAt; // when the navigation is redone in a new renderer, if not answered
    };
    const Case cases[] = {
        {"silent long enough for the bar: at once", kSilent + 500, false, true, 0},
        {"silent as long as a page may be when left: at once", kLeave, false, true, 0},
        {"silent, not long yet: goes, redone once the ping is old enough", kLeave - 100, false, false, kLeave},
        {"the page answered: goes, asked again, redone if it falls silent now", 1200, true, false, 1200 + kLeave},
    };
    for (const Case& c : cases) {
        ResponseWatch watch;
        const uint64_t ping = watch.PingDue(0);
        if (c.answeredAt100)
            watch.Answered(ping, 100);
        EXPECT_EQ(watch.Leave(c.leaveAt), c.replaceFirst) << c.what;
        if (c.replaceFirst)
            continue;
        // The navigation wants an answer at once, whatever the usual pace of pings.
        const uint64_t asked = watch.PingDue(c.leaveAt);
        EXPECT_EQ(asked != 0, c.answeredAt100) << c.what;
        EXPECT_FALSE(watch.RestartDue(c.restartAt - 1)) << c.what;
        EXPECT_TRUE(watch.RestartDue(c.restartAt)) << c.what;
        // A second request to leave does not put it off.
        EXPECT_FALSE(watch.Leave(c.restartAt - 1)) << c.what;
        EXPECT_TRUE(watch.RestartDue(c.restartAt)) << c.what;
        // An answer in time settles it.
        watch.Answered(asked != 0 ? asked : ping, c.restartAt - 1);
        EXPECT_FALSE(watch.RestartDue(c.restartAt)) << c.what;
        EXPECT_FALSE(watch.RestartDue(c.restartAt + kSilent)) << c.what;
    }
}

TEST(ResponseWatch, APageNotLeftIsNeverReplaced)
{
    // Silent for long: the bar shows, and the renderer stays until the reader chooses.
    ResponseWatch watch;
    watch.PingDue(0);
    EXPECT_TRUE(watch.Unresponsive(kSilent * 10));
    EXPECT_FALSE(watch.RestartDue(kSilent * 10));
    // A page that finished loading while the reader was leaving it is left in peace.
    watch.Reset();
    EXPECT_FALSE(watch.Leave(100));
    watch.PingDue(100);
    watch.Reset();
    EXPECT_FALSE(watch.RestartDue(100 + kSilent));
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
