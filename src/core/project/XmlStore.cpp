#include "project/XmlStore.h"

#include "io/Error.h"
#include "io/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace folivo {

std::vector<std::string> SplitString(std::string_view text, std::string_view separator)
{
    // Line breaks already in the text cut it as well. "a.b" and "a.b." both give "a" and "b",
    // while "a..b" keeps an empty part in the middle.
    return SplitLines(ReplaceAll(text, separator, "\r\n"));
}

std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view text, std::string_view separator)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& piece : SplitString(text, separator)) {
        const size_t eq = piece.find('=');
        if (eq == std::string::npos) {
            // The empty name has no dot, so MatchCondition passes over such a piece.
            pairs.emplace_back(std::string(), TrimSpaces(piece));
            continue;
        }
        std::string value = TrimSpaces(std::string_view(piece).substr(eq + 1));
        // "'7'" has three characters and leaves the one in the middle, "7". A lone quote gives an
        // empty value.
        if (!value.empty() && (value.front() == '\'' || value.front() == '"'))
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        pairs.emplace_back(TrimSpaces(std::string_view(piece).substr(0, eq)), std::move(value));
    }
    return pairs;
}

// ---- TDXMLNode ----

std::string_view TDXMLNode::Name() const
{
    const pugi::xml_node node(node_);
    switch (node.type()) {
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_document: return "#document";
    case pugi::node_declaration: return "xml";
    default: return node.name();
    }
}

std::string_view TDXMLNode::Value() const { return pugi::xml_node(node_).value(); }

bool TDXMLNode::HasChildNodes() const { return bool(pugi::xml_node(node_).first_child()); }

std::string_view TDXMLNode::FirstChildValue() const
{
    // Only the first child counts: "<a>x<b/>y</a>" gives "x", and an element as first child gives
    // an empty text. Comments are kept as nodes, so a leading comment's text would be the answer.
    const pugi::xml_node child = pugi::xml_node(node_).first_child();
    return child ? std::string_view(child.value()) : std::string_view();
}

std::vector<TDXMLNode> TDXMLNode::ChildNodes() const
{
    std::vector<TDXMLNode> list;
    for (pugi::xml_node child : pugi::xml_node(node_).children())
        list.push_back(TDXMLNode(child.internal_object()));
    return list;
}

std::vector<std::pair<std::string_view, std::string_view>> TDXMLNode::Attributes() const
{
    std::vector<std::pair<std::string_view, std::string_view>> list;
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes())
        list.emplace_back(a.name(), a.value());
    return list;
}

// ---- TDXMLInfo ----

namespace {

// Whitespace-only text is dropped (pugixml's default); the declaration,
// comments and processing instructions are kept as nodes because the first
// node of the document counts as the root. Document type declarations are
// kept only so that LoadXML can refuse them.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

} // namespace

TDXMLInfo::TDXMLInfo() : doc_(std::make_unique<pugi::xml_document>()) {}

// Defined here because the header only declares xml_document, and unique_ptr needs the complete
// type to delete it.
TDXMLInfo::~TDXMLInfo() = default;

namespace {

[[noreturn]] void NotWellFormed(const std::string& why)
{
    throw FormatError("The XML text is not well-formed: " + why);
}

bool IsXmlChar(unsigned long c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Every "&" of raw (unescaped) text must begin one of the five predefined
// entity references or a character reference to a legal character: there
// is no DTD, so no other entity exists.
void CheckReferences(std::string_view raw, std::string_view where)
{
    static constexpr std::string_view kPredefined[] = {"lt", "gt", "amp", "apos", "quot"};
    for (size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
        const size_t semicolon = raw.find(';', amp + 1);
        const std::string_view name =
            semicolon == std::string_view::npos ? std::string_view() : raw.substr(amp + 1, semicolon - amp - 1);
        const auto shown = [&] { return std::string(raw.substr(amp, std::min<size_t>(name.size() + 2, 40))); };
        if (name.empty() || name.find_first_of(" \t\r\n<&\"'") != std::string_view::npos)
            NotWellFormed("a bare \"&\" in " + std::string(where) + " (write &amp;)");
        if (name.front() == '#') {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            const std::string_view allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
            unsigned long value = 0;
            bool ok =
                !digits.empty() && digits.size() <= 8 && digits.find_first_not_of(allowed) == std::string_view::npos;
            if (ok) {
                value = std::stoul(std::string(digits), nullptr, hex ? 16 : 10);
                ok = IsXmlChar(value);
            }
            if (!ok)
                NotWellFormed("the character reference \"" + shown() + "\" in " + std::string(where) +
                              " names no XML character");
            continue;
        }
        if (std::find(std::begin(kPredefined), std::end(kPredefined), name) == std::end(kPredefined))
            NotWellFormed("the entity reference \"" + shown() + "\" in " + std::string(where) +
                          " names no entity (without a DTD only &lt; &gt; &amp; &apos; &quot; exist)");
    }
}

// What the parser lets through but XML forbids, checked on a document parsed
// without decoding references and with text outside the root element kept:
// a document type declaration, text or a second element beside the root,
// an attribute given twice, a reference to no entity.
void CheckWellFormed(const pugi::xml_document& raw)
{
    int elements = 0;
    for (pugi::xml_node node : raw.children()) {
        switch (node.type()) {
        case pugi::node_doctype:
            throw FormatError("The XML text declares a document type (<!DOCTYPE>); documents with a DTD are not "
                              "read");
        case pugi::node_pcdata:
        case pugi::node_cdata: NotWellFormed("it has text outside the root element");
        case pugi::node_element:
            if (++elements > 1)
                NotWellFormed("it has more than one root element");
            break;
        default: break;
        }
    }
    if (elements == 0)
        NotWellFormed("it has no root element");

    // Every node in document order, without recursion: nesting may be deep.
    pugi::xml_node node = raw.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            const std::string element = std::string("<") + node.name() + ">";
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                    if (std::strcmp(a.name(), b.name()) == 0)
                        NotWellFormed("the element " + element + " has the attribute \"" + a.name() + "\" twice");
                CheckReferences(a.value(), "the attribute \"" + std::string(a.name()) + "\" of " + element);
            }
        } else if (node.type() == pugi::node_pcdata) {
            CheckReferences(node.value(), "the text of <" + std::string(node.parent().name()) + ">");
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
}

} // namespace

void TDXMLInfo::LoadXML(std::string_view text)
{
    doc_->reset();
    // References must be checked before decoding: "&amp;foo;" decodes to "&foo;", and pugixml
    // leaves the unknown "&foo;" as it is, so afterwards the two look the same.
    constexpr unsigned kRawOptions = (kParseOptions & ~pugi::parse_escapes) | pugi::parse_fragment;
    // The raw pass must come first. It turns away what the second would accept, and the second
    // replaces its tree with the decoded one.
    for (const unsigned options : {kRawOptions, kParseOptions}) {
        const pugi::xml_parse_result result = doc_->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
        if (!result) {
            // pugixml keeps what it had parsed up to the error, so the partial tree is cleared
            // before throwing.
            doc_->reset();
            NotWellFormed(std::string(result.description()) + " (at offset " + std::to_string(result.offset) + ")");
        }
        if (options == kRawOptions) {
            try {
                CheckWellFormed(*doc_);
            } catch (...) {
                // The raw tree has parsed without error at this point and would otherwise stay in
                // the store with its references undecoded.
                doc_->reset();
                throw;
            }
        }
    }
}

std::optional<TDXMLNodeList> TDXMLInfo::FindNodeList(std::string_view path, std::string_view condition) const
{
    // The first node serves as root whatever its kind, and its name is not compared with the path.
    // If that is a declaration or a comment, it has no children and no path is found.
    pugi::xml_node parent = doc_->first_child();
    if (!parent)
        return std::nullopt;
    const std::vector<std::string> parts = SplitString(path, ".");
    for (size_t i = 0; i < parts.size(); ++i) {
        pugi::xml_node found;
        for (pugi::xml_node node : parent.children()) {
            const TDXMLNode candidate(node.internal_object());
            // The first child that fits is taken for good. If the path fails further down, later
            // siblings of the same name are not tried.
            if (candidate.Name() == parts[i] && MatchCondition(candidate, condition)) {
                found = node;
                break;
            }
        }
        if (!found)
            return std::nullopt;
        // At the last part the parent is not advanced, so "user_settings.about.author" returns all
        // children of "about", not just the authors. Callers must filter by name again.
        if (i + 1 == parts.size())
            return TDXMLNode(parent.internal_object()).ChildNodes();
        parent = found;
    }
    return std::nullopt; // an empty path names no element
}

bool TDXMLInfo::MatchCondition(const TDXMLNode& element, std::string_view condition)
{
    if (condition == Null)
        return true;
    bool result = true;
    for (const auto& [name, value] : SplitPairs(condition, "and")) {
        // A clause without "element.attribute" cannot concern any attribute.
        const size_t dot = name.find('.');
        if (dot == std::string::npos)
            continue;
        const std::string_view elementName = std::string_view(name).substr(0, dot);
        const std::string_view attributeName = std::string_view(name).substr(dot + 1);
        // A clause about another element is passed over, which lets one condition serve at every
        // level of a path.
        if (element.Name() != elementName)
            continue;
        // Only an attribute that is present with another value fails. For "page.id='7'", a page
        // with id 8 is refused, while a page with id 7 and one without an id both match.
        for (const auto& [attrName, attrValue] : element.Attributes())
            if (attrName == attributeName && attrValue != value)
                result = false;
    }
    return result;
}

std::vector<std::string> TDXMLInfo::GetValues(std::string_view path, std::string_view condition) const
{
    std::vector<std::string> values;
    const std::optional<TDXMLNodeList> list = FindNodeList(path, condition);
    if (!list)
        return values;
    const std::vector<std::string> parts = SplitString(path, ".");
    // FindNodeList returns no list for an empty path, so there is a last part here. The view
    // points into parts, which must outlive it.
    const std::string_view last = parts.back();
    for (const TDXMLNode& node : *list) {
        if (node.Name() == "#text" && MatchCondition(node, condition))
            values.emplace_back(node.Value());
        // An empty element adds an empty string, so callers can tell it from a missing one, which
        // adds nothing.
        if (node.Name() == last && MatchCondition(node, condition))
            values.emplace_back(node.FirstChildValue());
    }
    return values;
}

std::vector<std::string> TDXMLInfo::GetAttributeList(std::string_view path, std::string_view attributeName, int mode,
                                                     std::string_view value, int firstIndex) const
{
    std::vector<std::string> result;
    const std::optional<TDXMLNodeList> list = FindNodeList(path, mode == 1 ? value : Null);
    if (!list)
        return result;
    const std::vector<std::string> parts = SplitString(path, ".");
    const std::string_view last = parts.back();
    for (size_t i = size_t(firstIndex < 0 ? 0 : firstIndex); i < list->size(); ++i) {
        const TDXMLNode& node = (*list)[i];
        if (node.Name() != last)
            continue;
        bool matches = false;
        switch (mode) {
        case 0: matches = (node.HasChildNodes() ? node.FirstChildValue() : node.Value()) == value; break;
        case 1: matches = MatchCondition(node, value); break;
        case 2: matches = true; break;
        default: break;
        }
        if (!matches) {
            result.emplace_back();
            result.emplace_back();
            continue;
        }
        for (const auto& [name, attrValue] : node.Attributes()) {
            if (attributeName == Null || name == attributeName) {
                result.emplace_back(name);
                result.emplace_back(attrValue);
            }
        }
    }
    return result;
}

} // namespace folivo
