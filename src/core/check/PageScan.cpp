/*
 * Collects what a page or style sheet refers to, with the line each reference stands on. ScanHtml
 * parses the page with Gumbo and walks the tree once, filling one PageScan with references,
 * anchors, title and base. Style attributes and style elements go on to ScanCssUrls, which can
 * also be called on style sheet text alone, and srcset values go to ScanSrcset. Both append to the
 * list they are given and never clear it, so a page's findings gather in one vector. Addresses
 * stay plain text here: none is resolved against the base.
 */
#include "check/PageScan.h"

#include "io/Text.h"
#include "io/Paths.h"
#include "project/GumboDocument.h"
#include "project/GumboWalk.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace folivo {

namespace {

// Counts line breaks, not lines: "a\nb" gives 1, the amount to add to the number of the line the
// text starts on.
size_t CountLines(std::string_view text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// The addresses of a srcset attribute, as browsers split it: candidates
// apart by commas, each an address and optional descriptors ("2x", "480w");
// an address may hold commas itself, but not at its end.
void ScanSrcset(std::string_view value, size_t line, std::vector<RawReference>& out)
{
    size_t at = 0;
    while (at < value.size()) {
        // In "a.png 2x, b.png" the first address ends at the blank, the descriptor loop below runs
        // to the comma, and the next round skips the comma and blank here to reach b.png.
        while (at < value.size() && (IsHtmlBlank(value[at]) || value[at] == ','))
            ++at;
        size_t end = at;
        while (end < value.size() && !IsHtmlBlank(value[end]))
            ++end;
        std::string_view url = value.substr(at, end - at);
        bool descriptors = true;
        // A comma at the end of the address closes the candidate, so there are no descriptors to
        // skip: after "a.png," the scan goes straight on to the next address. A comma inside, as
        // in "a,b.png", stays.
        while (!url.empty() && url.back() == ',') {
            url.remove_suffix(1);
            descriptors = false;
        }
        // Empty only when blanks or commas ran to the end of the value.
        if (!url.empty())
            out.push_back({std::string(url), line, ReferenceRole::Picture});
        at = end;
        if (descriptors) {
            // Up to the next comma outside parentheses.
            int depth = 0;
            while (at < value.size() && (value[at] != ',' || depth > 0)) {
                // A ')' with no open '(' is ignored, so depth never drops below zero and the next
                // comma still ends the candidate.
                depth += value[at] == '(' ? 1 : value[at] == ')' && depth > 0 ? -1 : 0;
                ++at;
            }
        }
    }
}

// A word of CSS starts here: "myurl(" is no address, nor "x@import".
bool StartsWord(std::string_view css, size_t at)
{
    // The cast keeps bytes above 127 from reaching isalnum as negative values, for which it is
    // undefined.
    return at == 0 || !(std::isalnum(uint8_t(css[at - 1])) || css[at - 1] == '-' || css[at - 1] == '_');
}

// The attributes that name another file, by element.
struct ReferenceAttribute {
    GumboTag Tag;
    const char* Name;
    ReferenceRole Role;
};
// An element may have several rows, as video has for poster and src, so a lookup must go through
// the whole table. A new row changes what ScanHtml reports and so calls for a higher kScanRules.
constexpr ReferenceAttribute kReferenceAttributes[] = {
    {GUMBO_TAG_A, "href", ReferenceRole::Link},
    {GUMBO_TAG_AREA, "href", ReferenceRole::Link},
    {GUMBO_TAG_LINK, "href", ReferenceRole::StyleSheet},
    {GUMBO_TAG_IMG, "src", ReferenceRole::Picture},
    {GUMBO_TAG_INPUT, "src", ReferenceRole::Picture},
    {GUMBO_TAG_VIDEO, "poster", ReferenceRole::Picture},
    {GUMBO_TAG_BODY, "background", ReferenceRole::Picture},
    {GUMBO_TAG_TABLE, "background", ReferenceRole::Picture},
    {GUMBO_TAG_TD, "background", ReferenceRole::Picture},
    {GUMBO_TAG_SCRIPT, "src", ReferenceRole::Script},
    {GUMBO_TAG_FRAME, "src", ReferenceRole::Frame},
    {GUMBO_TAG_IFRAME, "src", ReferenceRole::Frame},
    {GUMBO_TAG_EMBED, "src", ReferenceRole::Frame},
    {GUMBO_TAG_OBJECT, "data", ReferenceRole::Frame},
    {GUMBO_TAG_SOURCE, "src", ReferenceRole::Picture},
    {GUMBO_TAG_VIDEO, "src", ReferenceRole::Picture},
    {GUMBO_TAG_AUDIO, "src", ReferenceRole::Picture},
};

} // namespace

// Jumps from one search word to the next instead of parsing CSS. Each round either moves `at` past
// the word it found or ends the scan, so the loop terminates on any input.
void ScanCssUrls(std::string_view css, size_t firstLine, std::vector<RawReference>& out)
{
    size_t line = firstLine;
    size_t counted = 0; // offset up to which line breaks are counted
    // Counts only the stretch since the last call, so no part of the text is counted twice.
    // Offsets must never go backwards, since at - counted is unsigned and would wrap. With
    // firstLine 10 and two breaks before the offset, the answer is 12.
    auto lineAt = [&](size_t at) {
        line += CountLines(css.substr(counted, at - counted));
        counted = at;
        return line;
    };
    auto skipBlanks = [&](size_t at) {
        while (at < css.size() && IsHtmlBlank(css[at]))
            ++at;
        return at;
    };
    // Each url(...) and each @import "..." (the one form that names a file
    // without url()), in the order they stand.
    for (size_t at = 0; at < css.size();) {
        const size_t url = css.find("url(", at);
        const size_t import = css.find("@import", at);
        if (url == std::string_view::npos && import == std::string_view::npos)
            break;
        // npos is the largest size_t, so a word that was not found compares as later than one that
        // was.
        if (import < url) {
            const size_t begin = skipBlanks(import + 7);
            at = import + 7;
            // Without a quote nothing is reported here; for "@import url(a.css)" the next round
            // finds the url( and reports it, once, with the role Url.
            if (begin < css.size() && (css[begin] == '"' || css[begin] == '\'')) {
                const size_t end = css.find(css[begin], begin + 1);
                // A quote that never closes ends the scan: earlier findings stay in `out`, and the
                // rest of the text is not searched.
                if (end == std::string_view::npos)
                    break;
                out.push_back(
                    {std::string(css.substr(begin + 1, end - begin - 1)), lineAt(import), ReferenceRole::StyleSheet});
                at = end + 1;
            }
            continue;
        }
        if (!StartsWord(css, url)) {
            at = url + 4;
            continue;
        }
        // Taken at "url(" itself, so the reference gets that line even when its address stands on
        // a later one.
        const size_t urlLine = lineAt(url);
        const size_t begin = skipBlanks(url + 4);
        size_t end;
        std::string text;
        if (begin < css.size() && (css[begin] == '"' || css[begin] == '\'')) {
            end = css.find(css[begin], begin + 1);
            if (end == std::string_view::npos)
                break;
            text = std::string(css.substr(begin + 1, end - begin - 1));
        } else {
            // Blanks on both sides are dropped, so "url( a.png )" gives "a.png"; "url()" gives an
            // empty text, which is still reported.
            end = css.find(')', begin);
            if (end == std::string_view::npos)
                break;
            text = std::string(css.substr(begin, end - begin));
            while (!text.empty() && IsHtmlBlank(text.back()))
                text.pop_back();
        }
        out.push_back({std::move(text), urlLine, ReferenceRole::Url});
        at = end + 1;
    }
}

PageScan ScanHtml(std::string_view utf8)
{
    PageScan scan;
    const GumboDocument doc(utf8);
    if (!doc.Root())
        return scan;
    bool titleSeen = false;
    Walk(
        doc.Root(),
        [&](const GumboNode* node) {
            if (node->type != GUMBO_NODE_ELEMENT)
                return;
            const GumboElement& element = node->v.element;
            const GumboVector* attributes = &element.attributes;
            for (unsigned i = 0; i < attributes->length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(attributes->data[i]);
                const std::string_view name = attribute->name;
                // Ids and style attributes are read before the namespace test below, so those on
                // SVG and MathML elements count too.
                if (name == "id" || (name == "name" && element.tag == GUMBO_TAG_A))
                    scan.Anchors.emplace_back(attribute->value);
                else if (name == "style")
                    ScanCssUrls(attribute->value, attribute->value_start.line, scan.References);
            }
            // The tag alone does not tell an SVG title, script or style from the HTML one; without
            // this test an SVG title could be taken for the page's.
            if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
                return;
            for (const ReferenceAttribute& ref : kReferenceAttributes) {
                if (ref.Tag != element.tag)
                    continue;
                // A canonical link names where the page is published; nothing loads it.
                if (element.tag == GUMBO_TAG_LINK)
                    if (const GumboAttribute* rel = gumbo_get_attribute(attributes, "rel");
                        rel && LowerAscii(rel->value).find("canonical") != std::string::npos)
                        continue;
                if (const GumboAttribute* a = gumbo_get_attribute(attributes, ref.Name))
                    scan.References.push_back({a->value, a->name_start.line, ref.Role});
            }
            if (element.tag == GUMBO_TAG_IMG || element.tag == GUMBO_TAG_SOURCE)
                if (const GumboAttribute* a = gumbo_get_attribute(attributes, "srcset"))
                    ScanSrcset(a->value, a->name_start.line, scan.References);
            if (element.tag == GUMBO_TAG_BASE && scan.Base.empty())
                if (const GumboAttribute* a = gumbo_get_attribute(attributes, "href"))
                    scan.Base = a->value;
            if (element.tag == GUMBO_TAG_STYLE)
                ForChildren(node, [&](const GumboNode* text) {
                    // The text's own start line is passed on, so the lines reported are lines of
                    // the page.
                    if (text->type == GUMBO_NODE_TEXT || text->type == GUMBO_NODE_WHITESPACE ||
                        text->type == GUMBO_NODE_CDATA)
                        ScanCssUrls(text->v.text.text, text->v.text.start_pos.line, scan.References);
                });
            if (element.tag == GUMBO_TAG_TITLE && !titleSeen) {
                // Set even when this title turns out blank, so a later title never replaces the
                // first.
                titleSeen = true;
                std::string text;
                ForChildren(node, [&](const GumboNode* child) {
                    if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                        text += child->v.text.text;
                });
                scan.Title = CollapseHtmlBlanks(text);
                scan.HasTitle = !scan.Title.empty();
                // Also set for a blank title, which tells it from a page with no title element,
                // where TitleLine stays 0.
                scan.TitleLine = element.start_pos.line;
            }
        },
        [](const GumboNode*) { return true; });
    // Document order: the walk visits attributes of a node before its
    // children, and style text after its element, so only ties need care.
    std::stable_sort(scan.References.begin(), scan.References.end(),
                     [](const RawReference& a, const RawReference& b) { return a.Line < b.Line; });
    return scan;
}

const char* ReferenceRoleName(ReferenceRole role)
{
    switch (role) {
    case ReferenceRole::Link: return "link";
    case ReferenceRole::Picture: return "picture";
    case ReferenceRole::Script: return "script";
    case ReferenceRole::StyleSheet: return "style sheet";
    case ReferenceRole::Frame: return "frame";
    case ReferenceRole::Url: return "url()";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new role lacks a name.
    return "reference";
}

} // namespace folivo
