/*
 * Answers, for one Gumbo node or name at a time, the questions the XHTML writer asks: what an
 * element is called in the output, whether it has an end tag, which attributes hold addresses or
 * ids, and what goes along with a lost reference. The functions keep no state and are mostly
 * lookups in fixed lists. ElementName gives the name as the page has it, and WrittenName builds on
 * it to give the name for the output.
 */
#include "publish/XhtmlNames.h"

#include "io/Paths.h"
#include "io/Text.h"
#include "publish/Html5Attributes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace folivo {

namespace {

constexpr const char* kXhtmlNs = "http://www.w3.org/1999/xhtml";
constexpr const char* kSvgNs = "http://www.w3.org/2000/svg";
constexpr const char* kMathNs = "http://www.w3.org/1998/Math/MathML";

bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; }

} // namespace

bool IsVoid(GumboTag tag)
{
    // The writer ends these with "/>" and writes neither children nor an end tag for them, so an
    // element that can hold content must not be listed.
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_ISINDEX: return true;
    default: return false;
    }
}

// A name XML takes without a namespace prefix (ASCII only: HTML's own
// names are, and anything else came from a broken page).
bool IsPlainXmlName(std::string_view name)
{
    if (name.empty() || !IsNameStart(uint8_t(name[0])))
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return IsNameChar(uint8_t(c)); });
}

namespace {

// One row for each pair of element and attribute. IsLink is true just for the href of <a> and
// <area>: when the rewrite refuses such an address, the element stays and loses its link-only
// attributes as well.
constexpr ReferenceAttribute kReferences[] = {
    {GUMBO_TAG_A, "href", true},           {GUMBO_TAG_AREA, "href", true},         {GUMBO_TAG_LINK, "href", false},
    {GUMBO_TAG_IMG, "src", false},         {GUMBO_TAG_INPUT, "src", false},        {GUMBO_TAG_VIDEO, "poster", false},
    {GUMBO_TAG_VIDEO, "src", false},       {GUMBO_TAG_AUDIO, "src", false},        {GUMBO_TAG_SOURCE, "src", false},
    {GUMBO_TAG_TRACK, "src", false},       {GUMBO_TAG_SCRIPT, "src", false},       {GUMBO_TAG_IFRAME, "src", false},
    {GUMBO_TAG_FRAME, "src", false},       {GUMBO_TAG_EMBED, "src", false},        {GUMBO_TAG_OBJECT, "data", false},
    {GUMBO_TAG_BODY, "background", false}, {GUMBO_TAG_TABLE, "background", false}, {GUMBO_TAG_TD, "background", false},
    {GUMBO_TAG_TH, "background", false},   {GUMBO_TAG_TR, "background", false},
};

} // namespace

const ReferenceAttribute* ReferenceOf(const GumboElement& e, const char* name)
{
    if (e.tag_namespace != GUMBO_NAMESPACE_HTML)
        return nullptr;
    for (const ReferenceAttribute& r : kReferences)
        if (r.Tag == e.tag && std::strcmp(r.Name, name) == 0)
            return &r;
    return nullptr;
}

// The elements that are nothing without the file they name.
bool IsDroppedWhole(GumboTag tag)
{
    // This matters once a reference has been refused: an <input> without src is not affected.
    // Elements with a reference that are not listed here, such as <video> or <table>, lose just
    // the attribute.
    return tag == GUMBO_TAG_LINK || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_INPUT || tag == GUMBO_TAG_SOURCE ||
           tag == GUMBO_TAG_TRACK || tag == GUMBO_TAG_EMBED || tag == GUMBO_TAG_SCRIPT;
}

// What a link without its href may not keep.
bool IsLinkOnly(std::string_view name)
{
    for (const char* n : {"download", "target", "rel", "hreflang", "type", "ping", "referrerpolicy", "media"})
        if (name == n)
            return true;
    return false;
}

// Attributes that name other elements of the page by id; XHTML wants
// every name to be there.
bool IsIdReferences(std::string_view name)
{
    for (const char* n : {"aria-controls", "aria-describedby", "aria-labelledby", "aria-owns", "aria-flowto",
                          "aria-activedescendant", "aria-details", "aria-errormessage"})
        if (name == n)
            return true;
    return false;
}

const GumboAttribute* Attribute(const GumboElement& e, const char* name)
{
    return gumbo_get_attribute(&e.attributes, name);
}

// The <meta> tags that name the page's old charset: the XHTML is UTF-8.
bool IsCharsetMeta(const GumboElement& e)
{
    if (e.tag != GUMBO_TAG_META)
        return false;
    if (Attribute(e, "charset"))
        return true;
    const GumboAttribute* equiv = Attribute(e, "http-equiv");
    return equiv && LowerAscii(equiv->value) == "content-type";
}

// Gumbo's normalized names are lower case, so an SVG name is looked up again from the source text
// to get back forms such as "foreignObject". A tag Gumbo does not know has no normalized name and
// is read from the source text; it is lowered for HTML, as HTML names ignore case, and left as
// written for MathML. With no source text the name is empty, which IsPlainXmlName refuses.
std::string ElementName(const GumboElement& e)
{
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
            GumboStringPiece piece = e.original_tag;
            gumbo_tag_from_original_text(&piece);
            if (const char* svg = gumbo_normalize_svg_tagname(&piece))
                return svg;
        }
        return gumbo_normalized_tagname(e.tag);
    }
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data ? piece.data : "", piece.data ? piece.length : 0);
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML)
        name = LowerAscii(name);
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG)
        if (const char* svg = gumbo_normalize_svg_tagname(&piece))
            name = svg;
    return name;
}

// The name the XHTML gives the element: an old one HTML5 dropped becomes
// its equivalent.
std::string WrittenName(const GumboElement& e)
{
    // Start and end tags both take their name from here, so they match even when the element is
    // renamed.
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && e.tag != GUMBO_TAG_UNKNOWN)
        if (const auto now = Html5ElementFor(gumbo_normalized_tagname(e.tag)))
            return now->Name;
    return ElementName(e);
}

// The cellpadding of the table a cell belongs to, as its padding.
std::string CellPadding(const GumboNode* cell)
{
    // The way up may pass rows and row groups only. The nearest table decides: a cell of an inner
    // table without cellpadding gets nothing from the table around it.
    for (const GumboNode* n = cell->parent; n && n->type == GUMBO_NODE_ELEMENT; n = n->parent) {
        if (n->v.element.tag == GUMBO_TAG_TABLE) {
            const GumboAttribute* padding = gumbo_get_attribute(&n->v.element.attributes, "cellpadding");
            return padding ? CellPaddingCss(padding->value) : std::string();
        }
        if (n->v.element.tag != GUMBO_TAG_TR && n->v.element.tag != GUMBO_TAG_TBODY &&
            n->v.element.tag != GUMBO_TAG_THEAD && n->v.element.tag != GUMBO_TAG_TFOOT)
            return {};
    }
    return {};
}

void AppendCss(std::string& css, std::string_view declarations)
{
    // Blanks and semicolons at the end are cut so that the separator is not doubled: "color:red"
    // followed by " margin:0; " gives "color:red; margin:0". Declarations that are blank add
    // nothing, not even a separator.
    while (!declarations.empty() && (IsHtmlBlank(declarations.back()) || declarations.back() == ';'))
        declarations.remove_suffix(1);
    while (!declarations.empty() && IsHtmlBlank(declarations.front()))
        declarations.remove_prefix(1);
    if (declarations.empty())
        return;
    if (!css.empty())
        css += "; ";
    css += declarations;
}

const char* NamespaceUri(GumboNamespaceEnum ns)
{
    // Whatever is neither SVG nor MathML counts as XHTML.
    return ns == GUMBO_NAMESPACE_SVG ? kSvgNs : ns == GUMBO_NAMESPACE_MATHML ? kMathNs : kXhtmlNs;
}

} // namespace folivo
