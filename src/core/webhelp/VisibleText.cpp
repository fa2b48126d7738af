#include "webhelp/VisibleText.h"

#include "io/Paths.h"
#include "io/Text.h"

#include <algorithm>
#include <array>
#include <optional>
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

bool IsHeadingElement(std::string_view name)
{
    return name.size() == 2 && (name[0] == 'h' || name[0] == 'H') && name[1] >= '1' && name[1] <= '6';
}

// The value of the attribute `name` in what follows a start tag's name, or
// nothing when the tag has none.
std::optional<std::string_view> AttributeValue(std::string_view attributes, std::string_view name)
{
    size_t i = 0;
    const size_t n = attributes.size();
    while (i < n) {
        while (i < n && (IsBlank(static_cast<unsigned char>(attributes[i])) || attributes[i] == '/'))
            ++i;
        const size_t nameStart = i;
        while (i < n && attributes[i] != '=' && attributes[i] != '/' &&
               !IsBlank(static_cast<unsigned char>(attributes[i])))
            ++i;
        const std::string_view attribute = attributes.substr(nameStart, i - nameStart);
        while (i < n && IsBlank(static_cast<unsigned char>(attributes[i])))
            ++i;
        std::string_view value;
        if (i < n && attributes[i] == '=') {
            ++i;
            while (i < n && IsBlank(static_cast<unsigned char>(attributes[i])))
                ++i;
            const char quote = i < n && (attributes[i] == '"' || attributes[i] == '\'') ? attributes[i] : 0;
            const size_t valueStart = quote ? i + 1 : i;
            size_t valueEnd = valueStart;
            while (valueEnd < n &&
                   (quote ? attributes[valueEnd] != quote : !IsBlank(static_cast<unsigned char>(attributes[valueEnd]))))
                ++valueEnd;
            value = attributes.substr(valueStart, valueEnd - valueStart);
            i = quote && valueEnd < n ? valueEnd + 1 : valueEnd;
        }
        if (!attribute.empty() && EqualsIgnoreCase(attribute, name))
            return value;
        if (attribute.empty() && i < n)
            ++i;
    }
    return std::nullopt;
}

// Whether an element is a part of the site around the page rather than the
// page's own content. A header or footer inside an article or section is
// that one's own; outside them it is the site's banner or footer.
bool IsLandmark(std::string_view name, std::string_view attributes, int sectionsOpen)
{
    if (IsOneOf(name, {"nav", "aside"}))
        return true;
    if (sectionsOpen == 0 && IsOneOf(name, {"header", "footer"}))
        return true;
    const std::optional<std::string_view> role = AttributeValue(attributes, "role");
    if (!role)
        return false;
    // The first role a browser knows is the element's; these four are all
    // landmarks, whichever comes first.
    size_t at = 0;
    while (at < role->size()) {
        const size_t end = std::min(role->find(' ', at), role->size());
        if (IsOneOf(role->substr(at, end - at), {"navigation", "search", "banner", "contentinfo"}))
            return true;
        at = end + 1;
    }
    return false;
}

// The page read so far: the text of its content and, apart, that of its
// landmarks; its title and headings.
class PageReader {
public:
    explicit PageReader(size_t size) : text_(size), landmarks_(0), title_(0), heading_(0) {}

    void Text(std::string_view run)
    {
        (skipDepth_ ? landmarks_ : text_).Append(run);
        if (inTitle_)
            title_.Append(run);
        if (inHeading_)
            heading_.Append(run);
    }

    void Tag(std::string_view name, std::string_view attributes, bool closing, bool selfClosing)
    {
        if (EqualsIgnoreCase(name, "title")) {
            inTitle_ = !closing;
            Space();
            return;
        }
        if (skipDepth_) {
            // Only the landmark's own kind of element can end it.
            if (EqualsIgnoreCase(name, skipName_) && !selfClosing)
                skipDepth_ += closing ? -1 : 1;
        } else if (!closing && !selfClosing && IsLandmark(name, attributes, sectionsOpen_)) {
            skipName_ = name;
            skipDepth_ = 1;
        } else if (IsOneOf(name, {"article", "section", "main"}) && !selfClosing) {
            sectionsOpen_ = closing ? std::max(0, sectionsOpen_ - 1) : sectionsOpen_ + 1;
        } else if (IsHeadingElement(name)) {
            if (!closing)
                inHeading_ = true;
            else if (inHeading_)
                EndHeading();
        }
        if (IsBlockElement(name) || skipDepth_)
            Space();
    }

    VisibleText Take()
    {
        if (inHeading_)
            EndHeading();
        std::string text = text_.Take();
        if (text.empty())
            text = landmarks_.Take();
        return {title_.Take(), std::move(text), std::move(headings_)};
    }

private:
    void Space()
    {
        text_.Space();
        landmarks_.Space();
        heading_.Space();
    }
    void EndHeading()
    {
        inHeading_ = false;
        std::string heading = heading_.Take();
        heading_ = FoldedText(0);
        if (!heading.empty() && std::find(headings_.begin(), headings_.end(), heading) == headings_.end())
            headings_.push_back(std::move(heading));
    }

    FoldedText text_;
    FoldedText landmarks_;
    FoldedText title_;
    FoldedText heading_;
    std::vector<std::string> headings_;
    std::string_view skipName_;
    int skipDepth_ = 0;
    int sectionsOpen_ = 0;
    bool inTitle_ = false;
    bool inHeading_ = false;
};

} // namespace

VisibleText ExtractVisibleText(std::string_view html)
{
    PageReader page(html.size());
    std::string reference;
    size_t i = 0;
    const size_t n = html.size();
    while (i < n) {
        size_t end = html.find_first_of("<&", i);
        if (end == std::string_view::npos)
            end = n;
        if (end > i) {
            page.Text(html.substr(i, end - i));
            i = end;
            continue;
        }
        if (html[i] == '&') {
            reference.clear();
            CharacterReference(html, i, reference);
            page.Text(reference);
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
            page.Text("<"); // a lone '<' is text
            ++i;
            continue;
        }
        const std::string_view name = TagName(html, nameStart);
        const size_t tagEnd = std::min(html.find('>', i), n);
        const size_t attributesStart = nameStart + name.size();
        const std::string_view attributes = html.substr(attributesStart, tagEnd - std::min(tagEnd, attributesStart));
        i = tagEnd == n ? n : tagEnd + 1;
        if (!closing && !name.empty() && IsHiddenElement(name)) {
            const size_t close = FindClosing(html, name, i);
            const size_t closeEnd = close == std::string_view::npos ? close : html.find('>', close);
            i = closeEnd == std::string_view::npos ? n : closeEnd + 1;
            continue;
        }
        page.Tag(name, attributes, closing, !attributes.empty() && attributes.back() == '/');
    }
    return page.Take();
}

} // namespace folivo::webhelp
