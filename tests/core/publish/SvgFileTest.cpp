/*
 * Feeds raw SVG text to SvgWithStopOffsets and compares both the returned text and the count it
 * gives back through its second argument. Outputs are compared whole, so quoting, blanks and
 * everything that is not a changed stop must come back byte for byte.
 */
#include "publish/SvgFile.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(SvgFile, GivesEveryStopWithoutOffsetTheDefaultAndLeavesTheRestAsItIs)
{
    struct Case {
        const char* Svg;
        const char* Expected;
        // How many stops had an offset written in. The second row holds four stops, one of them
        // with its own offset, hence 3.
        size_t Given;
    };
    const Case cases[] = {
        {"<svg><linearGradient><stop stop-color=\"#5A9FD4\"/>\n<stop offset=\"1\" stop-color=\"#306998\"/>",
         "<svg><linearGradient><stop offset=\"0\" stop-color=\"#5A9FD4\"/>\n<stop offset=\"1\" "
         "stop-color=\"#306998\"/>",
         1},
        {"<stop/><stop>x</stop><svg:stop\toffset='.5'/><svg:stop/>",
         "<stop offset=\"0\"/><stop offset=\"0\">x</stop><svg:stop\toffset='.5'/><svg:stop offset=\"0\"/>", 3},
        // Not a stop, or an offset only inside a value, a comment or CDATA.
        {"<stops/><stop title=\"offset\" a='>'/><!-- <stop/> --><![CDATA[<stop/>]]><?pi <stop/>?>",
         "<stops/><stop offset=\"0\" title=\"offset\" a='>'/><!-- <stop/> --><![CDATA[<stop/>]]><?pi <stop/>?>", 1},
        {"<svg><stop", "<svg><stop", 0}, // cut short: left as it is
        {"", "", 0},
    };
    for (const Case& c : cases) {
        size_t given = 0;
        EXPECT_EQ(SvgWithStopOffsets(c.Svg, given), c.Expected) << c.Svg;
        EXPECT_EQ(given, c.Given) << c.Svg;
    }
}

} // namespace
} // namespace folivo
