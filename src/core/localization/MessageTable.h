#pragma once

#include <string>
#include <vector>

namespace folivo {

// The built-in message table: lines "key=base text", in their fixed order.
const std::vector<std::string>& DefaultMessageTable();

} // namespace folivo
