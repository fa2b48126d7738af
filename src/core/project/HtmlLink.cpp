/*
 * Splits a link by narrowing one view, leaving percent escapes as written so that an encoded '#'
 * or '?' is not taken for a separator; PercentDecoded therefore belongs after SplitLink, on a
 * single part.
 */
#include "project/HtmlLink.h"

namespace folivo {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

LinkParts SplitLink(std::string_view href)
{
    while (!href.empty() && IsBlank(href.front()))
        href.remove_prefix(1);
    while (!href.empty() && IsBlank(href.back()))
        href.remove_suffix(1);

    LinkParts parts;
    const size_t colon = href.find(':');
    // Without any of these characters the search gives npos, which exceeds every colon position,
    // so "mailto:x" still passes.
    if (colon != std::string_view::npos && colon > 0 && IsAlpha(href[0]) && href.find_first_of("/\\?#") > colon) {
        bool valid = true;
        for (size_t i = 0; i < colon; ++i) {
            const char c = href[i];
            valid = valid && (IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
        }
        if (valid) {
            // Setting bit 0x20 lowers letters; digits, '+', '-' and '.' already have it and stay
            // unchanged.
            for (size_t i = 0; i < colon; ++i)
                parts.Scheme += char(href[i] | 0x20);
            href.remove_prefix(colon + 1);
        }
    }
    // Cut before the query, so a '?' after '#' stays in the fragment: "a.htm#x?y" gives Path
    // "a.htm", Fragment "x?y" and an empty Query.
    const size_t hash = href.find('#');
    if (hash != std::string_view::npos) {
        parts.HasFragment = true;
        parts.Fragment = std::string(href.substr(hash + 1));
        href = href.substr(0, hash);
    }
    const size_t question = href.find('?');
    if (question != std::string_view::npos) {
        parts.Query = std::string(href.substr(question + 1));
        href = href.substr(0, question);
    }
    parts.Path = std::string(href);
    return parts;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Decoded bytes are not scanned again: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace folivo
