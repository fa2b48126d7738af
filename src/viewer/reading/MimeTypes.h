#pragma once

#include <string_view>

namespace folivo::reader {

// The content type of a book file by its extension (any letter case);
// "application/octet-stream" for extensions the table does not know.
std::string_view MimeTypeForPath(std::string_view path);
// Whether a content type is an HTML page (the one kind whose text encoding the reader declares).
bool IsHtmlType(std::string_view mimeType);
// Whether a content type is text of any kind (pages, style sheets, scripts, plain text).
bool IsTextType(std::string_view mimeType);

} // namespace folivo::reader
