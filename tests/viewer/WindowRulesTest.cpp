/*
 * Checks the pure rules that turn a book's stored viewer and menu options into window placement,
 * title and reader switches, without opening a window. Most tests walk a table of cases: each row
 * is fed through the option setters or a packed value, handed to the rule function, and the plain
 * result is compared. No state passes between tests, so a new rule usually needs just a new row.
 */
#include "reading/WindowRules.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

// Left, top, width, height: the area spans x 0 to 1600 and y 30 to 900. The non-zero top catches
// code that forgets to add the area's origin.
constexpr Rect kScreen {0, 30, 1600, 870}; // an area below a 30-pixel panel

// Designated initializers must follow this field order, so keep it when adding a flag.
struct Flags {
    bool fullScreen = false, defaultSize = false, screenCenter = false, defaultPos = false;
};

// Size comes before position here, the reverse of Rect's order.
ViewerOption Viewer(Flags f, int width, int height, int left, int top)
{
    ViewerOption v;
    v.SetFullScreen(f.fullScreen);
    v.SetDefaultSize(f.defaultSize);
    v.SetScreenCenter(f.screenCenter);
    v.SetDefaultPos(f.defaultPos);
    v.SetWidth(width);
    v.SetHeight(height);
    v.SetLeft(left);
    v.SetTop(top);
    return v;
}

TEST(PlaceWindow, FollowsTheSizeAndPositionFlags)
{
    // An empty position means that PlaceWindow chooses no place; it differs from a point at 0, 0.
    struct Case {
        const char* what;
        ViewerOption viewer;
        bool maximized;
        Size size;
        std::optional<Point> position;
    };
    // Centring adds the area's origin: 800 by 600 gives x (1600 - 800) / 2 = 400 and y 30 + (870 -
    // 600) / 2 = 165. A place too far out is pulled back until the window fits, so 5000, 5000
    // becomes 1600 - 800 = 800 and 900 - 600 = 300. One negative dimension discards both, and full
    // screen still carries a default size and a centred position.
    const std::vector<Case> cases = {
        {"custom size and place", Viewer({}, 800, 600, 100, 120), false, {800, 600}, Point {100, 120}},
        {"default size, default place", Viewer({.defaultSize = true, .defaultPos = true}, 800, 600, 5, 5), false,
         kDefaultWindowSize, std::nullopt},
        {"custom size, centred", Viewer({.screenCenter = true}, 800, 600, 5, 5), false, {800, 600}, Point {400, 165}},
        {"full screen", Viewer({.fullScreen = true, .defaultPos = true}, 800, 600, 5, 5), true, kDefaultWindowSize,
         Point {288, 105}},
        {"full screen wins over default size", Viewer({.fullScreen = true, .defaultSize = true}, 300, 300, 0, 0), true,
         kDefaultWindowSize, Point {288, 105}},
        {"centre wins over default place",
         Viewer({.screenCenter = true, .defaultPos = true}, 1000, 500, 0, 0),
         false,
         {1000, 500},
         Point {300, 215}},
        {"larger than the screen", Viewer({}, 4000, 3000, 0, 30), false, {1600, 870}, Point {0, 30}},
        {"smaller than the minimum", Viewer({}, 100, 50, 10, 40), false, kMinimumWindowSize, Point {10, 40}},
        {"zero size falls back", Viewer({}, 0, 0, 10, 40), false, kDefaultWindowSize, Point {10, 40}},
        {"negative size falls back", Viewer({}, -800, 600, 10, 40), false, kDefaultWindowSize, Point {10, 40}},
        {"off to the right and below", Viewer({}, 800, 600, 5000, 5000), false, {800, 600}, Point {800, 300}},
        {"off to the left and above", Viewer({}, 800, 600, -300, -50), false, {800, 600}, Point {0, 30}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement = PlaceWindow(c.viewer, kScreen);
        EXPECT_EQ(placement.maximized, c.maximized) << c.what;
        EXPECT_EQ(placement.size, c.size) << c.what;
        EXPECT_EQ(placement.position, c.position) << c.what;
    }
}

TEST(PlaceWindow, KeepsTheMinimumOnATinyScreen)
{
    // The minimum size wins over fitting the screen, and the position then stops at the area's
    // origin instead of going negative.
    const WindowPlacement placement = PlaceWindow(Viewer({}, 800, 600, 50, 50), Rect {0, 0, 320, 200});
    EXPECT_EQ(placement.size, kMinimumWindowSize);
    // The parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(placement.position, (Point {0, 0}));
}

TEST(WindowTitle, UsesTheCustomTitleOrElseTheStartPages)
{
    ViewerOption custom;
    custom.SetTitle("My Book");
    // Keeps the custom title, so the test shows that the default-title flag overrides it.
    ViewerOption standard = custom;
    standard.SetDefaultTitle(true);
    ViewerOption emptyCustom;

    EXPECT_EQ(WindowTitle(custom, "Welcome", "index.html"), "My Book");
    EXPECT_EQ(WindowTitle(standard, "Welcome", "index.html"), "Welcome");
    // With no page title, the file name after the last backslash is used; with no path either, the
    // result is "eBook".
    EXPECT_EQ(WindowTitle(standard, "", "pages\\intro.htm"), "intro.htm");
    EXPECT_EQ(WindowTitle(emptyCustom, "Welcome", "index.html"), "Welcome");
    EXPECT_EQ(WindowTitle(standard, "", ""), "eBook");
}

TEST(SwitchesFor, OffersExactlyWhatTheBookAllows)
{
    struct Case {
        uint32_t menu; // MenuMark, AllowPrint, AllowCopy, AllowViewSource as bytes 0..3
        bool print, copy, viewSource;
    };
    // Byte 0 is the lowest, so 0x00000101 sets MenuMark and AllowPrint. The last row leaves
    // MenuMark at zero and still expects print and view source, so that byte must not gate the
    // others.
    for (const Case& c : {Case {0x00000000, false, false, false}, Case {0x00000101, true, false, false},
                          Case {0x00010001, false, true, false}, Case {0x01000001, false, false, true},
                          Case {0x01010101, true, true, true}, Case {0x01000100, true, false, true}}) {
        TeBookSet2 settings;
        settings.Menu = MenuOption::FromValue(c.menu);
        const ReaderSwitches s = SwitchesFor(settings, false);
        EXPECT_EQ(s.print, c.print) << std::hex << c.menu;
        EXPECT_EQ(s.copy, c.copy) << std::hex << c.menu;
        EXPECT_EQ(s.viewSource, c.viewSource) << std::hex << c.menu;
    }
}

TEST(SwitchesFor, ShowsTheTableOfContentsOnlyWhenEnabledAndPresent)
{
    struct Case {
        bool enable, show, hasEntries, toc, tocAtStart;
    };
    // Showing at the start needs all three inputs; the show flag alone cannot bring up a disabled
    // or empty table of contents.
    for (const Case& c : {Case {true, true, true, true, true}, Case {true, false, true, true, false},
                          Case {false, true, true, false, false}, Case {true, true, false, false, false}}) {
        TeBookSet2 settings;
        settings.Source.SetEnableToc(c.enable);
        settings.Source.SetShowToc(c.show);
        const ReaderSwitches s = SwitchesFor(settings, c.hasEntries);
        EXPECT_EQ(s.toc, c.toc);
        EXPECT_EQ(s.tocAtStart, c.tocAtStart);
    }
}

} // namespace
} // namespace folivo::reader
