#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace folivo::reader::postings {

// How SearchIndex keeps where each term stands. A term's postings are one
// byte string: per page that holds the term, in page order, the page's
// distance from the previous such page (the first: the page itself), how
// often the term stands on it, then each position's distance from the one
// before (the first: from 0), all as variable-length integers of 7 bits a
// byte, the low bits first and the high bit set on every byte but the last.
// Most distances are below 128 and take one byte.

// Ends each heading among a page's heading terms: no part of a query runs
// across it.
inline constexpr uint32_t kNoTerm = std::numeric_limits<uint32_t>::max();

inline void PutVarint(std::vector<uint8_t>& out, uint32_t value)
{
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

inline uint32_t GetVarint(const uint8_t*& p)
{
    uint32_t value = 0;
    int shift = 0;
    while (*p & 0x80) {
        value |= uint32_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    value |= uint32_t(*p++) << shift;
    return value;
}

// Past `count` integers without decoding them: each ends at a byte below 0x80.
inline const uint8_t* SkipVarints(const uint8_t* p, uint32_t count)
{
    while (count > 0)
        count -= uint32_t(*p++ < 0x80);
    return p;
}

// One page's count and positions as they follow its distance in the postings.
inline void PutPage(std::vector<uint8_t>& out, const std::vector<uint32_t>& positions)
{
    PutVarint(out, uint32_t(positions.size()));
    uint32_t last = 0;
    for (const uint32_t position : positions) {
        PutVarint(out, position - last);
        last = position;
    }
}

// A term's postings page by page; the positions of the current page are
// decoded only when asked for.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& postings) : p_(postings.data()), end_(postings.data() + postings.size())
    {
    }
    // Moves to the next page; false at the end.
    bool Next()
    {
        if (p_ >= end_)
            return false;
        const uint32_t distance = GetVarint(p_);
        page_ = started_ ? page_ + distance : distance;
        started_ = true;
        count_ = GetVarint(p_);
        deltas_ = p_;
        p_ = SkipVarints(p_, count_);
        return true;
    }
    uint32_t Page() const { return page_; }
    uint32_t Count() const { return count_; }
    // The page's position distances: Count() integers from here.
    const uint8_t* Deltas() const { return deltas_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* deltas_ = nullptr;
    uint32_t page_ = 0;
    uint32_t count_ = 0;
    bool started_ = false;
};

// Appends `count` positions decoded from their distances.
inline void AppendPositions(const uint8_t* deltas, uint32_t count, std::vector<uint32_t>& out)
{
    uint32_t position = 0;
    for (uint32_t k = 0; k < count; ++k) {
        position += GetVarint(deltas);
        out.push_back(position);
    }
}

} // namespace folivo::reader::postings
