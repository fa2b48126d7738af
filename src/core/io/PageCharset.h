#pragma once

#include <string>
#include <string_view>

namespace folivo {

// The charset of a page that names none and is neither UTF-8 nor plainly
// East Asian, as browsers take it: Latin-1 with the printable 0x80-0x9F.
// The compiler's titles, the check, the reader's page view, titles and
// search all fall back to this one.
inline constexpr const char* kFallbackCharset = "windows-1252";

// Pages are bytes in whatever charset their author used; titles, contents
// and the check read UTF-8. The charset is found as a browser finds it: a
// UTF-8 or UTF-16 byte order mark, else the charset the page declares in a
// <meta> tag of its head (windows-1252 for its Latin-1 labels, any other
// through the system's converter), else UTF-8 when the bytes are valid UTF-8,
// else the East Asian charset they are plainly written in (GuessedCharset)
// and windows-1252 (Latin-1 with the printable 0x80-0x9F) when none. A byte that is no character of the charset becomes
// U+FFFD; a declared charset the converter does not know leaves the bytes as they are. Line breaks are kept, so lines
// agree with the file's.
std::string PageTextAsUtf8(std::string_view bytes);

// The charset a page declares in a <meta charset> or <meta http-equiv
// content="…; charset=…"> of its first bytes, lower case; empty when none.
std::string DeclaredCharset(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// The charset of a page that declares none and is not UTF-8, as a browser's
// detector takes it: one of the multi-byte East Asian charsets ("shift_jis",
// "euc-jp", "gb18030", "big5", "euc-kr", "iso-2022-jp" ...) when the bytes
// are plainly written in it; empty when they are not (single-byte text, too
// little to tell), which leaves the reader's fallback to decide. The
// compiler's titles and the reader's search, titles and page view all read
// an undeclared page by this one rule.
std::string GuessedCharset(std::string_view bytes);

} // namespace folivo
