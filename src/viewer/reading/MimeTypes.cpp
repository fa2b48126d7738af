/*
 * Maps a file path to a content type by its extension, and sorts content types into HTML and text.
 * The lookup walks a fixed table from top to bottom, and both tests take a type string, so its
 * result can go straight into them.
 */
#include "reading/MimeTypes.h"

#include "io/Paths.h"

#include <array>
#include <string>
#include <utility>

namespace folivo::reader {

namespace {

// Keys are lower case with their dot, because the lookup compares them exactly with a lower-cased
// extension. The array size must equal the row count: spare slots would hold empty pairs, and an
// empty extension would match one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kTypes {{
    {".htm", "text/html"},
    {".html", "text/html"},
    {".shtml", "text/html"},
    {".xhtml", "application/xhtml+xml"},
    {".xht", "application/xhtml+xml"},
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".json", "application/json"},
    {".txt", "text/plain"},
    {".text", "text/plain"},
    {".xml", "text/xml"},
    {".xsl", "text/xml"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".jpe", "image/jpeg"},
    {".bmp", "image/bmp"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".avif", "image/avif"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".mp3", "audio/mpeg"},
    {".ogg", "audio/ogg"},
    {".oga", "audio/ogg"},
    {".wav", "audio/wav"},
    {".mp4", "video/mp4"},
    {".m4v", "video/mp4"},
    {".webm", "video/webm"},
    {".ogv", "video/ogg"},
    {".pdf", "application/pdf"},
    {".swf", "application/x-shockwave-flash"},
    {".wasm", "application/wasm"},
}};

} // namespace

std::string_view MimeTypeForPath(std::string_view path)
{
    // Book paths use '\'; ExtractFileExt looks at the last name of either kind.
    const size_t cut = path.find_last_of("\\/");
    // Cutting at the last separator keeps a dot in a folder name out of the extension:
    // "v1.2\readme" is looked up as "readme".
    const std::string ext = LowerAscii(ExtractFileExt(cut == std::string_view::npos ? path : path.substr(cut + 1)));
    for (const auto& [extension, type] : kTypes)
        if (ext == extension)
            return type;
    return "application/octet-stream";
}

bool IsHtmlType(std::string_view mimeType) { return mimeType == "text/html" || mimeType == "application/xhtml+xml"; }

// The types listed by name are text although they lack the "text/" prefix.
bool IsTextType(std::string_view mimeType)
{
    return mimeType.starts_with("text/") || mimeType == "application/xhtml+xml" || mimeType == "application/json" ||
           mimeType == "image/svg+xml";
}

} // namespace folivo::reader
