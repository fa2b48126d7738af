/*
 * Builds the HTML of a help frame: a side bar with contents, search and about panels beside an
 * iframe that shows the pages. ContentsHtml and AboutHtml make finished markup of the kind
 * FramePageHtml puts into its panels as it stands, while plain texts such as titles and labels are
 * escaped on the way in. Links pass through two layers, percent-encoding for the address and then
 * HTML escaping for the attribute. Nothing is kept between calls.
 */
#include "webhelp/FramePage.h"

#include "io/Text.h"
#include "io/WebAddress.h"

#include <cstdio>

namespace folivo::webhelp {

namespace {

// The characters a URL may hold anywhere without escaping; letters are compared by range, so the
// locale plays no part.
bool Unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A fragment keeps the escapes it was written with ("%C3%BC"): browsers
// match it as written and percent-decoded, as the book check does.
std::string Encode(std::string_view text, bool keepSlash, bool keepEscapes = false)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        // Only a '%' with two hex digits after it counts as an escape. With keepEscapes "%C3"
        // stays as it is, without it the text becomes "%25C3"; a lone '%' at the end becomes "%25"
        // either way.
        const bool escape =
            keepEscapes && ch == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
        if (Unreserved(c) || (keepSlash && c == '/') || escape) {
            out += ch;
        } else {
            out += '%';
            // High four bits first: the byte 0xC3 gives 12 and 3, so "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Calls itself for the children, so the lists nest as the entries do, and the recursion is as deep
// as the contents tree. Only the outermost list, at depth 0, carries the class. An empty top level
// still gives an empty list, but an entry without children gets none.
void AppendEntries(const std::vector<WebHelpTocEntry>& entries, std::string& out, int depth)
{
    out += depth ? "<ul>\n" : "<ul class=\"toc\">\n";
    for (const WebHelpTocEntry& entry : entries) {
        out += "<li>";
        // Escaped here once, so both branches below insert it as it is. An entry without a title
        // shows its file name.
        const std::string title = EscapeHtml(entry.Title.empty() ? entry.File : entry.Title);
        // Without a file there is nothing to open, so the entry is a plain heading, even if it has
        // a fragment. Links name the iframe "page" as their target, which must match the name
        // FramePageHtml gives it.
        if (entry.File.empty())
            out += "<span class=\"group\">" + title + "</span>";
        else
            out += "<a href=\"" + EscapeHtml(PageHref(entry.File, entry.Fragment)) + "\" target=\"page\">" + title +
                   "</a>";
        if (!entry.Children.empty()) {
            out += '\n';
            // Written before the item is closed, since a nested list must stand inside its
            // parent's item.
            AppendEntries(entry.Children, out, depth + 1);
        }
        out += "</li>\n";
    }
    out += "</ul>\n";
}

// Both parts are inserted as HTML, so callers escape plain text first.
void AboutRow(std::string& out, const std::string& labelHtml, const std::string& valueHtml)
{
    out += "<dt>";
    out += labelHtml;
    out += "</dt><dd>" + valueHtml + "</dd>\n";
}

} // namespace

// Slashes stay as folder separators: "a b/c.html" becomes "a%20b/c.html". '#', '?' and ':' are
// encoded, so a name holding them is not read as a fragment, a query or a scheme.
std::string PercentEncodePath(std::string_view name) { return Encode(name, true); }

std::string PageHref(std::string_view name, std::string_view fragment)
{
    std::string href = PercentEncodePath(name);
    // An empty fragment adds no '#'. A slash inside a fragment is encoded, unlike one in the path.
    if (!fragment.empty())
        href += '#' + Encode(fragment, false, true);
    return href;
}

std::string ContentsHtml(const std::vector<WebHelpTocEntry>& toc)
{
    std::string out;
    AppendEntries(toc, out, 0);
    return out;
}

// Each row appears only when its value is not empty, so a book without details gives the heading
// and an empty list.
std::string AboutHtml(std::string_view title, const AboutInfo& about, const HelpTexts& texts)
{
    std::string out = "<h2>" + EscapeHtml(title) + "</h2>\n<dl>\n";
    const std::string author = Trim(about.Author());
    if (!author.empty())
        AboutRow(out, EscapeHtml(texts.Author), EscapeHtml(author));
    const std::string copyright = Trim(about.CopyRight());
    if (!copyright.empty())
        AboutRow(out, EscapeHtml(texts.Copyright), EscapeHtml(copyright));
    const std::string home = Trim(about.HomePage());
    if (!home.empty()) {
        // As the reader's About box: a site without a scheme is an https one.
        const std::string target = WebAddress(home);
        // Only web addresses become links; with any other scheme the text is shown without one.
        // The link leads to the completed address, while the reader sees what the book has.
        const std::string scheme = AddressScheme(target);
        AboutRow(out, EscapeHtml(texts.Website),
                 scheme == "http" || scheme == "https"
                     ? "<a href=\"" + EscapeHtml(target) + "\" target=\"_blank\" rel=\"noopener\">" + EscapeHtml(home) +
                           "</a>"
                     : EscapeHtml(home));
    }
    const std::string mail = Trim(about.EMail());
    // The encoding also covers '?' and '&', so the value cannot add header fields such as a
    // subject to the mail link.
    if (!mail.empty())
        AboutRow(out, EscapeHtml(texts.EMail),
                 "<a href=\"mailto:" + EscapeHtml(Encode(mail, false)) + "\">" + EscapeHtml(mail) + "</a>");
    if (const std::string built = DateTimeForDisplay(about.BuildTime()); !built.empty())
        AboutRow(out, EscapeHtml(texts.BuildTime), built);
    const std::string id = Trim(about.BookId());
    if (!id.empty())
        AboutRow(out, EscapeHtml(texts.BookId), EscapeHtml(id));
    out += "</dl>\n";
    const std::vector<std::string> lines = SplitLines(about.Misc());
    if (!lines.empty()) {
        out += "<p class=\"misc\">";
        // The break goes before every line but the first: "a" and "b" give one break between them
        // and none at the end.
        for (size_t i = 0; i < lines.size(); ++i)
            out += (i ? "<br>\n" : "") + EscapeHtml(lines[i]);
        out += "</p>\n";
    }
    return out;
}

// Title, AssetFolder, StartHref and the texts are escaped here; Contents and About must already be
// HTML, as they are inserted unchanged.
std::string FramePageHtml(const FramePageParts& parts)
{
    const HelpTexts& t = parts.Texts;
    // The panel name must equal the id of a section below. The tab marked as selected must be the
    // one whose section is not hidden, here "contents".
    auto tab = [](const char* panel, const std::string& label, bool selected) {
        return std::string("<button type=\"button\" role=\"tab\" data-panel=\"") + panel + "\" aria-selected=\"" +
               (selected ? "true" : "false") + "\">" + EscapeHtml(label) + "</button>";
    };
    // Each call starts with a space, so the attributes can be strung together after the script's
    // address.
    auto data = [](const char* name, const std::string& text) {
        return std::string(" data-") + name + "=\"" + EscapeHtml(text) + "\"";
    };
    const std::string title = EscapeHtml(parts.Title);
    const std::string assets = EscapeHtml(PercentEncodePath(parts.AssetFolder));
    std::string out;
    // Room for both panels plus some for the fixed markup; a longer page merely grows the string.
    out.reserve(parts.Contents.size() + parts.About.size() + 2048);
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Folivo\">\n<title>";
    out += title;
    out += "</title>\n<link rel=\"stylesheet\" href=\"" + assets + "/help.css\">\n</head>\n<body>\n";
    out += "<div id=\"side\">\n<header><h1 id=\"book-title\">" + title + "</h1></header>\n";
    out += "<nav id=\"tabs\" role=\"tablist\">" + tab("contents", t.Contents, true) + tab("search", t.Search, false) +
           tab("about", t.About, false) + "</nav>\n";
    out += "<section id=\"contents\" class=\"panel\" role=\"tabpanel\">\n" + parts.Contents + "</section>\n";
    out += "<section id=\"search\" class=\"panel\" role=\"tabpanel\" hidden>\n"
           "<form id=\"search-form\"><input id=\"search-box\" type=\"search\" placeholder=\"" +
           EscapeHtml(t.Search) + "\" aria-label=\"" + EscapeHtml(t.Search) +
           "\" autocomplete=\"off\"></form>\n"
           "<p id=\"search-status\" aria-live=\"polite\"></p>\n<ol id=\"search-results\"></ol>\n</section>\n";
    out += "<section id=\"about\" class=\"panel\" role=\"tabpanel\" hidden>\n" + parts.About + "</section>\n";
    // StartHref is only HTML-escaped, so it must come percent-encoded already, as PageHref returns
    // it.
    out += "</div>\n<iframe id=\"page\" name=\"page\" title=\"" + EscapeHtml(t.Page) + "\" src=\"" +
           EscapeHtml(parts.StartHref) + "\"></iframe>\n";
    // Stands at the end of the body, so the elements above exist when the script runs. The
    // translated texts and the index's address travel with it as data attributes.
    out += "<script src=\"" + assets + "/help.js\" data-index=\"" + assets + "/search-index.js\"" +
           data("found", t.PagesFound) + data("loading", t.Loading) + data("failed", t.LoadFailed) +
           data("first", t.FirstShown) + data("expand", t.Expand) + data("collapse", t.Collapse) + "></script>\n";
    out += "</body>\n</html>\n";
    return out;
}

} // namespace folivo::webhelp
