#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace folivo::reader {

inline uint64_t NowNs()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Adds the time since it was made to a counter when it goes: where the time
// of reading a book goes, for the benchmark.
class Timer {
public:
    explicit Timer(std::atomic<uint64_t>& sum) : sum_(sum), start_(NowNs()) {}
    ~Timer() { sum_ += NowNs() - start_; }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    std::atomic<uint64_t>& sum_;
    uint64_t start_;
};

} // namespace folivo::reader
