// When a page's own dialogs show, and when the reader has refused them.

#include "reading/PageDialogRule.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using Show = PageDialogRule::Show;

TEST(PageDialogRule, TheSecondDialogOffersToRefuseTheRest)
{
    PageDialogRule rule;
    EXPECT_EQ(rule.Asked(), Show::Plain);
    EXPECT_EQ(rule.Asked(), Show::OfferingRefusal);
    EXPECT_EQ(rule.Asked(), Show::OfferingRefusal);
    rule.Refused();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rule.Asked(), Show::Not);
    // Only the reader's own going elsewhere lifts it, and the count starts again.
    rule.ReaderNavigates();
    EXPECT_EQ(rule.Asked(), Show::Plain);
    EXPECT_EQ(rule.Asked(), Show::OfferingRefusal);
}

} // namespace
} // namespace folivo::reader
