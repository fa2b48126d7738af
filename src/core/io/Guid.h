#pragma once

#include <string>

namespace folivo {

// A fresh random (version 4) GUID from the system's CSPRNG, as 38 characters:
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower-case hexadecimal.
// Raises IoError when the system cannot supply random bytes, rather than
// handing out an empty or repeated ID.
std::string NewGuidString();

} // namespace folivo
