/*
 * Converts text between UTF-8 and UTF-16, reads and writes HTML characters, and trims, splits and
 * fills strings. The functions keep no state and return new strings or values, except AppendUtf8,
 * which adds to the caller's string. Malformed input to the two converters does not fail: it
 * becomes U+FFFD and conversion goes on. The other functions work byte by byte, which suits UTF-8
 * because the bytes of its longer characters are all 0x80 or above and never match an ASCII
 * character.
 */
#include "io/Text.h"

#include <array>
#include <charconv>
#include <utility>

namespace folivo {

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    // Checks the bound as well as the bit pattern, so a sequence cut off at the end of the text is
    // not read past it.
    auto cont = [&](size_t k) { return k < s.size() && (uint8_t(s[k]) & 0xC0) == 0x80; };
    while (i < s.size()) {
        uint8_t c = uint8_t(s[i]);
        // These defaults serve a byte that starts no complete sequence: it becomes one U+FFFD, and
        // decoding resumes at the very next byte.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((c & 0x1F) << 6) | (uint8_t(s[i + 1]) & 0x3F);
            len = 2;
            // An overlong form is refused but its bytes are consumed together: C0 80 would decode
            // to 0, and gives a single U+FFFD.
            if (cp < 0x80)
                cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0F) << 12) | ((uint8_t(s[i + 1]) & 0x3F) << 6) | (uint8_t(s[i + 2]) & 0x3F);
            len = 3;
            // Besides overlong forms, this refuses surrogates, which are not characters by
            // themselves and would pass for half of a pair in the output.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07) << 18) | ((uint8_t(s[i + 1]) & 0x3F) << 12) | ((uint8_t(s[i + 2]) & 0x3F) << 6) |
                 (uint8_t(s[i + 3]) & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        i += len;
        // Characters above U+FFFF take two units. For U+1F600 the remainder is 0xF600; its upper
        // ten bits give 0xD83D and its lower ten 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only with a low one right after it, and the pair is consumed
        // together. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A surrogate without its
        // partner becomes U+FFFD below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // The value decides the length, from one to four bytes, with six bits in each byte after
        // the first. U+20AC falls in the third range and becomes E2 82 AC.
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string CutUtf8(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    size_t end = limit;
    // text[end] is the first byte to be cut off. If it continues a character, that character
    // straddles the limit and is dropped whole: "é" (C3 A9) cut to 1 byte gives an empty string.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

bool IsHtmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string CollapseHtmlBlanks(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (IsHtmlBlank(c)) {
            // A blank is only remembered here and written once another character follows, so a run
            // becomes one space and trailing blanks vanish. Leading ones are dropped because out
            // is still empty: "  a \n b " gives "a b".
            blank = !out.empty();
        } else {
            if (blank)
                out += ' ';
            out += c;
            blank = false;
        }
    }
    return out;
}

namespace {

// Names are stored without '&' and ';' and compared exactly, since letter case tells "auml" from
// "Auml". The array size is part of the type and has to grow with a new entry.
constexpr std::array<std::pair<std::string_view, char32_t>, 38> kEntities {{
    {"amp", U'&'},        {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},        {"apos", U'\''},
    {"nbsp", U'\u00A0'},  {"copy", U'\u00A9'},   {"reg", U'\u00AE'},    {"trade", U'\u2122'},  {"mdash", U'\u2014'},
    {"ndash", U'\u2013'}, {"hellip", U'\u2026'}, {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'},  {"lsquo", U'\u2018'},
    {"rsquo", U'\u2019'}, {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'},  {"bull", U'\u2022'},   {"middot", U'\u00B7'},
    {"euro", U'\u20AC'},  {"pound", U'\u00A3'},  {"yen", U'\u00A5'},    {"cent", U'\u00A2'},   {"sect", U'\u00A7'},
    {"deg", U'\u00B0'},   {"plusmn", U'\u00B1'}, {"times", U'\u00D7'},  {"divide", U'\u00F7'}, {"para", U'\u00B6'},
    {"auml", U'\u00E4'},  {"ouml", U'\u00F6'},   {"uuml", U'\u00FC'},   {"Auml", U'\u00C4'},   {"Ouml", U'\u00D6'},
    {"Uuml", U'\u00DC'},  {"szlig", U'\u00DF'},  {"eacute", U'\u00E9'},
}};

} // namespace

std::optional<char32_t> HtmlReferenceCharacter(std::string_view body)
{
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        uint32_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // Every digit must have been used, so "#12a" is refused, and a number too large for code
        // comes back as an error. Zero, surrogates and values above U+10FFFF are no characters
        // either. "#233" and "#xE9" both give U+00E9.
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && code > 0 &&
            code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            return char32_t(code);
        return std::nullopt;
    }
    for (const auto& [entity, c] : kEntities)
        if (body == entity)
            return c;
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c)
{
    // The same byte layout as in Utf16ToUtf8, but c is not checked: surrogates and values above
    // U+10FFFF are for the caller to keep out. HtmlReferenceCharacter returns neither.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string EscapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input means the '&' of an entity just written is not escaped again. Both
    // kinds of quotes are replaced, so the result also fits inside a quoted attribute value.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Trim(std::string_view t)
{
    size_t b = 0, e = t.size();
    // Drops control characters along with spaces, tabs and line breaks. Without the cast, UTF-8
    // bytes above 0x7F could be negative and be trimmed too.
    while (b < e && uint8_t(t[b]) <= 0x20)
        ++b;
    while (e > b && uint8_t(t[e - 1]) <= 0x20)
        --e;
    return std::string(t.substr(b, e - b));
}

std::string TrimSpaces(std::string_view t)
{
    size_t b = 0, e = t.size();
    // Unlike Trim, this leaves tabs and line breaks in place.
    while (b < e && t[b] == ' ')
        ++b;
    while (e > b && t[e - 1] == ' ')
        --e;
    return std::string(t.substr(b, e - b));
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // "\r\n" is one break, while a lone '\r' or '\n' is one each, so "a\r\n\nb" gives "a",
            // "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // A break at the very end adds no empty last line: "a\n" is one line, and empty text has none.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern is found everywhere without moving pos forward, so the loop below would not
    // end.
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t at = text.find(from, pos);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(pos, at - pos));
        out.append(to);
        // The search goes on after the match in the source text, so what was inserted is never
        // replaced again: "aaa" with "aa" to "a" gives "aa".
        pos = at + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string FillMessage(std::string_view message, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '%' && i + 1 < message.size() && message[i + 1] >= '1' && message[i + 1] <= '9') {
            const auto index = size_t(message[i + 1] - '1');
            // A placeholder without an argument stays in the text as written. Inserted arguments
            // are not searched for placeholders, and one digit is read, so "%12" is argument 1
            // followed by "2". "%2 of %1" with "10" and "3" gives "3 of 10".
            if (index < args.size()) {
                out += args[index];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace folivo
