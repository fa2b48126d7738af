#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace folivo::cli {

// A one-line progress bar on standard error, drawn only when standard error
// is a terminal that is not TERM=dumb; otherwise it stays silent. Redraws at most every 50 ms.
class ProgressBar {
public:
    explicit ProgressBar(uint64_t total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Advance(int step, std::string_view text);
    // Clears the line so that what follows starts on a clean one.
    void Finish();

private:
    void Draw();

    bool enabled_;
    bool drawn_ = false;
    uint64_t total_;
    uint64_t done_ = 0;
    std::string text_;
    std::chrono::steady_clock::time_point lastDraw_ {};
};

} // namespace folivo::cli
