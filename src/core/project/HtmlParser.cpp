#include "project/HtmlParser.h"

#include "io/PageCharset.h"
#include "io/Paths.h"
#include "io/Stream.h"
#include "io/Text.h"

#include <gumbo.h>

namespace folivo {

namespace {

// The first "<title" tag of `upper` at or after `from` that is a whole tag
// name (followed by a blank, '/' or '>'); npos when there is none.
size_t FindTag(const std::string& upper, std::string_view tag, size_t from)
{
    for (size_t at = upper.find(tag, from); at != std::string::npos; at = upper.find(tag, at + 1)) {
        const size_t after = at + tag.size();
        if (after < upper.size() && (IsHtmlBlank(upper[after]) || upper[after] == '/' || upper[after] == '>'))
            return at;
    }
    return std::string::npos;
}

// The end of a start tag that begins at `at`: past its '>', quoted
// attribute values skipped; npos when it never ends.
size_t EndOfTag(const std::string& text, size_t at)
{
    char quote = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            // A quote opens a value only after '=' (blanks between).
            size_t before = i;
            while (before > at && IsHtmlBlank(text[before - 1]))
                --before;
            if (before > at && text[before - 1] == '=')
                quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

} // namespace

std::string TitleText(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos)
        return CollapseHtmlBlanks(raw);
    // A title holds text only (no tags), so the HTML parser's tokenizer,
    // given the title element alone, decodes its references as a browser does.
    const std::string html = "<title>" + std::string(raw) + "</title>";
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::string text;
    const GumboNode* head = nullptr;
    const GumboVector& top = output->root->v.element.children;
    for (unsigned i = 0; i < top.length && !head; ++i) {
        const auto* node = static_cast<const GumboNode*>(top.data[i]);
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_HEAD)
            head = node;
    }
    if (head)
        for (unsigned i = 0; i < head->v.element.children.length; ++i) {
            const auto* title = static_cast<const GumboNode*>(head->v.element.children.data[i]);
            if (title->type != GUMBO_NODE_ELEMENT || title->v.element.tag != GUMBO_TAG_TITLE)
                continue;
            for (unsigned k = 0; k < title->v.element.children.length; ++k) {
                const auto* t = static_cast<const GumboNode*>(title->v.element.children.data[k]);
                if (t->type == GUMBO_NODE_TEXT || t->type == GUMBO_NODE_WHITESPACE)
                    text += t->v.text.text;
            }
            break;
        }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return CollapseHtmlBlanks(text);
}

void THTMLParser::LoadFromFile(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void THTMLParser::LoadFromText(std::string_view bytes)
{
    // A binary file is read only up to its first zero byte; UTF-16 holds
    // zero bytes in every ASCII character, so it is decoded first.
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    std::string text = PageTextAsUtf8(utf16 ? bytes : bytes.substr(0, bytes.find('\0')));
    if (utf16)
        text.resize(std::min(text.size(), text.find('\0')));
    Lines = SplitLines(text);
}

std::string THTMLParser::GetTitle() const
{
    std::string text;
    for (const auto& line : Lines) {
        text += line;
        text += "\r\n";
    }
    const std::string upper = UpperAscii(text);
    const size_t open = FindTag(upper, "<TITLE", 0);
    if (open == std::string::npos)
        return std::string();
    const size_t start = EndOfTag(text, open);
    if (start == std::string::npos)
        return std::string();
    const size_t close = FindTag(upper, "</TITLE", start);
    if (close == std::string::npos)
        return std::string();
    return TitleText(std::string_view(text).substr(start, close - start));
}

} // namespace folivo
