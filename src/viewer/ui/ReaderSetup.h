#pragma once

#include <string>

namespace folivo::reader {

// The reader's own program file: the book is read from its end.
std::string OwnProgramPath();

// What the reader says, in one line, when it cannot show a window.
inline constexpr const char* kNeedsDisplay =
    "This e-book needs a graphical display: run it in a desktop session (DISPLAY or WAYLAND_DISPLAY is not set, "
    "or the display cannot be reached).";

// Whether the environment names a window system (or a Qt platform) at all.
bool DisplayNamed();

// While it lives (around the application object's creation), a display that
// is named but cannot be reached ends the program with kNeedsDisplay and
// status 1 instead of the toolkit's abort. The toolkit's messages of that
// moment are held back and passed on only when the display was reached.
class DisplayWatch {
public:
    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;
};

// Process settings the page view needs; call before the application object
// exists.
void PrepareWebEngineEnvironment();

// Registers the book:// scheme with the page view's engine; call once,
// before the application object exists.
void RegisterBookScheme();

} // namespace folivo::reader
