#pragma once

#include <cstdint>
#include <optional>

namespace folivo::reader {

// A page may send the reader to the browser or the mail program only within
// a moment after the reader's own click or key press in it; a script that
// does it on its own, earlier or later, goes nowhere. Times are
// milliseconds on one steady clock.
class ClickWindow {
public:
    static constexpr int64_t kMs = 1500;

    void Input(int64_t now) { lastInput_ = now; }
    bool Allows(int64_t now) const { return lastInput_ && now >= *lastInput_ && now - *lastInput_ <= kMs; }

private:
    std::optional<int64_t> lastInput_;
};

} // namespace folivo::reader
