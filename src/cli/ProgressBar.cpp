#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace folivo::cli {

namespace {

size_t TerminalWidth()
{
    winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col;
    return 80;
}

// The bar redraws its line with a carriage return and clears it with an
// escape code: only a terminal that understands both gets it. An editor's
// shell buffer or a CI log says TERM=dumb (or sets no TERM at all).
bool DrawsOnTerminal()
{
    if (::isatty(STDERR_FILENO) == 0)
        return false;
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

} // namespace

ProgressBar::ProgressBar(uint64_t total) : enabled_(DrawsOnTerminal()), total_(std::max<uint64_t>(total, 1)) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Advance(int step, std::string_view text)
{
    done_ = std::min<uint64_t>(done_ + uint64_t(std::max(step, 0)), total_);
    if (!text.empty())
        text_ = text;
    const auto now = std::chrono::steady_clock::now();
    // Reaching the total bypasses the time limit, so the full bar is not lost.
    if (enabled_ && (done_ == total_ || now - lastDraw_ >= std::chrono::milliseconds(50))) {
        lastDraw_ = now;
        Draw();
    }
}

void ProgressBar::Draw()
{
    constexpr size_t kBarWidth = 30;
    // Rounds down: 50 of 200 fills 7 of 30 cells.
    const size_t filled = size_t(done_ * kBarWidth / total_);
    const unsigned percent = unsigned(done_ * 100 / total_);
    std::string line = "\r[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
    line += std::to_string(percent) + "% ";
    const size_t room = TerminalWidth() - 1 - (line.size() - 1);
    std::string text = text_;
    if (text.size() > room)
        text = "..." + text.substr(text.size() - (room > 3 ? room - 3 : 0));
    line += text;
    line += "\x1b[K"; // clear what a longer earlier line left
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish()
{
    if (drawn_) {
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
    }
}

} // namespace folivo::cli
