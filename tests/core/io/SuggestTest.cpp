#include "io/Suggest.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(EditDistance, CountsEditsWithoutRegardToCase)
{
    const struct {
        const char* a;
        const char* b;
        size_t distance;
    } cases[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"title", "Title", 0},
        {"widht", "width", 1}, // two neighbours swapped
        {"heigth", "height", 1},
        {"titel", "title", 1},
        {"jsn", "json", 1}, // a letter left out
        {"jsoon", "json", 1}, // one too many
        {"biuld", "build", 1},
        {"exlude", "exclude", 1},
        {"kitten", "sitting", 3},
        {"ab", "ba", 1},
        {"abc", "ca", 3}, // a swap is of neighbours only, and counted once
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

// The did-you-mean table: what a misspelt command, key or option is
// answered with, among the names the command line has.
TEST(NearestNames, SuggestsWhatASlipMeant)
{
    const std::vector<std::string> commands = {"new",   "build", "info",   "extract", "convert", "set",     "get",
                                               "files", "toc",   "export", "import",  "check",   "language"};
    const std::vector<std::string> keys = {
        "folder",      "startPage",  "output",       "compression",  "enableToc",   "showToc",
        "title",       "icon",       "splash",       "defaultTitle", "defaultIcon", "noSplash",
        "defaultSize", "fullScreen", "defaultPos",   "screenCenter", "width",       "height",
        "left",        "top",        "allowNetwork", "allowPrint",   "allowCopy",   "allowViewSource",
        "author",      "homePage",   "email",        "copyright",    "buildTime",   "bookId",
        "misc"};
    const std::vector<std::string> options = {"json", "external", "key", "no-cache", "threads", "help"};
    const struct {
        const char* word;
        const std::vector<std::string>* names;
        std::vector<std::string> expected;
    } cases[] = {
        {"biuld", &commands, {"build"}},
        {"buidl", &commands, {"build"}},
        {"chek", &commands, {"check"}},
        {"exprot", &commands, {"export"}},
        {"lang", &commands, {"language"}}, // a beginning only one name has
        {"et", &commands, {"set", "get"}}, // equally near: both, in the order given
        {"ge", &commands, {"get"}},
        {"sex", &commands, {"set"}},
        {"frobnicate", &commands, {}},
        {"x", &commands, {}}, // one letter is near everything: nothing
        {"widht", &keys, {"width"}},
        {"WIDHT", &keys, {"width"}},
        {"start", &keys, {"startPage"}},
        {"start_page", &keys, {"startPage"}},
        {"titel", &keys, {"title"}},
        {"allowprnt", &keys, {"allowPrint"}},
        {"default", &keys, {}}, // the beginning of four keys tells nothing
        {"colour", &keys, {}},
        {"jsn", &options, {"json"}},
        {"thread", &options, {"threads"}},
        {"nocache", &options, {"no-cache"}},
        {"hlep", &options, {"help"}},
        {"", &options, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestNames(c.word, *c.names), c.expected) << c.word;
}

TEST(DidYouMean, NamesOneTwoOrMore)
{
    const std::vector<std::string> names = {"get", "set", "net"};
    EXPECT_EQ(DidYouMean("biuld", std::vector<std::string> {"build"}), "did you mean build?");
    EXPECT_EQ(DidYouMean("zet", std::vector<std::string> {"get", "set"}), "did you mean get or set?");
    EXPECT_EQ(DidYouMean("et", names), "did you mean get, set or net?");
    EXPECT_EQ(DidYouMean("frobnicate", names), "");
}

} // namespace
} // namespace folivo
