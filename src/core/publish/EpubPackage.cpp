/*
 * Writes the XML documents that describe an EPUB: the container, the package document, the
 * navigation document and the older NCX. The latter three are built from the same EpubPackage, and
 * the NCX and the navigation take their entries from ListedEntries, so they list the same
 * contents. Values pass through Escaped on their way into the markup. Spine entries are indexes
 * into Items, and the manifest ids are derived from those indexes, so both must describe the same
 * list. The functions at the end choose media types and percent-encode addresses.
 */
#include "publish/EpubPackage.h"

#include "io/Paths.h"
#include "io/Text.h"
#include "publish/XhtmlWriter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

namespace folivo {

namespace {

// Escapes for attributes, and is used for element text as well, so one function serves both
// places.
std::string Escaped(std::string_view text)
{
    std::string out;
    AppendXmlAttribute(out, text);
    return out;
}

// `text` is escaped here but `attributes` is written as given: it must start with a space and
// already be valid markup.
void Element(std::string& out, std::string_view indent, std::string_view name, std::string_view text,
             std::string_view attributes = {})
{
    out += indent;
    out += '<';
    out += name;
    out += attributes;
    out += '>';
    out += Escaped(text);
    out += "</";
    out += name;
    out += ">\n";
}

// Writes one <ol> and recurses for the children. An <ol> needs at least one <li>, so callers pass
// only lists that are not empty.
void NavList(std::string& out, const std::vector<EpubNavEntry>& entries, int depth)
{
    const std::string indent(size_t(depth) * 2 + 4, ' ');
    out += indent + "<ol>\n";
    for (const EpubNavEntry& e : entries) {
        out += indent + "  <li>";
        if (e.Href.empty())
            out += "<span>" + Escaped(e.Title) + "</span>";
        else
            out += "<a href=\"" + Escaped(e.Href) + "\">" + Escaped(e.Title) + "</a>";
        if (!e.Children.empty()) {
            out += '\n';
            // Two levels of indent, since the inner list lies within the <li> and the <li> within
            // the outer list: 4 spaces for the first <ol>, 8 for the next.
            NavList(out, e.Children, depth + 2);
            out += indent + "  ";
        }
        out += "</li>\n";
    }
    out += indent + "</ol>\n";
}

// The contents the documents list: the TOC, or the spine's pages when the
// book has none.
std::vector<EpubNavEntry> ListedEntries(const EpubPackage& p)
{
    if (!p.Toc.empty())
        return p.Toc;
    std::vector<EpubNavEntry> pages;
    for (size_t i = 0; i < p.Spine.size(); ++i)
        pages.push_back(
            {i < p.SpineTitles.size() ? p.SpineTitles[i] : p.Items[p.Spine[i]].Href, p.Items[p.Spine[i]].Href, {}});
    return pages;
}

// The first page an entry or the entries below it lead to (an NCX point
// cannot be a heading alone).
std::string FirstHref(const EpubNavEntry& e)
{
    if (!e.Href.empty())
        return e.Href;
    for (const EpubNavEntry& child : e.Children)
        if (std::string href = FirstHref(child); !href.empty())
            return href;
    return {};
}

// An empty list has depth 0 and a flat one depth 1.
int Depth(const std::vector<EpubNavEntry>& entries)
{
    int deepest = 0;
    for (const EpubNavEntry& e : entries)
        deepest = std::max(deepest, 1 + Depth(e.Children));
    return deepest;
}

// Readers order an NCX by playOrder, the same for every point of one target.
struct PlayOrder {
    // Keyed by the whole href with its fragment, so two places on one page count as two targets.
    std::map<std::string, size_t> ByTarget;
    size_t Points = 0;
};

void NavPoints(std::string& out, const std::vector<EpubNavEntry>& entries, int depth, PlayOrder& order)
{
    const std::string indent(size_t(depth) * 2 + 4, ' ');
    for (const EpubNavEntry& e : entries) {
        const std::string href = FirstHref(e);
        // No link here means none below either, so nothing is lost by skipping the whole branch.
        if (href.empty())
            continue;
        // emplace keeps the number of a target seen before; a new one gets the next, without gaps.
        // Targets a, b, a get playOrder 1, 2, 1, while the ids run np1, np2, np3, as an id must be
        // unique.
        const size_t play = order.ByTarget.emplace(href, order.ByTarget.size() + 1).first->second;
        out += indent + "<navPoint id=\"np" + std::to_string(++order.Points) + "\" playOrder=\"" +
               std::to_string(play) + "\">\n";
        out += indent + "  <navLabel><text>" + Escaped(e.Title) + "</text></navLabel>\n";
        out += indent + "  <content src=\"" + Escaped(href) + "\"/>\n";
        NavPoints(out, e.Children, depth + 1, order);
        out += indent + "</navPoint>\n";
    }
}

// `lang` is what HTML reads and `xml:lang` what XML tools read; both carry the same value.
std::string LanguageAttributes(const std::string& language)
{
    return " lang=\"" + Escaped(language) + "\" xml:lang=\"" + Escaped(language) + "\"";
}

} // namespace

std::string ContainerXml()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                       "  <rootfiles>\n"
                       "    <rootfile full-path=\"") +
           kEpubPackagePath +
           "\" media-type=\"application/oebps-package+xml\"/>\n"
           "  </rootfiles>\n"
           "</container>\n";
}

std::string PackageDocument(const EpubPackage& p)
{
    const EpubMetadata& m = p.Meta;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\""
                      " xml:lang=\"" +
                      Escaped(m.Language) +
                      "\">\n"
                      "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    // The id must equal the `unique-identifier` of the package element above, which points to it.
    Element(out, "    ", "dc:identifier", m.Identifier, " id=\"book-id\"");
    Element(out, "    ", "dc:title", m.Title);
    Element(out, "    ", "dc:language", m.Language);
    if (!m.Creator.empty())
        Element(out, "    ", "dc:creator", m.Creator);
    if (!m.Publisher.empty())
        Element(out, "    ", "dc:publisher", m.Publisher);
    if (!m.Rights.empty())
        Element(out, "    ", "dc:rights", m.Rights);
    Element(out, "    ", "dc:date", m.Date);
    // EPUB 3 requires this property, in UTC as "2020-01-31T12:00:00Z". Meta.Date is written
    // unchanged here and as dc:date, so the caller supplies that form.
    Element(out, "    ", "meta", m.Date, " property=\"dcterms:modified\"");
    out += "  </metadata>\n  <manifest>\n";
    // The two navigation files are declared here with fixed ids. They are not to appear in Items
    // as well, or the manifest would name them twice.
    out += std::string("    <item id=\"nav\" href=\"") + kEpubNavName +
           "\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    out +=
        std::string("    <item id=\"ncx\" href=\"") + kEpubNcxName + "\" media-type=\"application/x-dtbncx+xml\"/>\n";
    for (size_t i = 0; i < p.Items.size(); ++i) {
        const EpubItem& item = p.Items[i];
        // An XML id may not start with a digit, hence the "f". Item 0 becomes "f1", which cannot
        // meet "nav" or "ncx".
        out += "    <item id=\"f" + std::to_string(i + 1) + "\" href=\"" + Escaped(item.Href) + "\" media-type=\"" +
               Escaped(item.MediaType) + "\"";
        if (!item.Properties.empty())
            out += " properties=\"" + Escaped(item.Properties) + "\"";
        out += "/>\n";
    }
    out += "  </manifest>\n  <spine toc=\"ncx\">\n";
    // The same + 1 as in the manifest, or the reference would name another item. The spine is
    // written as it stands: repeats are not removed, and each index must lie within Items.
    for (size_t index : p.Spine)
        out += "    <itemref idref=\"f" + std::to_string(index + 1) + "\"/>\n";
    out += "  </spine>\n</package>\n";
    return out;
}

std::string NavDocument(const EpubPackage& p)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"" +
                      LanguageAttributes(p.Meta.Language) + ">\n<head>\n";
    Element(out, "  ", "title", p.Meta.Title);
    out += "</head>\n<body>\n  <nav epub:type=\"toc\" id=\"toc\">\n";
    Element(out, "    ", "h1", p.TocTitle);
    const std::vector<EpubNavEntry> listed = ListedEntries(p);
    if (!listed.empty())
        NavList(out, listed, 0);
    else
        out += "    <ol><li><span>" + Escaped(p.Meta.Title) + "</span></li></ol>\n";
    out += "  </nav>\n";
    if (!p.StartHref.empty()) {
        // The landmarks tell a reader where the text starts; `hidden` keeps them out of the page
        // when the document itself is displayed.
        out += "  <nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n    <ol>\n";
        out += "      <li><a epub:type=\"bodymatter\" href=\"" + Escaped(p.StartHref) + "\">" + Escaped(p.Meta.Title) +
               "</a></li>\n";
        out += "    </ol>\n  </nav>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string NcxDocument(const EpubPackage& p)
{
    const std::vector<EpubNavEntry> listed = ListedEntries(p);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"" +
                      Escaped(p.Meta.Language) + "\">\n  <head>\n";
    // Reading systems match this with the package's identifier, so both come from Meta.Identifier.
    out += "    <meta name=\"dtb:uid\" content=\"" + Escaped(p.Meta.Identifier) + "\"/>\n";
    out += "    <meta name=\"dtb:depth\" content=\"" + std::to_string(std::max(1, Depth(listed))) + "\"/>\n";
    out +=
        "    <meta name=\"dtb:totalPageCount\" content=\"0\"/>\n    <meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n";
    out += "  </head>\n  <docTitle><text>" + Escaped(p.Meta.Title) + "</text></docTitle>\n  <navMap>\n";
    // One counter for the whole document: the recursion hands it down, so ids and play orders run
    // on across levels.
    PlayOrder order;
    NavPoints(out, listed, 0, order);
    out += "  </navMap>\n</ncx>\n";
    return out;
}

std::string MediaTypeOf(std::string_view name)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "application/xhtml+xml"},
        {".htm", "application/xhtml+xml"},
        {".xhtml", "application/xhtml+xml"},
        {".css", "text/css"},
        {".js", "application/javascript"},
        {".mjs", "application/javascript"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".webp", "image/webp"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".mp3", "audio/mpeg"},
        {".m4a", "audio/mp4"},
        {".mp4", "video/mp4"},
        {".webm", "video/webm"},
        {".ogg", "audio/ogg"},
        {".opus", "audio/opus"},
        {".txt", "text/plain"},
        {".xml", "application/xml"},
        {".json", "application/json"},
        {".pdf", "application/pdf"},
        {".ico", "image/vnd.microsoft.icon"},
        {".bmp", "image/bmp"},
        {".vtt", "text/vtt"},
        {".smil", "application/smil+xml"},
    };
    // The table holds lower case extensions with their dot, so the name's is folded first. An
    // extension not listed gives the general binary type.
    const std::string ext = LowerAscii(ExtractFileExt(name));
    for (const auto& [e, type] : kTypes)
        if (ext == e)
            return type;
    return "application/octet-stream";
}

// For raw names, once each: '%' itself is encoded, so a second pass would change the result. "a
// b%.png" gives "a%20b%25.png", and a UTF-8 "é" gives "%C3%A9", byte by byte. '/' stays as the
// separator.
std::string PercentEncodedPath(std::string_view path)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        // isalnum depends on the locale; the second test keeps bytes above ASCII from passing as
        // letters.
        if (std::isalnum(c) && c < 0x80)
            out += char(c);
        else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            out += char(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// For text that is already an address. Unlike PercentEncodedPath it keeps delimiters such as '?',
// '#' and '&' and existing escapes: "a%20b c" gives "a%20b%20c", while the lone '%' in "50%"
// becomes "%25".
std::string UriSafe(std::string_view address)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = uint8_t(address[i]);
        // The range test must come before strchr, which would also find a zero byte, as the end of
        // its list. A '%' is kept only if two hex digits follow within the text.
        const bool escape = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) ||
                            (c == '%' && !(i + 2 < address.size() && std::isxdigit(uint8_t(address[i + 1])) &&
                                           std::isxdigit(uint8_t(address[i + 2]))));
        if (!escape) {
            out += char(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

} // namespace folivo
