#include "io/Json.h"

#include "io/Text.h"

#include <cmath>

namespace folivo {

std::string JsonDocumentText(const Json& document)
{
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string JsonText(std::string_view text) { return Utf16ToUtf8(Utf8ToUtf16(text)); }

Json JsonNumber(double value)
{
    // Past 2^53 a double holds no fraction anyway and may not fit an integer.
    constexpr double kWhole = 9007199254740992.0;
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= kWhole)
        return int64_t(value);
    return value;
}

} // namespace folivo
