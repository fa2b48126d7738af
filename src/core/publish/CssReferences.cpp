/*
 * Copies CSS text and srcset values while passing the addresses found in them through the caller's
 * rewrite function. For a style sheet, one index walks the text and each round settles what starts
 * there: a comment, a string, an @import, a url( or a plain byte. ReadString and ReadUrl return
 * where a token ends together with its unescaped text. The callback sees the unescaped text, while
 * the output takes the original slice when the address comes back unchanged, so quoting and
 * escapes survive. The srcset scan is separate and rebuilds its list from the candidates that
 * remain. Nothing is kept between calls.
 */
#include "publish/CssReferences.h"

#include "io/Text.h"
#include "publish/Html5Attributes.h"

#include <cctype>

namespace folivo {

namespace {

bool IsCssBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Only `text` is folded, so `word` must be given in lower case. `at` may equal the size but not
// pass it, or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(uint8_t(text[at + i])) != word[i])
            return false;
    return true;
}

// Bytes from 0x80 on count as identifier characters, so a UTF-8 name that ends in "url" is not
// taken for the url( function.
bool IsIdentChar(char c) { return std::isalnum(uint8_t(c)) || c == '-' || c == '_' || uint8_t(c) >= 0x80; }

// A quoted string starting at `at`: its end (after the closing quote) and
// its text with the escapes of quotes and backslashes undone.
size_t ReadString(std::string_view css, size_t at, std::string& text)
{
    const char quote = css[at];
    size_t i = at + 1;
    // A bare line feed ends the string, so a forgotten quote costs one line and not the rest of
    // the sheet. The text is appended to `text`, which the caller passes in empty.
    for (; i < css.size() && css[i] != quote && css[i] != '\n'; ++i) {
        if (css[i] == '\\' && i + 1 < css.size())
            ++i;
        text += css[i];
    }
    // Without a closing quote this is the position of the line feed or the size. It is at least at
    // + 1 either way, so a caller that continues from here moves forward.
    return i < css.size() && css[i] == quote ? i + 1 : i;
}

struct Url {
    size_t End = 0; // after its ')'
    std::string Address;
    bool Closed = false;
};

// url( … ) with `at` after the '('.
Url ReadUrl(std::string_view css, size_t at)
{
    Url url;
    size_t i = at;
    while (i < css.size() && IsCssBlank(css[i]))
        ++i;
    if (i < css.size() && (css[i] == '"' || css[i] == '\'')) {
        i = ReadString(css, i, url.Address);
    } else {
        // An unquoted address ends at a blank as well as at ')'. In `url(a b)` the address is "a",
        // and as 'b' follows where ')' is expected, Closed stays false.
        for (; i < css.size() && css[i] != ')' && !IsCssBlank(css[i]); ++i) {
            if (css[i] == '\\' && i + 1 < css.size())
                ++i;
            url.Address += css[i];
        }
    }
    while (i < css.size() && IsCssBlank(css[i]))
        ++i;
    url.Closed = i < css.size() && css[i] == ')';
    url.End = url.Closed ? i + 1 : i;
    return url;
}

// Where the rule that starts at `at` ends: after its ';', or at the end.
size_t RuleEnd(std::string_view css, size_t at)
{
    for (size_t i = at; i < css.size(); ++i) {
        if (css[i] == '"' || css[i] == '\'') {
            std::string ignored;
            // The loop's own ++i follows, hence the - 1. Strings are skipped so that a ';' inside
            // quotes does not end the rule.
            i = ReadString(css, i, ignored) - 1;
        } else if (css[i] == ';') {
            return i + 1;
        }
    }
    return css.size();
}

} // namespace

std::string CssWithAddresses(std::string_view css, const AddressRewrite& rewrite)
{
    std::string out;
    out.reserve(css.size());
    size_t i = 0;
    while (i < css.size()) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const size_t end = css.find("*/", i + 2);
            const size_t next = end == std::string_view::npos ? css.size() : end + 2;
            out.append(css, i, next - i);
            i = next;
        } else if (c == '"' || c == '\'') {
            // Strings are copied whole, so a "url(" inside one, as in a `content` value, is left
            // alone.
            std::string ignored;
            const size_t next = ReadString(css, i, ignored);
            out.append(css, i, next - i);
            // "@import" takes seven characters; the character after it must not continue the name,
            // so `@imported` falls through to the plain copy.
            i = next;
        } else if (c == '@' && StartsWithNoCase(css, i + 1, "import") && i + 7 < css.size() &&
                   !IsIdentChar(css[i + 7])) {
            size_t at = i + 7;
            while (at < css.size() && IsCssBlank(css[at]))
                ++at;
            std::string address;
            size_t end = at;
            if (at < css.size() && (css[at] == '"' || css[at] == '\'')) {
                end = ReadString(css, at, address);
            } else if (StartsWithNoCase(css, at, "url(")) {
                Url url = ReadUrl(css, at + 4);
                end = url.End;
                address = std::move(url.Address);
            } else {
                // Neither a string nor a url( follows: only the '@' is copied here, and the next
                // rounds treat the rest as ordinary text.
                out += c;
                ++i;
                continue;
            }
            const auto now = rewrite(address);
            if (!now) {
                i = RuleEnd(css, end); // the sheet is not in the EPUB: the rule goes
                continue;
            }
            if (*now == address)
                out.append(css, i, end - i);
            else
                out += "@import " + CssUrl(*now);
            // What follows the address is left to the main loop. With "a.css" rewritten to
            // "b.css", `@import "a.css" print;` has its new address written here and ` print;`
            // copied by the next rounds.
            i = end;
        } else if ((c == 'u' || c == 'U') && StartsWithNoCase(css, i, "url(") && (i == 0 || !IsIdentChar(css[i - 1]))) {
            const Url url = ReadUrl(css, i + 4);
            if (!url.Closed) {
                // With no ')' where it should be, the end of the address is uncertain, so the
                // remaining sheet is copied as it stands.
                out.append(css, i, std::string_view::npos);
                break;
            }
            // An empty url() is not offered to the callback; it compares equal to its own address
            // below and is copied unchanged.
            const auto now = url.Address.empty() ? std::optional<std::string>(std::string()) : rewrite(url.Address);
            if (!now)
                out += "none";
            else if (*now == url.Address)
                out.append(css, i, url.End - i);
            else
                out += CssUrl(*now);
            i = url.End;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string SrcsetWithAddresses(std::string_view srcset, const AddressRewrite& rewrite)
{
    std::string out;
    size_t i = 0;
    while (i < srcset.size()) {
        while (i < srcset.size() && (IsHtmlBlank(srcset[i]) || srcset[i] == ','))
            ++i;
        if (i == srcset.size())
            break;
        size_t end = i;
        while (end < srcset.size() && !IsHtmlBlank(srcset[end]))
            ++end;
        std::string_view address = srcset.substr(i, end - i);
        std::string descriptor;
        // A comma at the end of the address means the candidate has no descriptor; commas within
        // the address stay part of it. The address cannot become empty, since the skip above made
        // its first character something other than a comma.
        if (address.ends_with(',')) {
            while (address.ends_with(','))
                address.remove_suffix(1);
            i = end;
        } else {
            // The descriptors run to the next comma outside parentheses.
            int depth = 0;
            size_t at = end;
            for (; at < srcset.size() && (depth > 0 || srcset[at] != ','); ++at)
                depth += srcset[at] == '(' ? 1 : srcset[at] == ')' ? -1 : 0;
            std::string_view d = srcset.substr(end, at - end);
            while (!d.empty() && IsHtmlBlank(d.front()))
                d.remove_prefix(1);
            while (!d.empty() && IsHtmlBlank(d.back()))
                d.remove_suffix(1);
            descriptor = d;
            i = at;
        }
        const auto now = rewrite(address);
        // A dropped candidate writes nothing, and the separator is written only before a later
        // survivor: "a.png 1x, b.png 2x" without a.png gives "b.png 2x".
        if (!now || now->empty())
            continue;
        if (!out.empty())
            out += ", ";
        out += *now;
        if (!descriptor.empty())
            out += " " + descriptor;
    }
    return out;
}

} // namespace folivo
