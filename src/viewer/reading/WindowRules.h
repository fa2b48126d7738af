#pragma once

#include "project/EBookSet.h"
#include "project/Records.h"

#include <optional>
#include <string>
#include <string_view>

namespace folivo::reader {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where and how large the reader's window opens.
struct WindowPlacement {
    bool maximized = false; // FullScreen: the window opens maximised
    Size size; // the normal size (also the size to restore to)
    std::optional<Point> position; // none: the window system places it
};

// The reader's own size when the book keeps the default, and the smallest
// window it opens.
inline constexpr Size kDefaultWindowSize {1024, 720};
inline constexpr Size kMinimumWindowSize {480, 320};

// Applies a book's ViewerOption to the available area of the screen:
// size from FullScreen, DefaultSize or Width x Height; position from
// ScreenCenter, DefaultPos or Left/Top. Sizes are kept between the minimum
// and the screen; a custom position is moved so that the whole window lies
// on the screen. Where the record sets two flags that exclude each other,
// FullScreen and ScreenCenter win.
WindowPlacement PlaceWindow(const ViewerOption& viewer, const Rect& screen);

// The window title: the book's Title when the custom title is on
// (DefaultTitle 0) and not empty; otherwise the start page's title, or the
// start page's file name when the page has no title ("eBook" when there is
// nothing to show).
std::string WindowTitle(const ViewerOption& viewer, std::string_view startPageTitle, std::string_view startPage);

// Which functions the reader offers for a book.
struct ReaderSwitches {
    bool print = false;
    bool copy = false;
    bool viewSource = false;
    bool toc = false; // the book has a table of contents to show
    bool tocAtStart = false; // and shows it when it opens
};
// AllowPrint, AllowCopy and AllowViewSource of MenuOption; the table of
// contents when EnableToc is set and the book carries one (ShowToc shows it
// at start).
ReaderSwitches SwitchesFor(const TeBookSet2& settings, bool hasTocEntries);

} // namespace folivo::reader
