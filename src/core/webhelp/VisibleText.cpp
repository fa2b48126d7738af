#include "webhelp/VisibleText.h"

#include "io/Paths.h"
#include "io/Text.h"

#include <array>
#include <charconv>
#include <utility>

namespace folivo::webhelp {

namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (EqualsIgnoreCase(name, n))
            return true;
    return false;
}

bool IsHiddenElement(std::string_view name) { return IsOneOf(name, {"script", "style", "noscript", "template"}); }

bool IsBlockElement(std::string_view name)
{
    return IsOneOf(name,
                   {"p",  "div", "br",    "li", "tr", "td", "th", "h1",  "h2",         "h3",      "h4",      "h5",
                    "h6", "hr",  "table", "ul", "ol", "dt", "dd", "pre", "blockquote", "section", "article", "body"});
}

// Resolves the character reference at html[pos] == '&' into `out` and moves
// pos past it; a '&' that starts none is text.
void CharacterReference(std::string_view html, size_t& pos, std::string& out)
{
    size_t semi = std::string_view::npos;
    for (size_t k = pos + 1; k < html.size() && k - pos <= 12; ++k)
        if (html[k] == ';') {
            semi = k;
            break;
        }
    if (semi != std::string_view::npos) {
        if (const std::optional<char32_t> c = HtmlReferenceCharacter(html.substr(pos + 1, semi - pos - 1))) {
            pos = semi + 1;
            AppendUtf8(out, *c);
            return;
        }
    }
    ++pos;
    out += '&';
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Text with every run of blanks folded into one space (none at the ends).
class FoldedText {
public:
    explicit FoldedText(size_t capacity) { text_.reserve(capacity); }
    void Append(std::string_view piece)
    {
        for (size_t i = 0; i < piece.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(piece[i]);
            // U+00A0 (pages are full of &nbsp;) folds like a blank; other
            // non-ASCII blanks stay in the text, and the word rule separates
            // words at them all the same.
            const bool nbsp = c == 0xC2 && i + 1 < piece.size() && static_cast<unsigned char>(piece[i + 1]) == 0xA0;
            if (IsBlank(c) || nbsp) {
                space_ = true;
                i += nbsp ? 1 : 0;
                continue;
            }
            if (space_ && !text_.empty())
                text_ += ' ';
            space_ = false;
            text_ += char(c);
        }
    }
    void Space() { space_ = true; }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    bool space_ = false;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TagName(std::string_view html, size_t start)
{
    size_t end = start;
    while (end < html.size() &&
           (IsAsciiLetter(html[end]) || (html[end] >= '0' && html[end] <= '9') || html[end] == '-'))
        ++end;
    return html.substr(start, end - start);
}

// Where the closing tag `</name` starts at or after `from`, in any letter case.
size_t FindClosing(std::string_view html, std::string_view name, size_t from)
{
    for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2))
        if (EqualsIgnoreCase(html.substr(at + 2, name.size()), name))
            return at;
    return std::string_view::npos;
}

} // namespace

VisibleText ExtractVisibleText(std::string_view html)
{
    FoldedText text(html.size());
    FoldedText title(0);
    bool inTitle = false;
    std::string reference;
    size_t i = 0;
    const size_t n = html.size();
    while (i < n) {
        size_t end = html.find_first_of("<&", i);
        if (end == std::string_view::npos)
            end = n;
        if (end > i) {
            const std::string_view run = html.substr(i, end - i);
            text.Append(run);
            if (inTitle)
                title.Append(run);
            i = end;
            continue;
        }
        if (html[i] == '&') {
            reference.clear();
            CharacterReference(html, i, reference);
            text.Append(reference);
            if (inTitle)
                title.Append(reference);
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            const size_t close = html.find("-->", i + 4);
            i = close == std::string_view::npos ? n : close + 3;
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == '/';
        const size_t nameStart = i + (closing ? 2 : 1);
        // Non-ASCII letters may start a tag name too; they are taken as a tag.
        if (nameStart >= n || !(IsAsciiLetter(html[nameStart]) || html[nameStart] == '!' || html[nameStart] == '?' ||
                                static_cast<unsigned char>(html[nameStart]) >= 0x80)) {
            text.Append("<"); // a lone '<' is text
            if (inTitle)
                title.Append("<");
            ++i;
            continue;
        }
        const std::string_view name = TagName(html, nameStart);
        const size_t tagEnd = html.find('>', i);
        i = tagEnd == std::string_view::npos ? n : tagEnd + 1;
        if (EqualsIgnoreCase(name, "title")) {
            inTitle = !closing;
            text.Space();
            continue;
        }
        if (!closing && !name.empty() && IsHiddenElement(name)) {
            const size_t close = FindClosing(html, name, i);
            const size_t closeEnd = close == std::string_view::npos ? close : html.find('>', close);
            i = closeEnd == std::string_view::npos ? n : closeEnd + 1;
            continue;
        }
        if (IsBlockElement(name))
            text.Space();
    }
    return {title.Take(), text.Take()};
}

} // namespace folivo::webhelp
