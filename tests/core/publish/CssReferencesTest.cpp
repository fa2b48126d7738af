/*
 * Checks how addresses inside CSS and srcset text are replaced through a callback. Moved stands
 * for the publisher's table: it gives a new address, or nullopt for a file that is left out. The
 * tests compare whole output strings, so text around an address that changes by accident fails
 * too.
 */
#include "publish/CssReferences.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// "gone…" is not in the EPUB; every other address is given a folder.
std::optional<std::string> Moved(std::string_view address)
{
    if (address.starts_with("gone"))
        return std::nullopt;
    return "new/" + std::string(address);
}

TEST(CssReferences, RewritesEveryUrlAndImportAndNothingElse)
{
    // A found address comes out in double quotes with a lowercase url, whatever the input's form.
    // A missing one becomes none in a declaration, while a missing import goes together with its
    // semicolon.
    const std::pair<const char*, const char*> cases[] = {
        {"a{background:url(x.png) no-repeat}", "a{background:url(\"new/x.png\") no-repeat}"},
        {"a{background:URL( 'my pic.png' )}", "a{background:url(\"new/my pic.png\")}"},
        {"a{b:url(\"q\\\"t.png\")}", "a{b:url(\"new/q\\\"t.png\")}"},
        {"@font-face{src:url(f.woff) format(\"woff\"),url(gone.ttf)}",
         "@font-face{src:url(\"new/f.woff\") format(\"woff\"),none}"},
        {"@import \"a.css\";@import url(b.css) screen;p{}",
         "@import url(\"new/a.css\");@import url(\"new/b.css\") screen;p{}"},
        {"@import 'gone.css';\np{}", "\np{}"},
        // Comments, other strings, names that only end in "url" and
        // empty or cut-short urls stay as they are.
        {"/* url(c.png) */ a::after{content:\"url(s.png)\"} b{--myurl(x):1} c{d:url()}",
         "/* url(c.png) */ a::after{content:\"url(s.png)\"} b{--myurl(x):1} c{d:url()}"},
        {"a{b:url(x.png", "a{b:url(x.png"},
        {"", ""},
    };
    for (const auto& [css, expected] : cases)
        EXPECT_EQ(CssWithAddresses(css, Moved), expected) << css;
}

TEST(CssReferences, RewritesEachSrcsetCandidateAndLeavesOutTheMissing)
{
    // Candidates are joined again with a comma and a space, so stray blanks and empty candidates
    // vanish. The comma in b,c.png has no space after it and belongs to the address.
    const std::pair<const char*, const char*> cases[] = {
        {"a.png 1x, b.png 2x", "new/a.png 1x, new/b.png 2x"},
        {" a.png,, b.png 480w ", "new/a.png, new/b.png 480w"},
        {"gone.png 1x, b,c.png 2x", "new/b,c.png 2x"},
        {"gone.png", ""},
        {"", ""},
    };
    for (const auto& [srcset, expected] : cases)
        EXPECT_EQ(SrcsetWithAddresses(srcset, Moved), expected) << srcset;
}

} // namespace
} // namespace folivo
