#include "check/LinkResolver.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using O = Resolution::Outcome;

// Where each kind of reference leads from a page of a small book.
TEST(LinkResolver, EachReferenceLeadsWhereTheReaderWouldGo)
{
    CheckInputs inputs;
    inputs.Files = {
        {"index.html", "index.html", "", 0, true, {}},         {"sub\\page.html", "sub\\Page.html", "", 0, true, {}},
        {"pics\\logo.png", "pics\\logo.png", "", 0, true, {}}, {"excluded.png", "excluded.png", "", 0, false, {}},
        {"my file.html", "My File.html", "", 0, true, {}},
    };
    const LinkResolver resolver(inputs);
    constexpr long kNone = -1;
    const struct {
        size_t from;
        std::string base;
        std::string reference;
        O outcome;
        long file; // for Found and NotIncluded
        std::string target;
        bool caseDiffers;
    } cases[] = {
        {0, "", "sub/Page.html", O::Found, 1, "sub\\page.html", false},
        {0, "", "SUB/page.html", O::Found, 1, "sub\\page.html", true},
        {0, "", "sub\\Page.html", O::Found, 1, "sub\\page.html", false},
        {0, "", "/index.html", O::Found, 0, "index.html", false},
        {1, "", "../index.html#top", O::Found, 0, "index.html", false},
        {0, "", "#part", O::Found, 0, "index.html", false},
        {0, "", "My%20File.html", O::Found, 4, "my file.html", false},
        {1, "../pics/", "logo.png", O::Found, 2, "pics\\logo.png", false},
        {0, "", "missing.html", O::Missing, kNone, "missing.html", false},
        {1, "", "../../above.html", O::Missing, kNone, "../../above.html", false},
        {0, "", "excluded.png", O::NotIncluded, 3, "excluded.png", false},
        {0, "", "//host/x.js", O::External, kNone, "", false},
        {0, "", "//cdn.example/lib/a.css?v=2", O::External, kNone, "", false},
        {0, "", "http://example.com/", O::External, kNone, "", false},
        {0, "", "mailto:a@b.c", O::External, kNone, "", false},
        {0, "http://example.com/", "a.html", O::External, kNone, "", false},
        {0, "", "file:///home/me/book/x.html", O::Local, kNone, "", false},
        {0, "", "C:\\book\\a.htm", O::Local, kNone, "", false},
        {0, "", "\\\\server\\share\\a.htm", O::Local, kNone, "", false},
        {0, "", "javascript:void(0)", O::Ignored, kNone, "", false},
        {0, "", "", O::Ignored, kNone, "", false},
        {0, "", "?query", O::Ignored, kNone, "", false},
    };
    for (const auto& c : cases) {
        const Resolution r = resolver.Resolve(c.from, c.base, c.reference);
        const std::string label = "\"" + c.reference + "\" from " + inputs.Files[c.from].BookPath;
        EXPECT_EQ(int(r.Result), int(c.outcome)) << label;
        if (c.file != kNone) {
            EXPECT_EQ(long(r.File), c.file) << label;
        }
        if (!c.target.empty()) {
            EXPECT_EQ(r.Target, c.target) << label;
        }
        EXPECT_EQ(r.CaseDiffers, c.caseDiffers) << label;
    }
}

// A place is found as the reader's web view finds it: the fragment as
// written, then percent-decoded. "(" is never encoded by a browser, so
// "#a(b)" does not reach a name written "a%28b%29" (the reader agrees).
TEST(LinkResolver, APlaceIsFoundAsWrittenThenPercentDecoded)
{
    const std::unordered_set<std::string> anchors {"a%28b%29", "c(d)", "e f", "\xC3\xBC", "Top-Part"};
    const struct {
        const char* fragment;
        bool found;
    } cases[] = {
        {"a%28b%29", true}, // gettext's names, linked as written
        {"a(b)", false},
        {"a%2528b%2529", true}, // decoded once, it is the name as written
        {"a%252528b%252529", false}, // not twice
        {"c%28d%29", true},
        {"c(d)", true},
        {"e%20f", true},
        {"e f", true},
        {"%C3%BC", true},
        {"%c3%bc", true},
        {"C(D)", false}, // ids are matched in their case
        {"", true}, // the top of the page
        {"top", true},
        {"TOP", true},
        {"%74op", true}, // "top", decoded
        {"top-part", false},
        {"%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasPlace(anchors, c.fragment), c.found) << c.fragment;
}

} // namespace
} // namespace folivo
