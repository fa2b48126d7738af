#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivo {

// A note that starts with a count: "1 link …" or "3 links …", each form
// written out whole, as the words after the count change with it.
inline std::string CountedNote(size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

} // namespace folivo
