#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivo {

// An SVG picture as EPUB wants it: every gradient <stop> without an
// offset is given SVG's own default, offset="0" (what every renderer
// draws already), counted in `given`. The rest of the file stays byte for
// byte; comments, CDATA sections and quoted values are passed over.
std::string SvgWithStopOffsets(std::string_view svg, size_t& given);

} // namespace folivo
