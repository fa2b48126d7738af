#pragma once

#include "check/BookCheck.h"

#include <string>
#include <vector>

namespace folivo {

// A finding as the check first makes it, with what groups it with others.
struct RawFinding {
    Finding Item; // its Message says it of this one reference
    std::string Key; // findings of one kind and one key are one finding; empty: never grouped
    MessageText Grouped; // the head of the message when they are
};

// The report's findings: sorted by kind, page, line and reference, and each
// run of one kind and key made one finding at the place of its first, with
// its count, its first pages and a message that names them.
std::vector<Finding> SortAndGroup(std::vector<RawFinding> found);

} // namespace folivo
