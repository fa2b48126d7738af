/*
 * Works out from a book's settings how the reader's window opens, what its title says and which
 * functions are offered. PlaceWindow settles the size first, since both centring and keeping the
 * window on the screen start from the fitted size. The functions keep no state.
 */
#include "reading/WindowRules.h"

#include <algorithm>

namespace folivo::reader {

namespace {

// A high below low gives way to low, so the lower bound wins on a screen too small for it.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, std::max(low, high))); }

Size FitOnScreen(Size size, const Rect& screen)
{
    // A screen smaller than the minimum still gets the minimum window.
    return {Clamp(size.width, kMinimumWindowSize.width, screen.width),
            Clamp(size.height, kMinimumWindowSize.height, screen.height)};
}

} // namespace

WindowPlacement PlaceWindow(const ViewerOption& viewer, const Rect& screen)
{
    WindowPlacement placement;
    placement.maximized = viewer.FullScreen();
    const bool custom = !viewer.FullScreen() && !viewer.DefaultSize();
    // A custom size of 0 or less is no size at all; the default stands in.
    const bool usable = viewer.Width() > 0 && viewer.Height() > 0;
    placement.size =
        FitOnScreen(custom && usable ? Size {viewer.Width(), viewer.Height()} : kDefaultWindowSize, screen);

    if (viewer.ScreenCenter() || viewer.FullScreen()) {
        // A window larger than the screen hangs over equally on both sides: 480 on a screen 400
        // wide starts 40 left of its edge.
        placement.position = Point {screen.x + (screen.width - placement.size.width) / 2,
                                    screen.y + (screen.height - placement.size.height) / 2};
    } else if (!viewer.DefaultPos()) {
        // With a window of 1024 on a screen 1920 wide from 0, a Left of 1800 becomes 896.
        placement.position = Point {Clamp(viewer.Left(), screen.x, screen.x + screen.width - placement.size.width),
                                    Clamp(viewer.Top(), screen.y, screen.y + screen.height - placement.size.height)};
    }
    return placement;
}

std::string WindowTitle(const ViewerOption& viewer, std::string_view startPageTitle, std::string_view startPage)
{
    if (!viewer.DefaultTitle() && !viewer.Title().empty())
        return viewer.Title();
    if (!startPageTitle.empty())
        return std::string(startPageTitle);
    // A path ending in a slash leaves an empty name, which becomes "eBook".
    const size_t cut = startPage.find_last_of("\\/");
    const std::string_view name = cut == std::string_view::npos ? startPage : startPage.substr(cut + 1);
    return name.empty() ? std::string("eBook") : std::string(name);
}

ReaderSwitches SwitchesFor(const TeBookSet2& settings, bool hasTocEntries)
{
    ReaderSwitches switches;
    switches.print = settings.Menu.AllowPrint();
    switches.copy = settings.Menu.AllowCopy();
    switches.viewSource = settings.Menu.AllowViewSource();
    switches.toc = settings.Source.EnableToc() && hasTocEntries;
    switches.tocAtStart = switches.toc && settings.Source.ShowToc();
    return switches;
}

} // namespace folivo::reader
