/*
 * Copies an SVG text in one forward pass, adding an offset of 0 to the gradient stops that name
 * none. The pass goes from one '<' to the next: comments, CDATA sections and processing
 * instructions are copied whole, while other tags are measured by TagEnd and, when they are stops,
 * searched by HasOffset. Everything before the position `at` has been copied already, so a branch
 * must copy up to the place it moves `at` to.
 */
#include "publish/SvgFile.h"

namespace folivo {

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) { return !IsXmlBlank(c) && c != '/' && c != '>' && c != '=' && c != '<'; }

// Where the tag that starts at `at` ('<') ends ('>'), quoted values passed
// over; npos when the file ends first.
size_t TagEnd(std::string_view svg, size_t at)
{
    // The quote character of the value being read, 0 outside one. A '>' ends the tag only while
    // this is 0, so id="a>b" does not cut it short.
    char quote = 0;
    for (size_t i = at + 1; i < svg.size(); ++i) {
        const char c = svg[i];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i;
    }
    return std::string_view::npos;
}

// Whether the tag's attributes (the text after its name) name `offset`.
bool HasOffset(std::string_view attributes)
{
    size_t i = 0;
    while (i < attributes.size()) {
        while (i < attributes.size() && !IsNameChar(attributes[i]))
            ++i;
        const size_t start = i;
        while (i < attributes.size() && IsNameChar(attributes[i]))
            ++i;
        if (attributes.substr(start, i - start) == "offset")
            return true;
        // The value is passed over with its name, so that a word in it is not taken for an
        // attribute: in id="offset" only id is compared.
        while (i < attributes.size() && IsXmlBlank(attributes[i]))
            ++i;
        if (i < attributes.size() && attributes[i] == '=') {
            ++i;
            while (i < attributes.size() && IsXmlBlank(attributes[i]))
                ++i;
            if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
                const size_t close = attributes.find(attributes[i], i + 1);
                i = close == std::string_view::npos ? attributes.size() : close + 1;
            }
        }
    }
    return false;
}

} // namespace

std::string SvgWithStopOffsets(std::string_view svg, size_t& given)
{
    std::string out;
    out.reserve(svg.size() + 64);
    size_t at = 0;
    for (size_t open; (open = svg.find('<', at)) != std::string_view::npos;) {
        const std::string_view rest = svg.substr(open);
        const char* closing = rest.starts_with("<!--")      ? "-->"
                            : rest.starts_with("<![CDATA[") ? "]]>"
                            : rest.starts_with("<?")        ? "?>"
                                                            : nullptr;
        if (closing) {
            const size_t end = svg.find(closing, open + 2);
            const size_t next =
                end == std::string_view::npos ? svg.size() : end + std::char_traits<char>::length(closing);
            out.append(svg, at, next - at);
            at = next;
            continue;
        }
        const size_t end = TagEnd(svg, open);
        // The unfinished tag is not copied here; the append after the loop takes everything from
        // `at` on.
        if (end == std::string_view::npos)
            break;
        size_t nameEnd = open + 1;
        while (nameEnd < end && IsNameChar(svg[nameEnd]))
            ++nameEnd;
        // A closing tag has '/' right after '<', so its name is empty and it is not taken for a
        // stop.
        std::string_view name = svg.substr(open + 1, nameEnd - open - 1);
        if (const size_t colon = name.rfind(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1); // a prefixed <svg:stop>
        out.append(svg, at, nameEnd - at);
        // The offset goes straight after the name, which suits a self-closing stop too, as its '/'
        // is copied later.
        if (name == "stop" && !HasOffset(svg.substr(nameEnd, end - nameEnd))) {
            out += " offset=\"0\"";
            ++given;
        }
        at = nameEnd;
        out.append(svg, at, end + 1 - at);
        at = end + 1;
    }
    out.append(svg, at, std::string_view::npos);
    return out;
}

} // namespace folivo
