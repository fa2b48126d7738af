/*
 * Turns the parsed tree of one HTML page into XHTML text and counts in the page result what had to
 * change on the way. Write first walks the tree for the base address and the ids, then writes it
 * from a stack of nodes: Open writes a start tag and queues the children, Close writes the end
 * tag. RewriteReferences must run before WriteAttributes for the same element, as it leaves its
 * answers in rewritten_ and linkDropped_. PageToXhtml does all this for a page, while PageBaseHref
 * looks up the base address alone.
 */
#include "publish/XhtmlWriter.h"

#include "io/Paths.h"
#include "io/Text.h"
#include "project/GumboDocument.h"
#include "project/GumboWalk.h"
#include "publish/CssReferences.h"
#include "publish/Html5Attributes.h"
#include "publish/XhtmlNames.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace folivo {

namespace {

// Holds the state of one page and serves for one Write, which moves page_ out at the end. The
// options and the rewrite are kept by reference and must outlive it.
class Writer {
public:
    Writer(const XhtmlOptions& options, const ReferenceRewrite& rewrite) : options_(options), rewrite_(rewrite) {}

    XhtmlPage Write(const GumboNode* root);

private:
    void Open(const GumboNode* node, std::vector<std::pair<const GumboNode*, bool>>& pending);
    void Close(const GumboNode* node);
    bool RewriteReferences(const GumboElement& e);
    void WriteAttributes(const GumboNode* node, bool isRoot);
    // Whether an attribute of an HTML element is written as it is; when
    // not, what it stands for went into `css` (or it was left out).
    bool Html5Attribute(const GumboElement& e, std::string_view name, const std::string& value, std::string& css,
                        std::string& style, bool& asId);
    void WriteAttribute(std::string_view name, std::string_view value);
    std::string KnownIds(std::string_view idrefs) const;
    void WriteRawText(const GumboNode* node);

    const XhtmlOptions& options_;
    const ReferenceRewrite& rewrite_;
    XhtmlPage page_;
    // Bound to the text inside page_, so page_ must be declared before it. A copied Writer would
    // still write into the text of the first one.
    std::string& out_ = page_.Text;
    // Open pushes for an element that gets an end tag and Close pops, so the two must stay paired.
    // The last entry tells whether a child needs an xmlns of its own.
    std::vector<GumboNamespaceEnum> open_; // the namespaces of the elements open
    std::string base_;
    std::unordered_set<std::string> ids_; // every id of the page
    // Differs from ids_ while the page is being written: ids_ knows the ids still to come, this
    // one finds the second use of an id.
    std::unordered_set<std::string> written_; // the ids written so far
    struct Rewritten {
        bool Drop = false;
        bool Changed = false;
        std::string Value;
    };
    std::vector<Rewritten> rewritten_; // by attribute, for the element being written
    // Set when the element being written lost its link address; WriteAttributes then leaves out
    // the attributes IsLinkOnly names.
    bool linkDropped_ = false;
    bool hasTitle_ = false;
    const GumboNode* html_ = nullptr;
};

// A picture, style sheet or script whose file is not in the book goes
// whole (an <img> without src is no XHTML); a link loses its href and reads
// as text.
bool Writer::RewriteReferences(const GumboElement& e)
{
    // One entry for each attribute, at the same index, also when there is no rewrite, because
    // WriteAttributes reads them all. A false result means the element is not written, so this has
    // to run before the start tag goes out.
    rewritten_.assign(e.attributes.length, {});
    linkDropped_ = false;
    if (!rewrite_)
        return true;
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        const std::string_view name = a->name;
        if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_NONE && (name == "style" || name == "srcset")) {
            // The addresses inside a style or a srcset are the page's too.
            const bool isStyle = name == "style";
            // A srcset on other elements is not taken as addresses and keeps its value.
            if (!isStyle &&
                (e.tag_namespace != GUMBO_NAMESPACE_HTML || (e.tag != GUMBO_TAG_IMG && e.tag != GUMBO_TAG_SOURCE)))
                continue;
            const AddressRewrite address = [&](std::string_view value) {
                return rewrite_({gumbo_normalized_tagname(e.tag), base_, value, false});
            };
            rewritten_[i].Value =
                isStyle ? CssWithAddresses(a->value, address) : SrcsetWithAddresses(a->value, address);
            rewritten_[i].Changed = true;
            // A srcset left without a candidate is dropped, while an emptied style stays an empty
            // attribute.
            rewritten_[i].Drop = !isStyle && rewritten_[i].Value.empty();
            continue;
        }
        const ReferenceAttribute* ref = ReferenceOf(e, a->name);
        if (!ref)
            continue;
        const auto answer = rewrite_({gumbo_normalized_tagname(e.tag), base_, a->value, ref->IsLink});
        if (answer) {
            rewritten_[i].Changed = true;
            rewritten_[i].Value = *answer;
            continue;
        }
        // Returning here leaves the later attributes unasked, which does not matter as nothing of
        // the element is written.
        if (IsDroppedWhole(e.tag))
            return false;
        rewritten_[i].Drop = true;
        linkDropped_ = linkDropped_ || ref->IsLink;
    }
    return true;
}

// The ids of an IDREFS value that the page defines.
std::string Writer::KnownIds(std::string_view idrefs) const
{
    // Keeps the order and joins with single blanks: "a x b" gives "a b" when the page has no id x.
    // The result is empty when none is known, and the caller then leaves the attribute out.
    std::string kept;
    size_t at = 0;
    while (at < idrefs.size()) {
        while (at < idrefs.size() && IsHtmlBlank(idrefs[at]))
            ++at;
        size_t end = at;
        while (end < idrefs.size() && !IsHtmlBlank(idrefs[end]))
            ++end;
        const std::string id(idrefs.substr(at, end - at));
        if (!id.empty() && ids_.count(id))
            kept += (kept.empty() ? "" : " ") + id;
        at = end;
    }
    return kept;
}

// The value is escaped here but the name is not, so the caller must pass a name that XML takes.
void Writer::WriteAttribute(std::string_view name, std::string_view value)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendXmlAttribute(out_, value);
    out_ += '"';
}

bool Writer::Html5Attribute(const GumboElement& e, std::string_view name, const std::string& value, std::string& css,
                            std::string& style, bool& asId)
{
    const std::string_view element = gumbo_normalized_tagname(e.tag);
    if (name == "style") {
        // Handed back rather than written, because WriteAttributes has to merge it with the styles
        // made from old attributes into a single attribute.
        style = value;
        return false;
    }
    if (const auto declarations = PresentationalCss(element, name, value)) {
        AppendCss(css, *declarations);
        ++(declarations->empty() ? page_.Unstyled : page_.Styled);
        return false;
    }
    if (element == "table" && name == "cellpadding") {
        ++(CellPaddingCss(value).empty() ? page_.Unstyled : page_.Styled); // its cells take it
        return false;
    }
    if (element == "a" && name == "name") {
        // The old way to mark a place: an id in HTML5, unless the element
        // has one or the name is taken.
        asId = !Attribute(e, "id") && !value.empty() && value.find_first_of(" \t\n\f\r") == std::string::npos &&
               !ids_.count(value) && written_.insert(value).second;
        ++(asId ? page_.NamesAsIds : page_.Unknown);
        return false;
    }
    // For a replaced element the attributes are judged by the new name, as that is the one
    // written.
    const auto now = Html5ElementFor(element);
    if (!IsHtml5Attribute(now ? now->Name : element, name)) {
        ++page_.Unknown;
        return false;
    }
    return true;
}

void Writer::WriteAttributes(const GumboNode* node, bool isRoot)
{
    const GumboElement& e = node->v.element;
    // HTML's own elements are held to HTML5's attributes; an author's
    // custom element and SVG or MathML keep theirs.
    const bool html5 = e.tag_namespace == GUMBO_NAMESPACE_HTML && e.tag != GUMBO_TAG_UNKNOWN;
    std::string css, style;
    bool hasStyle = false, hasOffset = false;
    std::string lang;
    bool hasLang = false;
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        const std::string_view name = a->name;
        std::string written;
        bool plain = false;
        switch (a->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK: written = "xlink:" + std::string(name); break;
        case GUMBO_ATTR_NAMESPACE_XML:
            if (name == "lang") {
                if (!hasLang)
                    lang = a->value, hasLang = true;
                continue;
            }
            written = "xml:" + std::string(name);
            break;
        case GUMBO_ATTR_NAMESPACE_XMLNS: continue; // the writer declares the namespaces it uses
        case GUMBO_ATTR_NAMESPACE_NONE:
            if (name == "lang" || name == "xml:lang") {
                // A plain lang wins over xml:lang whichever comes first; xml:lang counts only
                // while nothing else was seen. The language is written once, after the loop.
                if (name == "lang" || !hasLang)
                    lang = a->value;
                hasLang = true;
                continue;
            }
            if (name == "xmlns" || name.starts_with("xmlns:"))
                continue;
            // Has to come before the check for plain names, which would refuse the colon. As
            // `plain` stays false, the HTML5 attribute check passes it over too; the epub prefix
            // is declared on the root.
            if (name == "epub:type" && e.tag_namespace == GUMBO_NAMESPACE_HTML) {
                written = name;
                break;
            }
            if (!IsPlainXmlName(name)) {
                ++page_.Dropped;
                continue;
            }
            written = name;
            plain = true;
            break;
        }
        if (rewritten_[i].Drop || (linkDropped_ && IsLinkOnly(name)))
            continue;
        // From here on the rewritten address is used, so an attribute turned into CSS carries the
        // new one.
        std::string value = rewritten_[i].Changed ? rewritten_[i].Value : std::string(a->value);
        hasOffset = hasOffset || name == "offset";
        if (html5 && plain && e.tag == GUMBO_TAG_TABLE && name == "border" && !value.empty() && value != "1") {
            // HTML5 takes "" and "1" (borders on, as any value that is no
            // number is read); 0 is no border, CSS's default; a wider one
            // is that width around the table.
            const std::string width = CssLength(value);
            ++page_.Styled;
            if (width == "0")
                continue;
            if (!width.empty())
                AppendCss(css, "border-width:" + width);
            value = "1";
        }
        if (html5 && plain) {
            bool asId = false;
            if (!Html5Attribute(e, name, value, css, style, asId)) {
                hasStyle = hasStyle || name == "style";
                if (asId)
                    WriteAttribute("id", value);
                continue;
            }
        }
        // Also claims the id, so a later anchor name or id with the same value finds it taken.
        if (name == "id" && !written_.insert(value).second) {
            ++page_.Dropped; // a second element of the same id: links lead to the first
            continue;
        }
        if (IsIdReferences(name)) {
            value = KnownIds(value);
            if (value.empty())
                continue;
        }
        WriteAttribute(written, value);
    }
    if (html5) {
        // The old markup's styles come first: the author's own style wins.
        std::string merged;
        if (const auto now = Html5ElementFor(gumbo_normalized_tagname(e.tag)))
            AppendCss(merged, now->Css);
        // The table itself drops its cellpadding in Html5Attribute, so each cell has to pick it up
        // here. It goes before the CSS from the cell's own attributes, which therefore wins.
        if (e.tag == GUMBO_TAG_TD || e.tag == GUMBO_TAG_TH)
            AppendCss(merged, CellPadding(node));
        AppendCss(merged, css);
        AppendCss(merged, style);
        // An author's empty style is still written as empty. Elements not held to HTML5 had their
        // style written in the loop above.
        if (!merged.empty() || hasStyle)
            WriteAttribute("style", merged);
    }
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG && ElementName(e) == "stop" && !hasOffset) {
        WriteAttribute("offset", "0"); // SVG's own default, which EPUB wants written
        ++page_.StopOffsets;
    }
    if (isRoot) {
        // Stored before the fallback is applied, so it reports what the page itself says and stays
        // empty when it says nothing. An empty lang on the root counts as given and keeps the
        // fallback out.
        page_.Language = lang;
        if (!hasLang && !options_.Language.empty())
            lang = options_.Language, hasLang = true;
    }
    if (hasLang) {
        // HTML elements get both forms with the same value, SVG and MathML just xml:lang, even
        // where the page wrote a plain lang.
        if (e.tag_namespace == GUMBO_NAMESPACE_HTML)
            WriteAttribute("lang", lang);
        WriteAttribute("xml:lang", lang);
    }
}

// Script and style hold text the HTML parser did not read as markup; XML
// would, so it goes into CDATA, split where it holds "]]>" itself.
void Writer::WriteRawText(const GumboNode* node)
{
    std::string text;
    ForChildren(node, [&](const GumboNode* child) {
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA)
            text += child->v.text.text;
    });
    if (rewrite_ && node->v.element.tag == GUMBO_TAG_STYLE)
        text = CssWithAddresses(text, [&](std::string_view value) { return rewrite_({"style", base_, value, false}); });
    // Without these characters the text reads the same in XML, so no CDATA is needed.
    if (text.find_first_of("<&>") == std::string::npos) {
        AppendXmlText(out_, text);
        return;
    }
    const std::string kept = XmlCharacters(text);
    out_ += "<![CDATA[";
    size_t at = 0;
    // The cut falls between "]]" and ">", so that neither section holds the whole mark. For
    // "a]]>b" the first section holds "a]]" and the next starts at ">b"; stepping on by 2 leaves
    // the ">" for it.
    for (size_t end; (end = kept.find("]]>", at)) != std::string::npos; at = end + 2) {
        out_.append(kept, at, end + 2 - at);
        out_ += "]]><![CDATA[";
    }
    out_.append(kept, at, std::string::npos);
    out_ += "]]>";
}

// Writes what comes before the children and puts the rest on the stack. Returning without pushing
// anything leaves the node out with all it holds.
void Writer::Open(const GumboNode* node, std::vector<std::pair<const GumboNode*, bool>>& pending)
{
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: AppendXmlText(out_, node->v.text.text); return;
    case GUMBO_NODE_COMMENT:
    case GUMBO_NODE_DOCUMENT: return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: break;
    }
    const GumboElement& e = node->v.element;
    // The <base> can go because Write has already read its address into base_, which is handed to
    // the rewrite with each reference.
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && (IsCharsetMeta(e) || e.tag == GUMBO_TAG_BASE))
        return;
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && e.tag == GUMBO_TAG_NOSCRIPT) {
        ++page_.Dropped; // XHTML has no <noscript>
        return;
    }
    if (!RewriteReferences(e))
        return;
    const std::string name = WrittenName(e);
    // This meets names with a colon, such as <o:p>: its text is kept without the tags. No closing
    // entry is pushed, since no start tag was written.
    if (!IsPlainXmlName(name)) {
        // The element goes, what it holds stays.
        ++page_.Dropped;
        if (const GumboVector* c = Children(node))
            for (unsigned i = c->length; i-- > 0;)
                pending.push_back({static_cast<const GumboNode*>(c->data[i]), false});
        return;
    }
    if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_FORM)
        page_.Scripted = true;
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && e.tag != GUMBO_TAG_UNKNOWN &&
        Html5ElementFor(gumbo_normalized_tagname(e.tag)))
        ++page_.OldElements;
    if (e.tag == GUMBO_TAG_SVG && e.tag_namespace == GUMBO_NAMESPACE_SVG)
        page_.Svg = true;
    if (e.tag == GUMBO_TAG_MATH)
        page_.MathMl = true;
    // The first HTML title gives the page its title; an SVG <title> is an ordinary element here.
    // An empty title counts as well, so Close adds no fallback after it.
    if (e.tag == GUMBO_TAG_TITLE && e.tag_namespace == GUMBO_NAMESPACE_HTML && !hasTitle_) {
        hasTitle_ = true;
        ForChildren(node, [&](const GumboNode* child) {
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                page_.Title += child->v.text.text;
        });
    }

    const bool isRoot = node == html_;
    out_ += '<';
    out_ += name;
    // The namespace is declared only where it changes: an <svg> inside a paragraph gets an xmlns,
    // the shapes in it do not, and HTML inside a foreignObject gets one again.
    const GumboNamespaceEnum outer = open_.empty() ? GUMBO_NAMESPACE_HTML : open_.back();
    if (isRoot || e.tag_namespace != outer) {
        out_ += " xmlns=\"";
        out_ += NamespaceUri(e.tag_namespace);
        out_ += '"';
        if (isRoot)
            out_ += " xmlns:epub=\"http://www.idpf.org/2007/ops\"";
        // WriteAttributes writes linked SVG attributes with the xlink prefix, which XML refuses
        // unless it is declared.
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG)
            out_ += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    }
    WriteAttributes(node, isRoot);
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && IsVoid(e.tag)) {
        out_ += "/>";
        return;
    }
    out_ += '>';
    // Comes after the return for void elements, which have no Close to pop the entry again.
    open_.push_back(e.tag_namespace);
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML && (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE)) {
        // The text is written in one go and the element closed at once; children pushed on the
        // stack would be escaped and written a second time.
        WriteRawText(node);
        Close(node);
        return;
    }
    // The closing entry goes below the children and the children go on in reverse, so the first
    // child is taken next and the end tag after the last one.
    pending.push_back({node, true});
    if (const GumboVector* c = Children(node))
        for (unsigned i = c->length; i-- > 0;)
            pending.push_back({static_cast<const GumboNode*>(c->data[i]), false});
}

void Writer::Close(const GumboNode* node)
{
    const GumboElement& e = node->v.element;
    // XHTML wants a title in the head, so the fallback is put in just before the head's end tag.
    // It does not go into page_.Title, which stays the page's own.
    if (e.tag == GUMBO_TAG_HEAD && !hasTitle_) {
        out_ += "<title>";
        AppendXmlText(out_, options_.FallbackTitle);
        out_ += "</title>";
        hasTitle_ = true;
    }
    out_ += "</";
    out_ += WrittenName(e);
    out_ += '>';
    open_.pop_back();
}

XhtmlPage Writer::Write(const GumboNode* root)
{
    // The parser's root is the <html> element.
    if (root && IsElement(root, GUMBO_TAG_HTML))
        html_ = root;
    // This walk has to finish before the first tag is written: a reference may stand before the
    // <base>, and an aria attribute or anchor name may concern an id further down.
    if (html_) {
        // A <base> moves where the page's references start; the rewrite
        // takes it into account and the XHTML goes without it.
        Walk(
            html_,
            [&](const GumboNode* n) {
                if (n->type != GUMBO_NODE_ELEMENT)
                    return;
                // The first <base> with a non-empty href counts; later ones are passed over.
                if (base_.empty() && IsElement(n, GUMBO_TAG_BASE))
                    if (const GumboAttribute* href = Attribute(n->v.element, "href"))
                        base_ = href->value;
                if (const GumboAttribute* id = Attribute(n->v.element, "id"))
                    ids_.insert(id->value);
            },
            [](const GumboNode*) { return true; });
    }
    out_.reserve(4096);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n";
    if (!html_) {
        // The parser always makes <html>; this is only for a parse that failed.
        out_ += "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>";
        AppendXmlText(out_, options_.FallbackTitle);
        out_ += "</title></head><body></body></html>\n";
        return std::move(page_);
    }
    // Each entry is a node and whether its end tag is due. With a stack of its own the writer does
    // not recurse, so deeply nested markup does not use up the call stack.
    std::vector<std::pair<const GumboNode*, bool>> pending {{html_, false}};
    while (!pending.empty()) {
        // Copied before the pop, as Open pushes to the same vector.
        const auto [node, closing] = pending.back();
        pending.pop_back();
        if (closing)
            Close(node);
        else
            Open(node, pending);
    }
    out_ += '\n';
    return std::move(page_);
}

} // namespace

std::string PageBaseHref(std::string_view html)
{
    GumboDocument doc(html);
    // A copy, since the attribute's value belongs to the parsed tree, which is local here. The
    // choice is the same as in Writer::Write, so both name the same base.
    std::string base;
    if (doc.Root())
        Walk(
            doc.Root(),
            [&](const GumboNode* n) {
                if (base.empty() && IsElement(n, GUMBO_TAG_BASE))
                    if (const GumboAttribute* href = Attribute(n->v.element, "href"))
                        base = href->value;
            },
            [&](const GumboNode*) { return base.empty(); });
    return base;
}

XhtmlPage PageToXhtml(std::string_view html, const XhtmlOptions& options, const ReferenceRewrite& rewrite)
{
    GumboDocument doc(html);
    // A new writer for each page: ids, base address and title flag would otherwise carry over from
    // the page before.
    Writer writer(options, rewrite);
    return writer.Write(doc.Root());
}

} // namespace folivo
